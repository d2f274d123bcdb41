/*
 * Holds one client as a plain value whose properties Qt's meta-object system can read without it
 * being a QObject. It is filled through a constructor or a static reader and has no setters, which
 * fits the CONSTANT properties.
 */
#pragma once

// A client of the reseller, as listed and shown in detail.

#include "clock.h"
#include "json_coercion.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class Client
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(qint64 activeServicesCount READ activeServicesCount CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)

public:
    // Leaves the date invalid, whereas the readers put the clock's time where no date can be read.
    Client() = default;
    Client(qint64 id, QString name, QString email, qint64 activeServicesCount, QDateTime createdAt);

    [[nodiscard]] static Client fromJson(const Json &json, const Clock &clock = systemClock());
    // From an object's members, however they were gathered.
    [[nodiscard]] static Client fromFields(const Fields &fields, const Clock &clock = systemClock());

    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString email() const { return m_email; }
    [[nodiscard]] qint64 activeServicesCount() const { return m_activeServicesCount; }
    [[nodiscard]] QDateTime createdAt() const { return m_createdAt; }

    // Compares all five fields, so two reads of the same JSON without a creation date can differ
    // by the clock alone.
    friend bool operator==(const Client &, const Client &) = default;

private:
    qint64 m_id = 0;
    QString m_name;
    QString m_email;
    qint64 m_activeServicesCount = 0;
    QDateTime m_createdAt;
};
