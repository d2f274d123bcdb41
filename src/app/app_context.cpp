/*
 * Builds the root scope from the environment up, the container over it and the stores over that,
 * and records the finished object in a guarded global pointer. QML's singleton factory and C++
 * callers both read that pointer, so a context has to be constructed before the UI loads. The
 * sign-in helper is made afresh on each request from the settings held here.
 */
#include "app_context.h"

#include "desktop_url_opener.h"

#include <QJSEngine>

namespace {
// Clears itself when the context is destroyed, so the destructor resets nothing and a later
// context passes the constructor's assertion.
QPointer<AppContext> g_current;
}

AppContext::AppContext(PortalEnvironmentPtr environment, ShellSettings timings,
                       std::shared_ptr<UrlOpener> urlOpener, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_timings(timings)
    , m_urlOpener(urlOpener ? std::move(urlOpener) : std::make_shared<DesktopUrlOpener>())
    , m_container(m_environment)
    , m_stores(m_container)
{
    Q_ASSERT_X(!g_current, "AppContext", "one application context at a time");
    g_current = this;
}

AppContext::~AppContext() = default;

AppContext *AppContext::create(QQmlEngine *, QJSEngine *)
{
    AppContext *context = g_current.data();
    Q_ASSERT_X(context, "AppContext", "create the application context before loading the UI");
    // The program owns the context; QML must never delete it.
    QJSEngine::setObjectOwnership(context, QJSEngine::CppOwnership);
    return context;
}

DesktopGoogleAuth AppContext::googleAuth() const
{
    const PortalSettings &settings = m_environment->settings();
    return DesktopGoogleAuth({.clientId = settings.googleClientId,
                              .authEndpoint = settings.googleAuthEndpoint,
                              .portalOrigin = settings.origin,
                              .port = m_timings.googleSignInPort,
                              .timeLimit = m_timings.googleSignInLimit},
                             m_urlOpener);
}

void AppContext::showUnreadCountOn(std::shared_ptr<TaskbarBadge> badge)
{
    // The old badge goes before its successor is built, so two never follow the stores at once; a
    // null argument leaves none.
    m_unreadBadge.reset();
    if (badge)
        m_unreadBadge = std::make_unique<UnreadBadge>(m_stores, std::move(badge));
}

AppContext *AppContext::current()
{
    return g_current.data();
}
