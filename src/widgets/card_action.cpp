/*
 * Wraps a request in a count of running calls and a failure report. Both run overloads call begin,
 * await, check that the action still exists, then call finish; openPortalPage goes through the
 * same path.
 */
#include "card_action.h"

#include "api_service.h"
#include "app_context.h"
#include "store_links.h"

CardAction::CardAction(QObject *caller, Report report, FailureText failureText)
    : QObject(caller)
    , m_app(AppContext::current())
    , m_report(report)
    , m_failureText(failureText)
{
}

QCoro::Task<bool> CardAction::run(QCoro::Task<> request)
{
    // The action may be destroyed during the await, so the guard is taken first and no member is
    // touched until it is checked.
    const QPointer<CardAction> self(this);
    begin();
    std::exception_ptr failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    finish(failure);
    co_return !failure;
}

QCoro::Task<bool> CardAction::openPortalPage(QString section)
{
    if (!m_app)
        co_return false;
    // Lives in the coroutine's frame, so it outlasts the request made from it.
    const ApiService api(m_app->environment());
    const QPointer<CardAction> self(this);
    QCoro::Task<QString> request = api.getAutoLoginUrl(section);
    const std::optional<QString> link = co_await run(std::move(request));
    if (!link || !self)
        co_return false;
    // An empty link, or one the system cannot open, opens nothing.
    StoreLinks::open(m_app, *link);
    co_return true;
}

void CardAction::begin()
{
    // Overlapping runs signal once: the count going 1, 2, 1, 0 emits at the first 1 and at 0.
    if (++m_running == 1)
        emit busyChanged();
}

void CardAction::finish(const std::exception_ptr &failure)
{
    if (--m_running == 0)
        emit busyChanged();
    if (!failure || !m_app || m_report == Report::None)
        return;
    // Rethrowing is how the type of a stored exception is found.
    if (m_report == Report::PortalOnly) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &) {
            // Shown below.
        } catch (...) {
            return;
        }
    }
    m_app->messages()->showError(m_failureText(failure));
}
