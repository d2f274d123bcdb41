#include "ticket_messages_notifier.h"

TicketMessagesNotifier::TicketMessagesNotifier(PortalEnvironmentPtr environment, QObject *parent)
    : Notifier(parent)
    , m_api(std::move(environment))
{
}

void TicketMessagesNotifier::setState(TicketMessagesState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<> TicketMessagesNotifier::load(qint64 ticketId)
{
    const quint64 request = ++m_lastLoad;
    m_loading.insert(request, {.ticketId = ticketId});
    setState({.status = LoadingStatus::Loading});
    // A reply still on its way keeps its busy flag through the load's answer.
    co_await settle(
        QPointer(this), m_api.getTicketMessages(ticketId),
        [request](TicketMessagesNotifier &self, QList<TicketMessage> messages) {
            ++self.m_loadsAnswered;
            const PendingLoad load = self.m_loading.take(request);
            for (const TicketMessage &reply : load.repliesMeanwhile) {
                if (!messages.contains(reply))
                    messages.append(reply);
            }
            self.setState(
                {.status = LoadingStatus::Loaded, .messages = std::move(messages), .isSending = self.m_state.isSending});
        },
        [request](TicketMessagesNotifier &self, const QString &error) {
            self.m_loading.remove(request);
            self.setState({.status = LoadingStatus::Error, .error = error, .isSending = self.m_state.isSending});
        });
}

QCoro::Task<bool> TicketMessagesNotifier::sendReply(qint64 ticketId, QString message)
{
    setState({.status = LoadingStatus::Loaded, .messages = m_state.messages, .isSending = true});
    const quint64 loadsAnswered = m_loadsAnswered;
    // The messages are read again when the answer comes, so a load meanwhile
    // survives; a load that answered meanwhile may hold the reply already.
    co_return co_await settle(
        QPointer(this), m_api.sendTicketReply(ticketId, message),
        [ticketId, loadsAnswered](TicketMessagesNotifier &self, TicketMessage sent) {
            for (PendingLoad &load : self.m_loading) {
                if (load.ticketId == ticketId)
                    load.repliesMeanwhile.append(sent);
            }
            QList<TicketMessage> messages = self.m_state.messages;
            if (loadsAnswered == self.m_loadsAnswered || !messages.contains(sent))
                messages.append(std::move(sent));
            self.setState({.status = LoadingStatus::Loaded, .messages = std::move(messages)});
        },
        [](TicketMessagesNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Loaded, .messages = self.m_state.messages, .error = error});
        });
}
