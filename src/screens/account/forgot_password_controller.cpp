/*
 * Checks the address field, then runs the request in a coroutine that ends in either the sent flag
 * or the error line. Both are cleared when a request starts, so an earlier outcome does not show
 * beside a new one.
 */
#include "forgot_password_controller.h"

#include "api_service.h"
#include "app_context.h"

ForgotPasswordController::ForgotPasswordController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
}

bool ForgotPasswordController::sendResetLink(const QString &email)
{
    m_emailError = email.isEmpty() ? QStringLiteral("Please enter your email") : QString();
    if (!m_emailError.isEmpty() || m_sending || !m_app) {
        emit changed();
        return false;
    }
    m_sending = true;
    m_error.clear();
    m_sent = false;
    emit changed();
    static_cast<void>(request(email.trimmed()));
    return true;
}

QCoro::Task<> ForgotPasswordController::request(QString email)
{
    const QPointer self(this);
    const ApiService api(m_app->environment());
    std::optional<AuthResult> result;
    try {
        result = co_await api.forgotPassword(email);
    } catch (...) {
        // Answered below: the account service reports its failures in the result.
    }
    // The screen may have been destroyed during the wait, and its members must not be touched
    // then.
    if (!self)
        co_return;
    if (!result)
        self->m_error = QStringLiteral("Connection error. Please try again.");
    else if (result->success)
        self->m_sent = true;
    else
        self->m_error = result->error.isEmpty() ? QStringLiteral("Request failed") : result->error;
    // Cleared after a success too, so the link can be asked for again.
    self->m_sending = false;
    emit self->changed();
}
