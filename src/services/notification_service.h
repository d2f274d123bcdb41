#pragma once

// What a notification's type means to the home screen: the tab a toast click
// opens, and the type code a toast carries back to the click handler.

#include "record_enums.h"

#include <QString>

#include <optional>

class NotificationService
{
public:
    // The home screen's tab for this type code (0 dashboard, 1 clients,
    // 3 wallet), or nothing for an activated service and for any other text.
    [[nodiscard]] static std::optional<int> getTabForNotificationType(const QString &typeCode);
    // The portal's code of this type ("storefront_sale", "low_balance", ...).
    [[nodiscard]] static QString typeCode(NotificationType type);
};
