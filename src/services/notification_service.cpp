/*
 * Maps a notification type to its text code, and such a code to a home screen tab. The two tables
 * must use the same spelling, since codes are compared exactly, case included.
 */
#include "notification_service.h"

namespace {
// Zero is a real tab, so a caller must ask whether the optional holds a value, not whether the
// number is nonzero.
constexpr int kDashboardTab = 0;
constexpr int kClientsTab = 1;
constexpr int kWalletTab = 3;
} // namespace

std::optional<int> NotificationService::getTabForNotificationType(const QString &typeCode)
{
    if (typeCode == QLatin1String("storefront_sale") || typeCode == QLatin1String("new_client"))
        return kClientsTab;
    if (typeCode == QLatin1String("payment_failed") || typeCode == QLatin1String("low_balance")
        || typeCode == QLatin1String("renewal"))
        return kWalletTab;
    if (typeCode == QLatin1String("announcement"))
        return kDashboardTab;
    return std::nullopt;
}

QString NotificationService::typeCode(NotificationType type)
{
    switch (type) {
    case NotificationType::StorefrontSale:
        return QStringLiteral("storefront_sale");
    case NotificationType::NewClient:
        return QStringLiteral("new_client");
    case NotificationType::ServiceActivated:
        return QStringLiteral("service_activated");
    case NotificationType::PaymentFailed:
        return QStringLiteral("payment_failed");
    case NotificationType::LowBalance:
        return QStringLiteral("low_balance");
    case NotificationType::Renewal:
        return QStringLiteral("renewal");
    case NotificationType::Announcement:
        // Leaves the switch for the final return, which also gives a value outside the enumerators
        // the announcement code.
        break;
    }
    return QStringLiteral("announcement");
}
