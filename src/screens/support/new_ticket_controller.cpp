/*
 * Checks the two texts of a new ticket, then creates it through the tickets store in a coroutine
 * that outlives the submit() call. One changed signal covers errors and progress alike.
 */
#include "new_ticket_controller.h"

#include "app_context.h"
#include "tickets_notifier.h"

NewTicketController::NewTicketController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
}

bool NewTicketController::submit(const QString &subject, const QString &message)
{
    // Comes first, so a second press leaves the running creation's state and messages untouched.
    if (m_submitting)
        return false;
    // Only an empty text fails: blanks alone are a subject.
    m_subjectError = subject.isEmpty() ? QStringLiteral("Subject is required") : QString();
    m_messageError = message.isEmpty() ? QStringLiteral("Message is required") : QString();
    const bool valid = m_subjectError.isEmpty() && m_messageError.isEmpty();
    // The flag is set before the signal and before the coroutine starts, so a repeated submit() is
    // already refused by then.
    if (valid && m_app) {
        m_submitting = true;
        m_error.clear();
    }
    emit changed();
    if (!valid || !m_app)
        return false;
    static_cast<void>(create(subject, message));
    return true;
}

QCoro::Task<> NewTicketController::create(QString subject, QString message)
{
    const QPointer self(this);
    const bool created = co_await m_app->stores()->tickets()->createTicket(std::move(subject), std::move(message));
    if (!self)
        co_return;
    m_submitting = false;
    if (!created)
        m_error = QStringLiteral("Something went wrong");
    emit changed();
    if (created && m_app) {
        m_app->messages()->showNeutral(QStringLiteral("Ticket created"));
        // Needs self-> because the local bool named created hides the signal.
        emit self->created();
    }
}
