/*
 * Turns the sign-in form's input into a login on the authentication store and reads the outcome
 * back from that store's state. The login task's own result is dropped: progress, errors and
 * success all arrive through stateChanged, which refreshes the derived properties at once and
 * triggers the move home from a later event loop pass.
 */
#include "login_controller.h"

#include "app_context.h"
#include "auth_provider.h"

LoginController::LoginController(QObject *parent)
    : QObject(parent)
{
    if (AppContext *app = AppContext::current())
        m_auth = app->stores()->auth();
    // Without a store nothing is connected, and submit() still checks the fields but returns
    // false.
    if (!m_auth)
        return;
    connect(m_auth, &Notifier::stateChanged, this, &LoginController::statusChanged);
    // Queued: going home removes this screen, which must not be deleted while
    // it is still inside the store's signal.
    connect(m_auth, &Notifier::stateChanged, this, &LoginController::onAuthChanged, Qt::QueuedConnection);
}

bool LoginController::submit(const QString &email, const QString &password)
{
    // Empty means no characters at all: a text of spaces passes.
    m_emailError = email.isEmpty() ? QStringLiteral("Please enter your email") : QString();
    m_passwordError = password.isEmpty() ? QStringLiteral("Please enter your password") : QString();
    // Sent before the early return, so a corrected field loses its message even when the other one
    // still fails.
    emit fieldErrorsChanged();
    if (!m_emailError.isEmpty() || !m_passwordError.isEmpty() || !m_auth || busy())
        return false;
    static_cast<void>(m_auth->login(email.trimmed(), password));
    return true;
}

bool LoginController::busy() const
{
    return (m_auth && m_auth->state().status == AuthStatus::Loading) || m_googleInProgress;
}

bool LoginController::showSpinner() const
{
    return m_auth && m_auth->state().status == AuthStatus::Loading && !m_googleInProgress;
}

QString LoginController::errorLine() const
{
    if (!m_auth || m_auth->state().status != AuthStatus::Error)
        return {};
    return m_auth->state().error.value_or(QString());
}

void LoginController::onAuthChanged()
{
    // The call is queued, so the state is read anew here and may have moved on since the signal.
    if (m_auth && m_auth->state().status == AuthStatus::Authenticated)
        emit authenticated();
}
