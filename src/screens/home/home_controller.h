#pragma once

// The signed-in frame: which tab is selected, the Support tab's reply badge,
// and the background work the home screen starts (the first load of every
// store, the notification refresh and toasts, the update check, the
// session-expired handler). Sign-out, from the menu or an expired session,
// ends in signedOut().

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <optional>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class HomeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedTab READ selectedTab WRITE selectTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QString title READ title NOTIFY selectedTabChanged)
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    Q_PROPERTY(int adminReplyCount READ adminReplyCount NOTIFY adminReplyCountChanged)
    // The release the "Update Available" dialog offers, once the check found one.
    Q_PROPERTY(QString updateMessage READ updateMessage NOTIFY updateAvailable)

public:
    static constexpr int kTabCount = 4;
    enum Tab { DashboardTab = 0, ClientsTab = 1, SupportTab = 2, WalletTab = 3 };
    Q_ENUM(Tab)

    explicit HomeController(QObject *parent = nullptr);
    ~HomeController() override;

    // Once, when the screen is first shown.
    Q_INVOKABLE void start();
    Q_INVOKABLE void selectTab(int tab);
    // Signs out at once; the portal's logout is best-effort.
    Q_INVOKABLE void logout();
    // "Update Now": the offered installer in the system browser.
    Q_INVOKABLE void downloadUpdate();
    // The setup wizard opened by the start-up check has closed: "wallet"
    // selects the Wallet tab; the dashboard and store settings refresh.
    Q_INVOKABLE void setupWizardClosed(const QString &result);
    // One setup wizard at a time: false while one is open, or once signed out.
    Q_INVOKABLE bool beginSetupWizard();
    // The wizard has left the stack, however it was left. A toast clicked
    // meanwhile selects its tab now; true while this screen still stands.
    Q_INVOKABLE bool endSetupWizard(const QString &result);

    [[nodiscard]] int selectedTab() const { return m_selectedTab; }
    [[nodiscard]] QString title() const { return titleFor(m_selectedTab); }
    [[nodiscard]] static QString titleFor(int tab);
    [[nodiscard]] static QStringList tabLabels();
    [[nodiscard]] int adminReplyCount() const { return m_adminReplyCount; }
    [[nodiscard]] QString updateMessage() const { return m_updateMessage; }

signals:
    void selectedTabChanged();
    void adminReplyCountChanged();
    // The user is signed out: the login screen takes the whole stack.
    void signedOut();
    // A newer release is published: the screen asks whether to get it.
    void updateAvailable();
    // The store's first configuration is pending: open the wizard with this
    // setup status and report its close through setupWizardClosed().
    void setupWizardRequested(const QVariantMap &setupStatus);
    // A setup wizard, whoever opened it, has closed.
    void setupWizardEnded();

private:
    void loadAllData();
    void watchTickets();
    void updateReplyCount();
    void checkSignedOut();
    void setupPushNotifications();
    QCoro::Task<> runLogout();
    QCoro::Task<> checkForUpdate();
    QCoro::Task<> checkSetupWizard();

    QPointer<AppContext> m_app;
    int m_selectedTab = DashboardTab;
    int m_adminReplyCount = 0;
    bool m_started = false;
    bool m_signedOut = false;
    bool m_wizardOpen = false;
    // The tab of a toast clicked while the wizard stood over this screen: the
    // tab under the wizard stays until it closes.
    std::optional<int> m_tabAfterWizard;
    QTimer m_notificationRefresh;
    QMetaObject::Connection m_ticketsConnection;
    QString m_updateMessage;
    QString m_updateUrl;
};
