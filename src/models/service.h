/*
 * Holds one bought service as a plain value that QML reads through constant properties. The static
 * fromJson and parseStatus are the ways in from JSON, and the getters return copies of the stored
 * fields. There are no setters, so an update means replacing the whole object.
 */
#pragma once

// A service that a client bought.

#include "clock.h"
#include "json_coercion.h"
#include "record_enums.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class Service
{
    Q_GADGET
    Q_PROPERTY(QString serviceType READ serviceType CONSTANT)
    Q_PROPERTY(QString serviceTypeName READ serviceTypeName CONSTANT)
    Q_PROPERTY(QString billingCycle READ billingCycle CONSTANT)
    Q_PROPERTY(QDateTime nextBillingDate READ nextBillingDate CONSTANT)
    Q_PROPERTY(double wholesaleCost READ wholesaleCost CONSTANT)
    Q_PROPERTY(RecordEnums::ServiceStatus status READ status CONSTANT)

public:
    Service() = default;
    Service(QString serviceType, QString billingCycle, QDateTime nextBillingDate, double wholesaleCost,
            ServiceStatus status);

    [[nodiscard]] static Service fromJson(const Json &json, const Clock &clock = systemClock());
    [[nodiscard]] static ServiceStatus parseStatus(const Json *value);
    // The display name of a type code such as "web_hosting".
    [[nodiscard]] static QString typeName(const QString &code);

    [[nodiscard]] QString serviceType() const { return m_serviceType; }
    // Worked out from the stored code on each read, so the name can't drift from serviceType.
    [[nodiscard]] QString serviceTypeName() const { return typeName(m_serviceType); }
    [[nodiscard]] QString billingCycle() const { return m_billingCycle; }
    [[nodiscard]] QDateTime nextBillingDate() const { return m_nextBillingDate; }
    [[nodiscard]] double wholesaleCost() const { return m_wholesaleCost; }
    [[nodiscard]] ServiceStatus status() const { return m_status; }

    // Compares member by member; wholesaleCost must match exactly, with no tolerance.
    friend bool operator==(const Service &, const Service &) = default;

private:
    QString m_serviceType;
    QString m_billingCycle = QStringLiteral("Monthly");
    // Invalid in a default-built service, so test isValid() before formatting it.
    QDateTime m_nextBillingDate;
    double m_wholesaleCost = 0;
    ServiceStatus m_status = ServiceStatus::Active;
};
