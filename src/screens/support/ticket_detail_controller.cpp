#include "ticket_detail_controller.h"

#include "app_context.h"
#include "ticket_messages_notifier.h"
#include "tickets_notifier.h"

#include <QTimer>

#include <chrono>

namespace {
constexpr std::chrono::milliseconds kClosedMessageDuration{4'000};
}

TicketDetailController::TicketDetailController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
}

void TicketDetailController::setTicketId(qint64 id)
{
    if (id == m_ticketId)
        return;
    m_ticketId = id;
    emit ticketIdChanged();
}

void TicketDetailController::start()
{
    if (m_started)
        return;
    m_started = true;
    QTimer::singleShot(0, this, &TicketDetailController::load);
}

void TicketDetailController::retry()
{
    load();
}

void TicketDetailController::load()
{
    if (m_app)
        static_cast<void>(m_app->stores()->ticketMessages()->load(m_ticketId));
}

bool TicketDetailController::sendReply(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !m_app)
        return false;
    static_cast<void>(send(trimmed));
    return true;
}

QCoro::Task<> TicketDetailController::send(QString text)
{
    const QPointer self(this);
    TicketMessagesNotifier *store = m_app->stores()->ticketMessages();
    const QPointer<TicketMessagesNotifier> storeGuard(store);
    const bool sent = co_await store->sendReply(m_ticketId, text);
    if (!self)
        co_return;
    if (sent) {
        emit scrollToEnd();
        co_return;
    }
    // The field was cleared when the reply left: give the text back and say so.
    const QString reason = storeGuard ? storeGuard->state().error.value_or(QString()) : QString();
    if (m_app) {
        m_app->messages()->showError(reason.isEmpty() ? QStringLiteral("Reply not sent")
                                                      : QStringLiteral("Reply not sent: %1").arg(reason));
    }
    emit replyFailed(text);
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
    if (!self || !m_app)
        co_return;
    m_app->messages()->show(QStringLiteral("Ticket closed"), MessageCenter::Kind::Neutral,
                            static_cast<int>(kClosedMessageDuration.count()));
    emit ticketClosed();
}
