#include "splash_controller.h"

#include "app_context.h"
#include "auth_provider.h"

SplashController::SplashController(QObject *parent)
    : QObject(parent)
{
}

void SplashController::start()
{
    if (m_auth)
        return;
    AppContext *app = AppContext::current();
    if (!app)
        return;
    m_auth = app->stores()->auth();
    // Queued: the screen that reacts replaces this splash, which must not be
    // deleted while it is still inside the store's signal.
    connect(m_auth, &Notifier::stateChanged, this, &SplashController::decide, Qt::QueuedConnection);
    connect(m_auth, &AuthNotifier::vaultErrorChanged, this, &SplashController::vaultErrorChanged);
    // A vault that answers at once (the check finished while the store was
    // being created) has settled before we could listen.
    QMetaObject::invokeMethod(this, &SplashController::decide, Qt::QueuedConnection);
    // The error now comes from the store, which may already hold one.
    emit vaultErrorChanged();
}

void SplashController::retry()
{
    if (m_auth)
        m_auth->retryCheck();
}

QString SplashController::vaultError() const
{
    return m_auth ? m_auth->vaultError() : QString();
}

void SplashController::decide()
{
    if (m_decided || !m_auth)
        return;
    switch (m_auth->state().status) {
    case AuthStatus::Authenticated:
        m_decided = true;
        emit showHome();
        break;
    case AuthStatus::Unauthenticated:
        m_decided = true;
        emit showLogin();
        break;
    case AuthStatus::Initial:
    case AuthStatus::Loading:
    case AuthStatus::Error:
        break;
    }
}
