#pragma once

// The newest answer wins: every request whose answer replaces shown data (a
// load, a refresh, a search, a change that answers fresh data) takes a
// ticket, and only the outcome of the newest ticket is applied, whatever
// order the answers arrive in. Stores hold one in their base; a screen that
// loads a list itself holds its own.

#include <QList>
#include <QtGlobal>

class RequestTickets
{
public:
    struct Ticket
    {
        quint64 number = 0;
        // A change: its failure is reported even when a newer request came
        // since, and it hands the lead back to the request before it.
        bool change = false;
    };

    // A new request: from now on every older one is stale.
    [[nodiscard]] Ticket take();
    // A change that answers fresh data (see Ticket::change).
    [[nodiscard]] Ticket takeForChange();

    [[nodiscard]] bool isNewest(Ticket ticket) const { return ticket.number != 0 && ticket.number == m_newest; }
    // Some ticket, newest or not, is still waiting for its answer.
    [[nodiscard]] bool anyOnTheirWay() const { return !m_onTheirWay.isEmpty(); }

    // The answer came; whether it counted is isNewest's to say, asked first.
    void finish(Ticket ticket);
    // The request ended without fresh data (a change the portal refused):
    // the portal's data did not move, so the newest request before it that
    // is still on its way counts again.
    void withdraw(Ticket ticket);

private:
    quint64 m_last = 0;
    quint64 m_newest = 0;
    // In the order taken.
    QList<quint64> m_onTheirWay;
};
