/*
 * Numbers requests in rising order and tracks which one currently counts.
 */
#include "request_tickets.h"

RequestTickets::Ticket RequestTickets::take()
{
    m_newest = ++m_last;
    m_onTheirWay.append(m_newest);
    return {.number = m_newest};
}

RequestTickets::Ticket RequestTickets::takeForChange()
{
    Ticket ticket = take();
    ticket.change = true;
    return ticket;
}

void RequestTickets::finish(Ticket ticket)
{
    m_onTheirWay.removeOne(ticket.number);
}

void RequestTickets::withdraw(Ticket ticket)
{
    finish(ticket);
    if (ticket.number != m_newest)
        return;
    m_newest = 0;
    // With 1, 2 and 3 waiting, withdrawing 3 gives the lead to 2; with none waiting it stays 0,
    // which isNewest never accepts.
    for (const quint64 waiting : m_onTheirWay) {
        if (waiting < ticket.number)
            m_newest = waiting;
    }
}
