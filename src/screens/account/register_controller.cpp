/*
 * Checks all five fields, publishes their messages together, and hands a passing form to the
 * authentication store without waiting for the outcome.
 */
#include "register_controller.h"

#include "auth_provider.h"
#include "password_checks.h"

RegisterController::RegisterController(QObject *parent)
    : AccountFormController(parent)
{
}

bool RegisterController::submit(const QString &name, const QString &email, const QString &username,
                                const QString &password, const QString &confirmation)
{
    // Every check runs before the form is judged, so all failing fields show their messages at
    // once.
    m_nameError = name.isEmpty() ? QStringLiteral("Please enter your full name") : QString();
    m_emailError = email.isEmpty() ? QStringLiteral("Please enter your email") : QString();
    m_usernameError = username.isEmpty() ? QStringLiteral("Please enter a username") : QString();
    m_passwordError = checkNewPassword(password, QStringLiteral("Please enter a password"));
    // Compares with the password as typed, whatever its own check said: "abc" twice gives the
    // length message there and none here.
    m_confirmationError = checkConfirmation(confirmation, password, QStringLiteral("Please confirm your password"));
    emit fieldErrorsChanged();
    const bool passed = m_nameError.isEmpty() && m_emailError.isEmpty() && m_usernameError.isEmpty()
        && m_passwordError.isEmpty() && m_confirmationError.isEmpty();
    if (!passed || !auth() || busy())
        return false;
    static_cast<void>(auth()->registerAccount(name.trimmed(), email.trimmed(), username.trimmed(), password));
    return true;
}
