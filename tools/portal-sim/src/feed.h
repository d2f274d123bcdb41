#pragma once

// The reseller's two feeds: notifications (the bell and desktop toasts) and
// the dashboard's recent activity.

#include <array>
#include <cstdint>
#include <string_view>

class Database;

// Every notification type the client tells apart, in the order the life
// generator cycles through them.
inline constexpr std::array<std::string_view, 7> kNotificationTypes = {
    "storefront_sale",
    "new_client",
    "service_activated",
    "payment_failed",
    "low_balance",
    "renewal",
    "announcement",
};

std::int64_t addNotification(Database &db, std::int64_t accountId, std::string_view type, std::string_view title,
    std::string_view message, std::int64_t createdAt, bool isRead = false);
void addActivity(
    Database &db, std::int64_t accountId, std::string_view type, std::string_view description, std::int64_t createdAt);
