#include "account_form_controller.h"

#include "app_context.h"
#include "auth_provider.h"

AccountFormController::AccountFormController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    if (m_app)
        m_auth = m_app->stores()->auth();
    if (!m_auth)
        return;
    connect(m_auth, &Notifier::stateChanged, this, &AccountFormController::statusChanged);
    // Queued: going home removes this screen, which must not be deleted while
    // it is still inside the store's signal.
    connect(m_auth, &Notifier::stateChanged, this, &AccountFormController::onAuthChanged, Qt::QueuedConnection);
}

bool AccountFormController::busy() const
{
    return (m_auth && m_auth->state().status == AuthStatus::Loading) || m_googleInProgress;
}

bool AccountFormController::showSpinner() const
{
    return m_auth && m_auth->state().status == AuthStatus::Loading && !m_googleInProgress;
}

QString AccountFormController::errorLine() const
{
    if (!m_auth || m_auth->state().status != AuthStatus::Error)
        return {};
    return m_auth->state().error.value_or(QString());
}

void AccountFormController::googleSignIn()
{
    if (busy() || !m_app || !m_auth)
        return;
    static_cast<void>(runGoogleSignIn());
}

QCoro::Task<> AccountFormController::runGoogleSignIn()
{
    const QPointer self(this);
    const QPointer<AppContext> app = m_app;
    const QPointer<AuthNotifier> auth = m_auth;
    setGoogleInProgress(true);
    try {
        const DesktopGoogleAuth google = app->googleAuth();
        const std::optional<QString> token = co_await google.signIn();
        if (!token) {
            if (self && app) {
                self->setGoogleInProgress(false);
                app->messages()->showError(QStringLiteral("Could not get Google credentials. Please try again."));
            }
            co_return;
        }
        // A token is used even when this screen has gone meanwhile: the user
        // did sign in with Google.
        if (!auth)
            co_return;
        const AuthResult result = co_await auth->googleLogin(*token);
        // The message bar lives in the root, so the welcome outlives this
        // screen, which the home screen replaces right away.
        if (self && app && result.success && result.isNewUser.value_or(false))
            app->messages()->show(QStringLiteral("Welcome to Halvane!"), MessageCenter::Kind::Success, 3000);
    } catch (...) {
        if (self && app)
            app->messages()->showError(QStringLiteral("Google sign-in failed: ") + errorText(std::current_exception()));
    }
    if (self)
        self->setGoogleInProgress(false);
}

void AccountFormController::setGoogleInProgress(bool inProgress)
{
    if (m_googleInProgress == inProgress)
        return;
    m_googleInProgress = inProgress;
    emit statusChanged();
}

void AccountFormController::onAuthChanged()
{
    if (m_auth && m_auth->state().status == AuthStatus::Authenticated)
        emit authenticated();
}
