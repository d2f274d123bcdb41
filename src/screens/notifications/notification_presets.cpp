/*
 * Maps a notification's type to an icon name and theme colour, and turns counts and times into
 * short texts. The functions keep no state, and the current time is passed in by the caller.
 */
#include "notification_presets.h"

#include "app_theme.h"
#include "date_format.h"

NotificationPreset notificationPreset(NotificationType type)
{
    switch (type) {
    case NotificationType::StorefrontSale:
        return {QStringLiteral("storefront"), AppTheme::successGreen()};
    case NotificationType::NewClient:
        return {QStringLiteral("person_add"), AppTheme::infoBlue()};
    case NotificationType::ServiceActivated:
        return {QStringLiteral("check_circle"), AppTheme::infoBlue()};
    case NotificationType::PaymentFailed:
        return {QStringLiteral("error"), AppTheme::errorRed()};
    case NotificationType::LowBalance:
        return {QStringLiteral("wallet"), AppTheme::warningOrange()};
    case NotificationType::Renewal:
        return {QStringLiteral("sync"), AppTheme::infoBlue()};
    case NotificationType::Announcement:
        return {QStringLiteral("campaign"), AppTheme::accent()};
    }
    // The switch has no default, so compilers can warn about an enumerator left out. A value
    // outside the enumeration must not get here: reaching this line is undefined behaviour.
    Q_UNREACHABLE();
    return {};
}

QString unreadBadgeText(int count)
{
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

QString relativeTime(const QDateTime &when, const QDateTime &now)
{
    // A portal clock a little ahead of ours reads as just now, never as a
    // negative age.
    const qint64 minutes = std::max<qint64>(0, when.secsTo(now) / 60);
    // Whole minutes, rounded down: 59 seconds read "0m ago" and 3599 seconds "59m ago". An invalid
    // time also gives 0, as secsTo() then returns 0.
    if (minutes < 60)
        return QStringLiteral("%1m ago").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QStringLiteral("%1h ago").arg(hours);
    return DateFormat::dayAndTime(when);
}
