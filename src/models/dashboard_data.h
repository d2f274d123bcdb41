#pragma once

// The store's figures and recent activity shown on the dashboard.

#include "clock.h"
#include "json_coercion.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>

// One entry of the dashboard's recent activity.
class ActivityEvent
{
    Q_GADGET
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QDateTime timestamp READ timestamp CONSTANT)

public:
    ActivityEvent() = default;
    ActivityEvent(QString type, QString description, QDateTime timestamp);

    [[nodiscard]] static ActivityEvent fromJson(const Json &json, const Clock &clock = systemClock());

    // An activity code, interpreted by the dashboard.
    [[nodiscard]] QString type() const { return m_type; }
    [[nodiscard]] QString description() const { return m_description; }
    [[nodiscard]] QDateTime timestamp() const { return m_timestamp; }

    friend bool operator==(const ActivityEvent &, const ActivityEvent &) = default;

private:
    QString m_type;
    QString m_description;
    QDateTime m_timestamp;
};

class DashboardData
{
    Q_GADGET
    Q_PROPERTY(QString userName READ userName CONSTANT)
    Q_PROPERTY(double balance READ balance CONSTANT)
    Q_PROPERTY(qint64 activeClients READ activeClients CONSTANT)
    Q_PROPERTY(qint64 activeServices READ activeServices CONSTANT)
    Q_PROPERTY(qint64 monthSales READ monthSales CONSTANT)
    Q_PROPERTY(double monthRevenue READ monthRevenue CONSTANT)
    Q_PROPERTY(QVariantList recentActivity READ recentActivityVariants CONSTANT)

public:
    DashboardData() = default;

    // The stored name and e-mail address are the last links of the name chain.
    [[nodiscard]] static DashboardData fromJson(const Json &data, const std::optional<QString> &storedName,
                                                const std::optional<QString> &storedEmail,
                                                const Clock &clock = systemClock());
    // The display name: the portal's user name, other name keys, the stored
    // name, then a name made from the stored e-mail address.
    [[nodiscard]] static QString nameChain(const Json &data, const std::optional<QString> &storedName,
                                           const std::optional<QString> &storedEmail);

    [[nodiscard]] QString userName() const { return m_userName; }
    [[nodiscard]] double balance() const { return m_balance; }
    [[nodiscard]] qint64 activeClients() const { return m_activeClients; }
    [[nodiscard]] qint64 activeServices() const { return m_activeServices; }
    [[nodiscard]] qint64 monthSales() const { return m_monthSales; }
    [[nodiscard]] double monthRevenue() const { return m_monthRevenue; }
    [[nodiscard]] const QList<ActivityEvent> &recentActivity() const { return m_recentActivity; }
    [[nodiscard]] QVariantList recentActivityVariants() const;

    friend bool operator==(const DashboardData &, const DashboardData &) = default;

private:
    QString m_userName;
    double m_balance = 0;
    qint64 m_activeClients = 0;
    qint64 m_activeServices = 0;
    qint64 m_monthSales = 0;
    double m_monthRevenue = 0;
    QList<ActivityEvent> m_recentActivity;
};
