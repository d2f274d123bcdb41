/*
 * Checks both fields, then hands the login to the authentication store without waiting for it;
 * true means only that the login was started.
 */
#include "login_controller.h"

#include "auth_provider.h"

LoginController::LoginController(QObject *parent)
    : AccountFormController(parent)
{
}

bool LoginController::submit(const QString &email, const QString &password)
{
    // Empty means no characters at all: a text of spaces passes.
    m_emailError = email.isEmpty() ? QStringLiteral("Please enter your email") : QString();
    m_passwordError = password.isEmpty() ? QStringLiteral("Please enter your password") : QString();
    emit fieldErrorsChanged();
    // Tested after the signal, so the field messages are current even when the submit is refused.
    if (!m_emailError.isEmpty() || !m_passwordError.isEmpty() || !auth() || busy())
        return false;
    static_cast<void>(auth()->login(email.trimmed(), password));
    return true;
}
