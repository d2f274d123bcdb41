/*
 * Keeps the ticket list and reads it again after a ticket is created or closed, instead of editing
 * it in place. Each outcome of a read replaces the whole state, so a failed one leaves an error
 * and an empty list.
 */
#include "tickets_notifier.h"

#include <algorithm>

int TicketsState::adminReplyCount() const
{
    return static_cast<int>(std::count_if(tickets.cbegin(), tickets.cend(),
                                          [](const auto &t) { return t.status() == TicketStatus::AdminReply; }));
}

TicketsNotifier::TicketsNotifier(PortalEnvironmentPtr environment, QObject *parent)
    : Notifier(parent)
    , m_api(std::move(environment))
{
}

void TicketsNotifier::setState(TicketsState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<> TicketsNotifier::load()
{
    // Empties the list at once, whereas a bare refresh() leaves the old one shown until the answer
    // comes.
    setState({.status = LoadingStatus::Loading});
    co_await refresh();
}

QCoro::Task<> TicketsNotifier::refresh()
{
    co_await settle(
        QPointer(this), requests().take(), m_api.getTickets(),
        [](TicketsNotifier &self, QList<Ticket> tickets) {
            self.setState({.status = LoadingStatus::Loaded, .tickets = std::move(tickets)});
        },
        [](TicketsNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Error, .error = error});
        });
}

QCoro::Task<bool> TicketsNotifier::createTicket(QString subject, QString message)
{
    const QPointer self(this);
    try {
        co_await m_api.createTicket(subject, message);
    } catch (...) {
        // The reason is dropped here: the caller learns only that it failed, and the state is left
        // alone.
        co_return false;
    }
    // The store may have been discarded or deleted during the request, so it is checked before
    // use.
    if (isLive(self))
        co_await self->refresh();
    co_return true;
}

QCoro::Task<> TicketsNotifier::closeTicket(qint64 ticketId)
{
    const QPointer self(this);
    co_await m_api.closeTicket(ticketId);
    if (isLive(self))
        co_await self->refresh();
}
