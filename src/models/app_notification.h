/*
 * A read-only value whose fields are set at construction, usually through fromJson(), and read by
 * QML through its properties. It has no setters, so a changed state such as "read" takes a new
 * object.
 */
#pragma once

// A notification the portal sends to the reseller.

#include "clock.h"
#include "json_coercion.h"
#include "record_enums.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class AppNotification
{
    // A gadget rather than a QObject, so notifications can be copied and compared as plain values.
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(RecordEnums::NotificationType type READ type CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QDateTime timestamp READ timestamp CONSTANT)
    Q_PROPERTY(bool isRead READ isRead CONSTANT)

public:
    AppNotification() = default;
    AppNotification(qint64 id, NotificationType type, QString title, QString message, QDateTime timestamp,
                    bool isRead);

    [[nodiscard]] static AppNotification fromJson(const Json &json, const Clock &clock = systemClock());
    // Takes a pointer so that null can stand for a missing type, which gives Announcement.
    [[nodiscard]] static NotificationType parseType(const Json *value);

    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] NotificationType type() const { return m_type; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] QDateTime timestamp() const { return m_timestamp; }
    [[nodiscard]] bool isRead() const { return m_isRead; }

    // Compares every field, so two notifications with the same id but different read flags are
    // unequal.
    friend bool operator==(const AppNotification &, const AppNotification &) = default;

private:
    qint64 m_id = 0;
    NotificationType m_type = NotificationType::Announcement;
    QString m_title;
    QString m_message;
    QDateTime m_timestamp;
    bool m_isRead = false;
};
