/*
 * Checks the three password fields, then sends the change in a coroutine that runs on after the
 * call that started it has returned. The field messages are set anew on each submit, while the
 * busy flag and the error line follow the request. A success hands the new token to the
 * authentication store and has the screen close; a failure frees the form again with an error
 * line.
 */
#include "change_password_controller.h"

#include "api_service.h"
#include "app_context.h"
#include "auth_provider.h"
#include "password_checks.h"

ChangePasswordController::ChangePasswordController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
}

bool ChangePasswordController::changePassword(const QString &current, const QString &newPassword,
                                              const QString &confirmation)
{
    m_currentError = current.isEmpty() ? QStringLiteral("Please enter your current password") : QString();
    m_newPasswordError = checkNewPassword(newPassword, QStringLiteral("Please enter a new password"));
    m_confirmationError =
        checkConfirmation(confirmation, newPassword, QStringLiteral("Please confirm your new password"));
    const bool passed = m_currentError.isEmpty() && m_newPasswordError.isEmpty() && m_confirmationError.isEmpty();
    // The field messages are already new here, so a refused submit still announces them; the error
    // line of the last request stays.
    if (!passed || m_busy || !m_app) {
        emit changed();
        return false;
    }
    m_busy = true;
    m_error.clear();
    emit changed();
    static_cast<void>(request(current, newPassword));
    return true;
}

// Takes both texts by value, since the caller's references may be gone once the coroutine has
// suspended.
QCoro::Task<> ChangePasswordController::request(QString current, QString newPassword)
{
    const QPointer self(this);
    const QPointer<AppContext> app = m_app;
    const ApiService api(app->environment());
    std::optional<AuthResult> result;
    try {
        result = co_await api.changePassword(current, newPassword);
    } catch (...) {
        // Answered below: the account service reports its failures in the result.
    }
    if (!self || !app)
        co_return;
    // Busy stays set on this path, so no second change can start before the queued close arrives.
    if (result && result->success) {
        app->stores()->auth()->authenticateWithToken(result->token.value_or(QString()));
        app->messages()->show(QStringLiteral("Password changed successfully"), MessageCenter::Kind::Success, 4000);
        // Queued: closing removes this screen, which must not be deleted
        // while it is still inside its own signal.
        QMetaObject::invokeMethod(self, &ChangePasswordController::done, Qt::QueuedConnection);
        co_return;
    }
    // No result at all means the call threw.
    self->m_error = !result ? QStringLiteral("Connection error. Please try again.")
        : result->error.isEmpty() ? QStringLiteral("Password change failed")
                                  : result->error;
    self->m_busy = false;
    emit self->changed();
}
