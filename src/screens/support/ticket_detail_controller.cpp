/*
 * Runs one ticket's conversation on top of stores shared with other screens. Messages reach the
 * rows through showMessages(), which runs on each store change and when the opening starts.
 * Replies and closing are coroutines that check after each wait whether this controller still
 * exists. Several replies may be under way at once, and their failures are gathered and reported
 * together.
 */
#include "ticket_detail_controller.h"

#include "app_context.h"
#include "ticket_messages_notifier.h"
#include "tickets_notifier.h"

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kClosedMessageDuration{4'000};

// A message has no identifier: it is known by what it says, who said it and
// when; equal ones are told apart by their order.
size_t messageKey(const TicketMessage &message)
{
    return qHashMulti(0, message.message(), message.isAdmin(), message.createdAt());
}

} // namespace

TicketDetailController::TicketDetailController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
    , m_opening([this] {
        // The id is read when the load runs, not when the controller is built, so ticketId has to
        // be set before that.
        if (m_app)
            static_cast<void>(m_app->stores()->ticketMessages()->load(m_ticketId));
    })
{
    if (!m_app)
        return;
    // The rows depend on started() as well as on the store, so they are laid out again when it
    // changes.
    connect(&m_opening, &DetailOpening::startedChanged, this, [this] {
        emit startedChanged();
        showMessages();
    });
    m_app->stores()->watch(this, &AppStores::ticketMessages, &AppStores::ticketMessagesChanged,
                           [this] { showMessages(); });
}

void TicketDetailController::showMessages()
{
    const TicketMessagesState &state = m_app->stores()->ticketMessages()->state();
    // Before this screen's own load the store may hold an earlier visit's messages, even for the
    // same ticket id, so the id alone is not enough.
    const bool own = started() && state.ticketId == m_ticketId;
    m_messages.setRecords(own ? state.messages : QList<TicketMessage>(), messageKey);
}

void TicketDetailController::setTicketId(qint64 id)
{
    if (id == m_ticketId)
        return;
    m_ticketId = id;
    emit ticketIdChanged();
}

bool TicketDetailController::sendReply(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !m_app)
        return false;
    // The trimmed text is sent; the typed one is kept to be given back on failure.
    static_cast<void>(send(trimmed, text));
    return true;
}

QCoro::Task<> TicketDetailController::send(QString message, QString typed)
{
    const QPointer self(this);
    TicketMessagesNotifier *store = m_app->stores()->ticketMessages();
    const QPointer<TicketMessagesNotifier> storeGuard(store);
    // Counted before the wait, so replies that overlap see each other.
    ++m_replying;
    const bool sent = co_await store->sendReply(m_ticketId, message);
    if (!self)
        co_return;
    --m_replying;
    if (sent) {
        emit scrollToEnd();
    } else {
        m_unsent.append(typed);
        // The latest failure that carries a reason supplies the one shown for all.
        if (storeGuard && storeGuard->state().error)
            m_unsentReason = *storeGuard->state().error;
    }
    // If reply A fails while B is under way, the count is still 1 and A only waits in m_unsent.
    // When B answers, the count is 0 and A's text is given back, even if B was sent.
    if (m_replying > 0 || m_unsent.isEmpty())
        co_return;
    // The field was cleared when each reply left: give every text back, as
    // typed, and say so.
    if (m_app) {
        m_app->messages()->showError(m_unsentReason.isEmpty()
                                         ? QStringLiteral("Reply not sent")
                                         : QStringLiteral("Reply not sent: %1").arg(m_unsentReason));
    }
    m_unsentReason.clear();
    // The list is emptied before the signal goes out, so a reply sent from a handler starts with
    // no old failures.
    emit replyFailed(std::exchange(m_unsent, {}).join(QLatin1Char('\n')));
}

void TicketDetailController::closeTicket()
{
    if (m_app)
        static_cast<void>(close());
}

QCoro::Task<> TicketDetailController::close()
{
    const QPointer self(this);
    try {
        co_await m_app->stores()->tickets()->closeTicket(m_ticketId);
    } catch (...) {
        // The ticket stays open and so does the screen.
        co_return;
    }
    // The ticket is closed by now, but a screen already left shows no message and sends no signal.
    if (!self || !m_app)
        co_return;
    m_app->messages()->show(QStringLiteral("Ticket closed"), MessageCenter::Kind::Neutral,
                            static_cast<int>(kClosedMessageDuration.count()));
    emit ticketClosed();
}
