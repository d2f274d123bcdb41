/*
 * Loads and refreshes the dashboard and turns its raw values into what the cards and the activity
 * list show. A refresh covers three stores in one coroutine, with one flag that spans them all.
 * The formatting methods keep no state; those that need the present time read the clock on each
 * call.
 */
#include "dashboard_tab_controller.h"

#include "app_context.h"
#include "dashboard_notifier.h"
#include "date_format.h"
#include "notifications_notifier.h"
#include "store_settings_notifier.h"

#include <cmath>

DashboardTabController::DashboardTabController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
}

void DashboardTabController::load()
{
    if (m_app)
        static_cast<void>(m_app->stores()->dashboard()->load());
}

void DashboardTabController::refresh()
{
    // One refresh at a time: a further request during a running one is dropped, not queued.
    if (!m_app || m_refreshing)
        return;
    static_cast<void>(runRefresh());
}

QCoro::Task<> DashboardTabController::runRefresh()
{
    const QPointer self(this);
    // Set before the first wait. The coroutine runs at once up to that point, so the flag is
    // already up when refresh returns.
    m_refreshing = true;
    emit refreshingChanged();
    AppStores *stores = m_app->stores();
    // Tasks start at once: the three run side by side, then each is awaited.
    QCoro::Task<> dashboard = stores->dashboard()->refresh();
    QCoro::Task<> settings = stores->storeSettings()->refresh();
    QCoro::Task<> notifications = stores->notifications()->refresh();
    // The order of waiting does not matter: the flag falls once the slowest of the three is done.
    co_await std::move(dashboard);
    co_await std::move(settings);
    co_await std::move(notifications);
    if (!self)
        co_return;
    m_refreshing = false;
    emit refreshingChanged();
}

// Divisions drop the remainder: 59 minutes 59 seconds gives "59m ago", 119 minutes gives "1h ago",
// and from 24 hours on the date is shown. Taking the present time as an argument makes the result
// depend on the arguments alone.
QString DashboardTabController::formatTime(const QDateTime &event, const QDateTime &now)
{
    const qint64 minutes = event.secsTo(now) / 60;
    if (minutes < 60)
        return QStringLiteral("%1m ago").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QStringLiteral("%1h ago").arg(hours);
    return DateFormat::monthDay(event);
}

QString DashboardTabController::formatTime(const QDateTime &event) const
{
    return formatTime(event, QDateTime::currentDateTime());
}

// Matches the type exactly, letter case included; an unknown type falls through to the general
// icon.
QString DashboardTabController::activityIcon(const QString &type)
{
    if (type == QLatin1String("storefront_sale"))
        return QStringLiteral("storefront");
    if (type == QLatin1String("new_client"))
        return QStringLiteral("person_add");
    if (type == QLatin1String("renewal"))
        return QStringLiteral("sync");
    if (type == QLatin1String("service_activated"))
        return QStringLiteral("check_circle");
    if (type == QLatin1String("payment_failed"))
        return QStringLiteral("error");
    return QStringLiteral("info");
}

// Coarser than the icons: sales and activations share one colour, new clients and renewals
// another. A new type needs an entry in both methods, or it gets the fallback of each.
QColor DashboardTabController::activityColor(const QString &type)
{
    if (type == QLatin1String("storefront_sale") || type == QLatin1String("service_activated"))
        return QColor(0x22, 0xC5, 0x5E);
    if (type == QLatin1String("new_client") || type == QLatin1String("renewal"))
        return QColor(0x3B, 0x82, 0xF6);
    if (type == QLatin1String("payment_failed"))
        return QColor(0xEF, 0x44, 0x44);
    return QColor(0x75, 0x75, 0x75);
}

// Takes 24 off the width and splits the rest in four: 1024 gives 250 for each card.
double DashboardTabController::statCardWidth(double availableWidth)
{
    return (availableWidth - 24) / 4;
}

QString DashboardTabController::revenueText(double revenue)
{
    // Halves round away from zero, so 1234.5 shows as $1235, with no grouping of the digits.
    const double rounded = std::round(revenue);
    // -0.4 rounds to a zero that must not show a sign.
    return QStringLiteral("$") + QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

// Reads the clock at the call, so a text kept past midnight has to be asked for again.
QString DashboardTabController::todayText()
{
    return DateFormat::longDate(QDateTime::currentDateTime());
}
