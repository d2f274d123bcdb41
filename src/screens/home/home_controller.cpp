#include "home_controller.h"

#include "api_service.h"
#include "app_context.h"
#include "auth_provider.h"
#include "auto_update_service.h"
#include "clients_notifier.h"
#include "dashboard_notifier.h"
#include "date_format.h"
#include "desktop_notification_service.h"
#include "notification_service.h"
#include "notifications_notifier.h"
#include "setup_status.h"
#include "store_settings_notifier.h"
#include "tickets_notifier.h"
#include "wallet_notifier.h"

#include <utility>

HomeController::HomeController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    connect(&m_notificationRefresh, &QTimer::timeout, this, [this] {
        if (m_app)
            static_cast<void>(m_app->stores()->notifications()->refresh());
    });
}

// The timer goes with the screen; the session-expired handler stays installed
// and finds the screen gone.
HomeController::~HomeController() = default;

void HomeController::start()
{
    if (m_started || !m_app)
        return;
    m_started = true;
    AppStores *stores = m_app->stores();

    m_app->environment()->setSessionExpiredHandler([self = QPointer(this)] {
        if (self)
            self->logout();
    });
    // Right after this set-up step, so the screen is drawn before the requests start.
    QTimer::singleShot(0, this, &HomeController::loadAllData);
    // The answers bring dates: their formatting data is read meanwhile.
    DateFormat::loadAhead();

    setupPushNotifications();
    // A timer of this screen: when the screen has gone, nothing is checked.
    QTimer::singleShot(m_app->timings().updateCheckDelay, this, [this] { static_cast<void>(checkForUpdate()); });
    m_notificationRefresh.start(m_app->timings().notificationRefresh);

    // Queued: the reaction replaces this screen, which must not be deleted
    // while it is still inside the store's signal.
    connect(stores->auth(), &Notifier::stateChanged, this, &HomeController::checkSignedOut, Qt::QueuedConnection);
    connect(stores, &AppStores::ticketsChanged, this, &HomeController::watchTickets);
    watchTickets();
}

void HomeController::loadAllData()
{
    if (!m_app)
        return;
    AppStores *stores = m_app->stores();
    // Side by side: none waits for another.
    static_cast<void>(stores->dashboard()->load());
    static_cast<void>(stores->clients()->load());
    static_cast<void>(stores->tickets()->load());
    static_cast<void>(stores->wallet()->load());
    static_cast<void>(stores->storeSettings()->load());
    static_cast<void>(stores->notifications()->load());
    static_cast<void>(checkSetupWizard());
}

QCoro::Task<> HomeController::checkSetupWizard()
{
    const QPointer self(this);
    QVariant status;
    try {
        const ApiService api(m_app->environment());
        status = SetupStatus::toVariant(co_await api.getSetupStatus());
    } catch (...) {
        // No wizard and no message.
        co_return;
    }
    if (!self || self->m_signedOut || self->m_wizardOpen || status.typeId() != QMetaType::QVariantMap)
        co_return;
    const QVariantMap map = status.toMap();
    // Only a boolean false opens it; missing, null or anything else does not.
    if (SetupStatus::isFalse(map.value(QStringLiteral("onboarding_complete"))))
        emit setupWizardRequested(map);
}

void HomeController::setupWizardClosed(const QString &result)
{
    if (!m_app)
        return;
    if (result == QLatin1String("wallet"))
        selectTab(WalletTab);
    static_cast<void>(m_app->stores()->dashboard()->refresh());
    static_cast<void>(m_app->stores()->storeSettings()->refresh());
}

bool HomeController::beginSetupWizard()
{
    if (m_wizardOpen || m_signedOut)
        return false;
    m_wizardOpen = true;
    return true;
}

bool HomeController::endSetupWizard(const QString &result)
{
    m_wizardOpen = false;
    const std::optional<int> tab = std::exchange(m_tabAfterWizard, std::nullopt);
    if (m_signedOut)
        return false;
    // The wizard's own "wallet" came after the toast's click.
    if (tab && result != QLatin1String("wallet"))
        selectTab(*tab);
    emit setupWizardEnded();
    return true;
}

// A click on a toast selects the tab of its type while this screen is shown;
// the poll started here belongs to this session and ends at its sign-out.
void HomeController::setupPushNotifications()
{
    DesktopNotificationService &toasts = DesktopNotificationService::instance();
    toasts.setTapCallback([self = QPointer(this)](const QString &typeCode) {
        const std::optional<int> tab = NotificationService::getTabForNotificationType(typeCode);
        if (!self || !tab)
            return;
        if (self->m_wizardOpen)
            self->m_tabAfterWizard = tab;
        else
            self->selectTab(*tab);
    });
    toasts.startPolling();
}

QCoro::Task<> HomeController::checkForUpdate()
{
    const QPointer self(this);
    if (!m_app)
        co_return;
    const AutoUpdateService updates(m_app->environment(), m_app->urlOpener(), m_app->timings().updateCheckLimit);
    const std::optional<UpdateInfo> update = co_await updates.checkForUpdate();
    if (!self || !update || self->m_signedOut)
        co_return;
    self->m_updateMessage = updates.updateMessage(*update);
    self->m_updateUrl = update->url;
    emit self->updateAvailable();
}

void HomeController::downloadUpdate()
{
    if (!m_app || m_updateUrl.isEmpty())
        return;
    const AutoUpdateService updates(m_app->environment(), m_app->urlOpener());
    updates.downloadUpdate(m_updateUrl);
}

void HomeController::selectTab(int tab)
{
    if (tab < 0 || tab >= kTabCount || tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    emit selectedTabChanged();
}

QString HomeController::titleFor(int tab)
{
    const QStringList labels = tabLabels();
    return tab >= 0 && tab < labels.size() ? labels.at(tab) : QString();
}

QStringList HomeController::tabLabels()
{
    return {QStringLiteral("Dashboard"), QStringLiteral("Clients"), QStringLiteral("Support"),
            QStringLiteral("Wallet")};
}

void HomeController::logout()
{
    static_cast<void>(runLogout());
}

QCoro::Task<> HomeController::runLogout()
{
    const QPointer self(this);
    if (!m_app)
        co_return;
    const QPointer<AuthNotifier> auth = m_app->stores()->auth();
    try {
        co_await auth->logout();
    } catch (...) {
        // Only the vault can fail here; the session stays as it was.
        if (self && self->m_app)
            self->m_app->messages()->showError(errorText(std::current_exception()));
    }
}

void HomeController::watchTickets()
{
    if (!m_app)
        return;
    disconnect(m_ticketsConnection);
    m_ticketsConnection = connect(m_app->stores()->tickets(), &Notifier::stateChanged, this,
                                  &HomeController::updateReplyCount);
    updateReplyCount();
}

void HomeController::updateReplyCount()
{
    const int count = m_app ? m_app->stores()->tickets()->state().adminReplyCount() : 0;
    if (count == m_adminReplyCount)
        return;
    m_adminReplyCount = count;
    emit adminReplyCountChanged();
}

void HomeController::checkSignedOut()
{
    if (m_signedOut || !m_app || m_app->stores()->auth()->state().status != AuthStatus::Unauthenticated)
        return;
    m_signedOut = true;
    m_notificationRefresh.stop();
    emit signedOut();
}
