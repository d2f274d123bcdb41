/*
 * Loads one ticket's conversation and sends replies to it, keeping both consistent when they
 * overlap. Replies to a ticket form a chain: each waits for the promise of the one before it, and
 * a failure passes down to those behind. A confirmed reply joins the shown messages and, while a
 * load is pending, is also set aside to be merged into that load's answer.
 */
#include "ticket_messages_notifier.h"

#include <QCoroFuture>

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
    // Starts empty even when an older load is pending: that load's ticket becomes stale below, so
    // its handlers never run and cannot consume this list.
    m_repliesMeanwhile.emplace();
    // A reply still on its way keeps its busy flag through the load.
    setState({.status = LoadingStatus::Loading, .ticketId = ticketId, .isSending = isReplying(ticketId)});
    co_await settle(
        QPointer(this), requests().take(), m_api.getTicketMessages(ticketId),
        [ticketId](TicketMessagesNotifier &self, QList<TicketMessage> messages) {
            ++self.m_loadsAnswered;
            // Leaves nullopt behind, which tells showSent that no load is pending and nothing
            // needs collecting.
            const QList<TicketMessage> replies = std::exchange(self.m_repliesMeanwhile, std::nullopt).value_or(
                QList<TicketMessage>());
            for (const TicketMessage &reply : replies) {
                if (!messages.contains(reply))
                    messages.append(reply);
            }
            self.setState({.status = LoadingStatus::Loaded,
                           .ticketId = ticketId,
                           .messages = std::move(messages),
                           .isSending = self.isReplying(ticketId)});
        },
        [ticketId](TicketMessagesNotifier &self, const QString &error) {
            self.m_repliesMeanwhile.reset();
            self.setState({.status = LoadingStatus::Error,
                           .ticketId = ticketId,
                           .error = error,
                           .isSending = self.isReplying(ticketId)});
        });
}

QCoro::Task<bool> TicketMessagesNotifier::sendReply(qint64 ticketId, QString message)
{
    const QPointer self(this);
    // A reply before any load is about the ticket it answers.
    if (m_state.ticketId == 0)
        m_state.ticketId = ticketId;
    // Counted before any waiting, so isReplying also covers a reply that is still in line.
    ++m_replying[ticketId];
    if (ticketId == m_state.ticketId) {
        setState({.status = LoadingStatus::Loaded, .ticketId = ticketId, .messages = m_state.messages,
                  .isSending = true});
    }

    const auto mine = std::make_shared<ReplyInLine>();
    mine->answered.start();
    // Takes the last place before the first suspension, so calls made in a row queue in call
    // order: a third reply waits for the second, not the first. The local pointer keeps the
    // earlier entry alive once the hash no longer holds it.
    const std::shared_ptr<ReplyInLine> before = std::exchange(m_lastReply[ticketId], mine);
    if (before)
        co_await before->answered.future();
    // Sent after one the portal refused, it would stand before that one in
    // the conversation: it shares its fate instead.
    std::optional<QString> failure = before ? before->failure : std::nullopt;
    std::optional<TicketMessage> sent;
    quint64 loadsAnsweredBefore = 0;
    // The store may have been discarded or deleted during the wait, so no member is touched before
    // this check.
    if (!failure && isLive(self)) {
        loadsAnsweredBefore = m_loadsAnswered;
        try {
            sent = co_await m_api.sendTicketReply(ticketId, message);
        } catch (...) {
            failure = errorText(std::current_exception());
        }
    }
    // Reached when the store went away before sending. A failure without text still counts as one,
    // so the replies behind are not sent either.
    if (!sent && !failure)
        failure = QString();
    // Set before finish(), because the next reply reads it on resuming. Both come before the
    // return below, so the line moves on even when the store is gone.
    mine->failure = failure;
    mine->answered.finish();
    if (!isLive(self))
        co_return sent.has_value();

    // A later reply may have taken the last place already; its entry must stay.
    if (m_lastReply.value(ticketId) == mine)
        m_lastReply.remove(ticketId);
    // Must precede showSent and showUnsent, which derive isSending from this count: with two
    // replies it goes from 2 to 1 and the flag stays on.
    if (--m_replying[ticketId] == 0)
        m_replying.remove(ticketId);
    if (sent)
        showSent(ticketId, std::move(*sent), loadsAnsweredBefore);
    else
        showUnsent(ticketId, *failure);
    co_return sent.has_value();
}

void TicketMessagesNotifier::showSent(qint64 ticketId, TicketMessage sent, quint64 loadsAnsweredBefore)
{
    // The echo joins only its own ticket's conversation.
    if (ticketId != m_state.ticketId) {
        return;
    }
    if (m_repliesMeanwhile)
        m_repliesMeanwhile->append(sent);
    // The messages are read again now, so a load meanwhile survives; a load
    // that answered meanwhile may hold the reply already.
    QList<TicketMessage> messages = m_state.messages;
    // If the count was 3 at sending and is 3 now, no list came in between and the reply is
    // appended unchecked. If it is 4, the new list may hold the reply, so it is appended only when
    // absent.
    if (loadsAnsweredBefore == m_loadsAnswered || !messages.contains(sent))
        messages.append(std::move(sent));
    setState({.status = LoadingStatus::Loaded,
              .ticketId = ticketId,
              .messages = std::move(messages),
              .isSending = isReplying(ticketId)});
}

void TicketMessagesNotifier::showUnsent(qint64 ticketId, const QString &error)
{
    if (ticketId != m_state.ticketId)
        return;
    setState({.status = LoadingStatus::Loaded,
              .ticketId = ticketId,
              .messages = m_state.messages,
              .error = error,
              .isSending = isReplying(ticketId)});
}
