#pragma once

// The root scope of the running program: the portal environment, the state
// container with every store, and the periods of the signed-in screens. QML
// reaches it as the singleton App; exactly one exists while the UI runs.

#include "app_settings.h"
#include "app_stores.h"
#include "desktop_google_auth.h"
#include "message_center.h"
#include "provider_container.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

class AppContext : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(AppStores *stores READ stores CONSTANT)
    Q_PROPERTY(MessageCenter *messages READ messages CONSTANT)
    // What the platform's task switcher may show; the window caption is the host's.
    Q_PROPERTY(QString title READ title CONSTANT)
    // The height of the bar at the bottom edge of the page shown (the home
    // screen's tabs), which message bars and sheets leave in view.
    Q_PROPERTY(qreal navigationInset MEMBER m_navigationInset NOTIFY navigationInsetChanged)

public:
    // Without an opener, addresses open in the system browser.
    AppContext(PortalEnvironmentPtr environment, ShellSettings timings = {},
               std::shared_ptr<UrlOpener> urlOpener = nullptr, QObject *parent = nullptr);
    ~AppContext() override;

    // QML's singleton is the context the program (or a test) created.
    static AppContext *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    [[nodiscard]] static AppContext *current();

    [[nodiscard]] const PortalEnvironmentPtr &environment() const { return m_environment; }
    [[nodiscard]] ProviderContainer &container() { return m_container; }
    [[nodiscard]] AppStores *stores() { return &m_stores; }
    [[nodiscard]] MessageCenter *messages() { return &m_messages; }
    [[nodiscard]] const ShellSettings &timings() const { return m_timings; }
    [[nodiscard]] const std::shared_ptr<UrlOpener> &urlOpener() const { return m_urlOpener; }
    // Google sign-in through the system browser, with this program's settings.
    [[nodiscard]] DesktopGoogleAuth googleAuth() const;
    [[nodiscard]] static QString title() { return QStringLiteral("Halvane"); }

signals:
    void navigationInsetChanged();

private:
    PortalEnvironmentPtr m_environment;
    ShellSettings m_timings;
    std::shared_ptr<UrlOpener> m_urlOpener;
    ProviderContainer m_container;
    AppStores m_stores;
    MessageCenter m_messages;
    qreal m_navigationInset = 0;
};
