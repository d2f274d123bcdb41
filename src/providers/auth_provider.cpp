/*
 * Moves the sign-in state between its statuses and announces each move with stateChanged. The
 * constructor starts checkAuth(), which ends authenticated, unauthenticated or, if reading fails,
 * still in the old state with a vault error. The sign-in attempts first show Loading and then end
 * in settleAttempt() or in an error state. Since the notifier may be gone when an awaited call
 * returns, the coroutines hold a QPointer to it and test it before touching members.
 */
#include "auth_provider.h"

#include "desktop_notification_service.h"
#include "providers.h"

AuthNotifier::AuthNotifier(ProviderContainer &container, QObject *parent)
    : Notifier(parent)
    , m_container(&container)
    , m_auth(container.environment())
    , m_api(container.environment())
{
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is
    // dropped. checkAuth() catches its own failures, so none is lost with the handle.
    static_cast<void>(checkAuth());
}

void AuthNotifier::setState(AuthState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

void AuthNotifier::setVaultError(const QString &error)
{
    if (m_vaultError == error)
        return;
    m_vaultError = error;
    emit vaultErrorChanged();
}

QCoro::Task<> AuthNotifier::checkAuth()
{
    const QPointer self(this);
    // A copy in the coroutine's own frame, so the calls below still have their service if the
    // notifier is deleted while they wait.
    const AuthService auth = m_auth;
    try {
        std::optional<QString> token;
        if (co_await auth.isLoggedIn())
            token = co_await auth.getToken();
        if (!isLive(self))
            co_return;
        self->setVaultError({});
        // An empty stored token counts as none.
        if (token && !token->isEmpty())
            self->setState({AuthStatus::Authenticated, token, std::nullopt});
        else
            self->setState({AuthStatus::Unauthenticated, std::nullopt, std::nullopt});
    } catch (...) {
        // The status stays initial; the splash shows why and offers a retry.
        if (isLive(self))
            self->setVaultError(errorText(std::current_exception()));
    }
}

void AuthNotifier::retryCheck()
{
    // Cleared first, so that failing again with the same text counts as a change; setVaultError()
    // would otherwise emit nothing.
    setVaultError({});
    static_cast<void>(checkAuth());
}

// For attempts that were answered: a refusal arrives here as a result without success, while a
// thrown failure is handled by the caller.
void AuthNotifier::settleAttempt(const AuthResult &result)
{
    if (result.success)
        setState({AuthStatus::Authenticated, result.token, std::nullopt});
    else
        setState({AuthStatus::Error, std::nullopt, result.error});
}

QCoro::Task<> AuthNotifier::login(QString email, QString password)
{
    // The old token stays in the state during the attempt, but isAuthenticated is already false.
    setState(m_state.copyWith(AuthStatus::Loading));
    co_await settle(
        QPointer(this), m_auth.login(email, password),
        [](AuthNotifier &self, const AuthResult &result) { self.settleAttempt(result); },
        [](AuthNotifier &self, const QString &error) { self.setState({AuthStatus::Error, std::nullopt, error}); });
}

QCoro::Task<> AuthNotifier::registerAccount(QString name, QString email, QString username, QString password)
{
    setState(m_state.copyWith(AuthStatus::Loading));
    co_await settle(
        QPointer(this), m_api.registerAccount(name, email, username, password),
        [](AuthNotifier &self, const AuthResult &result) { self.settleAttempt(result); },
        [](AuthNotifier &self, const QString &error) { self.setState({AuthStatus::Error, std::nullopt, error}); });
}

// Written without settle() because the caller gets the result too, even when the notifier is gone
// by then. A thrown failure is turned into a failed result, not passed on.
QCoro::Task<AuthResult> AuthNotifier::googleLogin(QString idToken)
{
    setState(m_state.copyWith(AuthStatus::Loading));
    const QPointer self(this);
    AuthResult result;
    try {
        result = co_await m_api.googleAuth(idToken);
    } catch (...) {
        result = AuthResult::failure(errorText(std::current_exception()));
        if (isLive(self))
            self->setState({AuthStatus::Error, std::nullopt, result.error});
        co_return result;
    }
    if (isLive(self))
        self->settleAttempt(result);
    co_return result;
}

void AuthNotifier::authenticateWithToken(const QString &token)
{
    setState({AuthStatus::Authenticated, token, std::nullopt});
}

QCoro::Task<> AuthNotifier::logout()
{
    const QPointer self(this);
    // Copied out of the member, which can't be read once the notifier is deleted; the stores are
    // then still invalidated.
    const QPointer container(m_container);
    co_await m_api.logout();
    // The poll of the session that ended must not reach the next one.
    DesktopNotificationService::instance().stopPolling();
    if (container) {
        // The stores go before the state changes, so whoever reacts to Unauthenticated finds the
        // old session's data already dropped.
        container->invalidate(dashboardProvider);
        container->invalidate(clientsProvider);
        container->invalidate(clientDetailProvider);
        container->invalidate(ticketsProvider);
        container->invalidate(ticketMessagesProvider);
        container->invalidate(walletProvider);
        container->invalidate(storeSettingsProvider);
        container->invalidate(notificationsProvider);
    }
    if (isLive(self))
        self->setState({AuthStatus::Unauthenticated, std::nullopt, std::nullopt});
}
