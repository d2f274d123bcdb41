#pragma once

// How the bell, the sheet and its tiles draw a notification: the icon and
// colour of each type, the badge's count and the relative time.

#include "record_enums.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

struct NotificationPreset
{
    Q_GADGET
    Q_PROPERTY(QString glyph MEMBER glyph CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    QString glyph;
    QColor color;

    bool operator==(const NotificationPreset &) const = default;
};

[[nodiscard]] NotificationPreset notificationPreset(NotificationType type);
// The count in full up to 99, then "99+".
[[nodiscard]] QString unreadBadgeText(int count);
// "5m ago" below an hour, "3h ago" below a day, then "MMM d, h:mm a".
[[nodiscard]] QString relativeTime(const QDateTime &when, const QDateTime &now);

class NotificationPresets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] NotificationPreset forType(RecordEnums::NotificationType type) const
    {
        return notificationPreset(type);
    }
    Q_INVOKABLE [[nodiscard]] QString badgeText(int count) const { return unreadBadgeText(count); }
    Q_INVOKABLE [[nodiscard]] QString formatTimestamp(const QDateTime &when) const
    {
        return relativeTime(when, QDateTime::currentDateTime());
    }
};
