/*
 * Flattens clients and then tickets into one list of items, each holding the entry to show beside
 * two case-folded search texts. The constructor does all the folding of records, so find() folds
 * only the query and makes one pass of prefix and substring tests. The index holds its own items
 * and does not follow later changes of the lists it was built from.
 */
#include "switcher_index.h"

SwitcherIndex::SwitcherIndex(const QList<Client> &clients, const QList<Ticket> &tickets)
{
    m_items.reserve(clients.size() + tickets.size());
    for (const Client &client : clients) {
        // The trimmed name serves title and search, while the entry keeps the raw name. "No name"
        // is never a search text, so a nameless client is found by e-mail only.
        const QString name = client.name().trimmed();
        m_items.push_back({.entry = {.kind = Kind::Client,
                                     .id = client.id(),
                                     .title = name.isEmpty() ? QStringLiteral("No name") : name,
                                     .detail = client.email(),
                                     .name = client.name()},
                           .first = name.toCaseFolded(),
                           .second = client.email().toCaseFolded()});
    }
    for (const Ticket &ticket : tickets) {
        // For ticket 42, "#4" is a prefix match, while "42" matches only inside "#42" and lands in
        // the second group.
        const QString number = QStringLiteral("#%1").arg(ticket.id());
        m_items.push_back({.entry = {.kind = Kind::Ticket,
                                     .id = ticket.id(),
                                     .title = ticket.subject(),
                                     .detail = number,
                                     .ticketStatus = ticket.status(),
                                     .name = ticket.subject()},
                           .first = ticket.subject().trimmed().toCaseFolded(),
                           .second = number});
    }
}

QList<SwitcherIndex::Entry> SwitcherIndex::find(const QString &query, qsizetype limit) const
{
    const QString folded = query.trimmed().toCaseFolded();
    QList<Entry> leading;
    QList<Entry> inside;
    // Every text starts with an empty string, so a blank query would otherwise match every item.
    if (folded.isEmpty() || limit <= 0)
        return leading;
    for (const Item &item : m_items) {
        if (item.first.startsWith(folded) || item.second.startsWith(folded)) {
            leading.append(item.entry);
            // Enough entries of the first group: the rest cannot be shown.
            if (leading.size() == limit)
                break;
        } else if (inside.size() < limit && (item.first.contains(folded) || item.second.contains(folded))) {
            inside.append(item.entry);
        }
    }
    // With a limit of 50, 48 leading and 10 inside matches, two of the latter are added.
    leading.append(inside.first(std::min(inside.size(), limit - leading.size())));
    return leading;
}
