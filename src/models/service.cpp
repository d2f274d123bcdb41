/*
 * Reads one service from JSON, sorts its free-form status into four states and turns type codes
 * into display names. Missing values are filled in, so an empty object gives an active monthly
 * service with no cost, due at the clock's current time. A non-object, a text field of the wrong
 * kind or an integer date out of range throws. The record keeps the raw type code; typeName is a
 * separate step for whoever displays it.
 */
#include "service.h"

#include "word_case.h"

#include <QHash>
#include <QStringList>

Service::Service(QString serviceType, QString billingCycle, QDateTime nextBillingDate, double wholesaleCost,
                 ServiceStatus status)
    : m_serviceType(std::move(serviceType))
    , m_billingCycle(std::move(billingCycle))
    , m_nextBillingDate(std::move(nextBillingDate))
    , m_wholesaleCost(wholesaleCost)
    , m_status(status)
{
}

Service Service::fromJson(const Json &json, const Clock &clock)
{
    requireObject(json, "a service");
    return {
        textField(json, {"service_type", "type", "product_type"}),
        textField(json, {"billing_cycle", "cycle"}, QStringLiteral("Monthly")),
        parseDate(firstOf(json, {"next_billing_date", "next_due"}), clock),
        toDouble(firstOf(json, {"wholesale_cost", "cost", "price"})),
        parseStatus(valueOf(json, "status")),
    };
}

ServiceStatus Service::parseStatus(const Json *value)
{
    if (value == nullptr)
        return ServiceStatus::Active;
    // textForm lets a status of any JSON kind through without throwing. Case and separators are
    // then removed, so "On-Hold" and "on_hold" both become "onhold".
    QString status = textForm(*value).toLower();
    status.remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (status == QLatin1String("active"))
        return ServiceStatus::Active;
    if (status == QLatin1String("suspended"))
        return ServiceStatus::Suspended;
    // Matched by part of the word, so "installing" and "pending_install" both land here.
    if (status.contains(QLatin1String("install")))
        return ServiceStatus::Installing;
    if (status.contains(QLatin1String("hold")))
        return ServiceStatus::OnHold;
    // Text that matches nothing is treated like a missing status.
    return ServiceStatus::Active;
}

// The lookup is case-sensitive, and the table is built once, on the first call.
QString Service::typeName(const QString &code)
{
    static const QHash<QString, QString> kNames = {
        {QStringLiteral("website_builder"), QStringLiteral("Website Builder")},
        {QStringLiteral("vpn"), QStringLiteral("VPN")},
        {QStringLiteral("crm"), QStringLiteral("CRM")},
        {QStringLiteral("ai_business_tools"), QStringLiteral("AI Business Tools")},
        {QStringLiteral("web_hosting"), QStringLiteral("Web Hosting")},
        {QStringLiteral("docsign"), QStringLiteral("DocSign")},
        {QStringLiteral("appointments"), QStringLiteral("Appointments")},
        {QStringLiteral("cloud_storage"), QStringLiteral("Cloud Storage")},
        {QStringLiteral("business_phone"), QStringLiteral("Business Phone")},
        {QStringLiteral("invoice_ai"), QStringLiteral("Invoice AI")},
        {QStringLiteral("social_media_automation"), QStringLiteral("Social Media Automation")},
        {QStringLiteral("wp_plugin_installer"), QStringLiteral("WP Plugin Installer")},
    };
    if (const auto it = kNames.constFind(code); it != kNames.constEnd())
        return *it;
    // replace edits in place, hence the copy of the const code. An unlisted "mail_archive" reaches
    // capitalizeWords as "mail archive".
    return capitalizeWords(QString(code).replace(QLatin1Char('_'), QLatin1Char(' ')));
}
