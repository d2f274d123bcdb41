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
    setState({.status = LoadingStatus::Loading});
    co_await settle(
        QPointer(this), m_api.getTicketMessages(ticketId),
        [](TicketMessagesNotifier &self, QList<TicketMessage> messages) {
            self.setState({.status = LoadingStatus::Loaded, .messages = std::move(messages)});
        },
        [](TicketMessagesNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Error, .error = error});
        });
}

QCoro::Task<bool> TicketMessagesNotifier::sendReply(qint64 ticketId, QString message)
{
    setState({.status = LoadingStatus::Loaded, .messages = m_state.messages, .isSending = true});
    // The messages are read again when the answer comes, so a load meanwhile survives.
    co_return co_await settle(
        QPointer(this), m_api.sendTicketReply(ticketId, message),
        [](TicketMessagesNotifier &self, TicketMessage sent) {
            QList<TicketMessage> messages = self.m_state.messages;
            messages.append(std::move(sent));
            self.setState({.status = LoadingStatus::Loaded, .messages = std::move(messages)});
        },
        [](TicketMessagesNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Loaded, .messages = self.m_state.messages, .error = error});
        });
}
