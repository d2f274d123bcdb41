#pragma once

// What the quick switcher searches: the clients and tickets the stores hold,
// with their texts case-folded once per change of the stores rather than once
// per keystroke, so that ten thousand clients are searched within a frame.

#include "client.h"
#include "ticket.h"

#include <QList>
#include <QString>

#include <vector>

class SwitcherIndex
{
public:
    enum class Kind { Client, Ticket };

    struct Entry
    {
        Kind kind = Kind::Client;
        qint64 id = 0;
        // A client's name ("No name" for none) or a ticket's subject.
        QString title;
        // A client's e-mail or a ticket's "#" and number.
        QString detail;
        TicketStatus ticketStatus = TicketStatus::Open;
        // The name or subject as the record has it, for the detail screen.
        QString name;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    SwitcherIndex() = default;
    SwitcherIndex(const QList<Client> &clients, const QList<Ticket> &tickets);

    // The entries whose name, e-mail, subject or "#number" holds the query,
    // in any case (blanks around the query do not count): first those where
    // one of the texts starts with it, then the others, each group clients
    // first, in the stores' order. At most limit; none for a blank query.
    [[nodiscard]] QList<Entry> find(const QString &query, qsizetype limit) const;

private:
    struct Item
    {
        Entry entry;
        QString first;
        QString second;
    };

    std::vector<Item> m_items;
};
