/*
 * Turns the portal's JSON into a notification, accepting several key names for most fields. The
 * type is matched loosely by parts of its text, and anything unrecognised becomes an Announcement.
 */
#include "app_notification.h"

AppNotification::AppNotification(qint64 id, NotificationType type, QString title, QString message,
                                 QDateTime timestamp, bool isRead)
    : m_id(id)
    , m_type(type)
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_timestamp(std::move(timestamp))
    , m_isRead(isRead)
{
}

AppNotification AppNotification::fromJson(const Json &json, const Clock &clock)
{
    requireObject(json, "a notification");
    return {
        toInt(firstOf(json, {"id", "notification_id"})),
        parseType(valueOf(json, "type")),
        textField(json, {"title"}),
        textField(json, {"message", "body"}),
        parseDate(firstOf(json, {"timestamp", "created_at", "date"}), clock),
        toBool(firstOf(json, {"is_read", "read"})),
    };
}

NotificationType AppNotification::parseType(const Json *value)
{
    if (value == nullptr)
        return NotificationType::Announcement;
    // Case and hyphens are evened out first: "Payment-Failed" becomes "payment_failed", which
    // contains "failed" and gives PaymentFailed.
    const QString type = textForm(*value).toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
    // The order of these tests decides when a text fits several: "sale_failed" is a StorefrontSale
    // because "sale" is looked for before "failed".
    if (type.contains(QLatin1String("sale")))
        return NotificationType::StorefrontSale;
    // "new_client" may stand anywhere in the text, while "client_signup" has to be the whole of
    // it.
    if (type.contains(QLatin1String("new_client")) || type == QLatin1String("client_signup"))
        return NotificationType::NewClient;
    if (type.contains(QLatin1String("activated")))
        return NotificationType::ServiceActivated;
    if (type.contains(QLatin1String("failed")))
        return NotificationType::PaymentFailed;
    if (type.contains(QLatin1String("balance")))
        return NotificationType::LowBalance;
    if (type.contains(QLatin1String("renewal")) || type == QLatin1String("renew"))
        return NotificationType::Renewal;
    return NotificationType::Announcement;
}
