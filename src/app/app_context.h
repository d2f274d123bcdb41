#pragma once

// The root scope of the running program: the portal environment, the state
// container with every store, and the periods of the signed-in screens. QML
// reaches it as the singleton App; exactly one exists while the UI runs.

#include "app_settings.h"
#include "app_stores.h"
#include "client_sort_order.h"
#include "desktop_google_auth.h"
#include "message_center.h"
#include "provider_container.h"
#include "save_dialog.h"
#include "taskbar_badge.h"
#include "unread_badge.h"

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
    // The Clients tab's order, kept for the run of the program.
    Q_PROPERTY(ClientSortOrder *clientSort READ clientSort CONSTANT)
    // The root component's save dialog answers its requests.
    Q_PROPERTY(SaveDialog *saveDialog READ saveDialog CONSTANT)
    // What the platform's task switcher may show; the window caption is the host's.
    Q_PROPERTY(QString title READ title CONSTANT)
    // What every store's address ends with, such as ".halvane.store".
    Q_PROPERTY(QString storefrontSuffix READ storefrontSuffix CONSTANT)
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
    [[nodiscard]] ClientSortOrder *clientSort() { return &m_clientSort; }
    [[nodiscard]] SaveDialog *saveDialog() { return &m_saveDialog; }
    // Where "Export CSV…" asks for a file: the save dialog, unless replaced.
    [[nodiscard]] SaveLocationPicker &saveLocations() { return m_saveLocations ? *m_saveLocations : m_saveDialog; }
    void setSaveLocationPicker(std::shared_ptr<SaveLocationPicker> picker) { m_saveLocations = std::move(picker); }
    // From now on the taskbar entry shows the unread notifications.
    void showUnreadCountOn(std::shared_ptr<TaskbarBadge> badge);
    [[nodiscard]] const ShellSettings &timings() const { return m_timings; }
    [[nodiscard]] const std::shared_ptr<UrlOpener> &urlOpener() const { return m_urlOpener; }
    // Google sign-in through the system browser, with this program's settings.
    [[nodiscard]] DesktopGoogleAuth googleAuth() const;
    [[nodiscard]] static QString title() { return QStringLiteral("Halvane"); }
    [[nodiscard]] QString storefrontSuffix() const { return m_environment->settings().storefrontSuffix(); }

signals:
    void navigationInsetChanged();

private:
    PortalEnvironmentPtr m_environment;
    ShellSettings m_timings;
    std::shared_ptr<UrlOpener> m_urlOpener;
    ProviderContainer m_container;
    AppStores m_stores;
    MessageCenter m_messages;
    ClientSortOrder m_clientSort;
    SaveDialog m_saveDialog;
    std::shared_ptr<SaveLocationPicker> m_saveLocations;
    // Reads the stores: goes before them.
    std::unique_ptr<UnreadBadge> m_unreadBadge;
    qreal m_navigationInset = 0;
};
