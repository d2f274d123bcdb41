#pragma once

// The domain card: the subdomain and custom-domain fields (filled once from
// the first store record), their saves, and the CNAME record a new custom
// domain needs. After a change the store settings refresh so the addresses
// follow.

#include "card_action.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;
class StoreSettings;

class DomainSettingsCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subdomainField READ subdomainField WRITE setSubdomainField NOTIFY fieldsChanged)
    Q_PROPERTY(QString customDomainField READ customDomainField WRITE setCustomDomainField NOTIFY fieldsChanged)
    Q_PROPERTY(bool fieldsFilled READ fieldsFilled NOTIFY fieldsChanged)
    Q_PROPERTY(bool savingSubdomain READ savingSubdomain NOTIFY busyChanged)
    Q_PROPERTY(bool savingCustomDomain READ savingCustomDomain NOTIFY busyChanged)
    Q_PROPERTY(QString dnsTarget READ dnsTarget NOTIFY dnsTargetChanged)
    Q_PROPERTY(QString dnsHost READ dnsHost NOTIFY fieldsChanged)
    Q_PROPERTY(QString subdomainPreview READ subdomainPreview NOTIFY fieldsChanged)

public:
    explicit DomainSettingsCardController(QObject *parent = nullptr);

    [[nodiscard]] QString subdomainField() const { return m_subdomain; }
    void setSubdomainField(const QString &text);
    [[nodiscard]] QString customDomainField() const { return m_customDomain; }
    void setCustomDomainField(const QString &text);
    [[nodiscard]] bool fieldsFilled() const { return m_fieldsFilled; }
    [[nodiscard]] bool savingSubdomain() const { return m_subdomainSave.busy(); }
    [[nodiscard]] bool savingCustomDomain() const { return m_customDomainSave.busy(); }
    [[nodiscard]] QString dnsTarget() const { return m_dnsTarget; }
    // The custom domain's first label, or the whole text without a dot.
    [[nodiscard]] QString dnsHost() const { return m_customDomain.section(QLatin1Char('.'), 0, 0); }
    // The subdomain (or "mystore") followed by the storefront suffix.
    [[nodiscard]] QString subdomainPreview() const;

    // The subdomain the field starts with: the store address's label under
    // the storefront domain, else the record's subdomain.
    [[nodiscard]] static QString subdomainFill(const StoreSettings &settings);
    // Acts once, at the first call with a record.
    Q_INVOKABLE void initFromSettings(const QVariant &settings);
    Q_INVOKABLE void saveSubdomain();
    Q_INVOKABLE void saveCustomDomain();
    Q_INVOKABLE void openStoreUrl(const QString &fullStoreUrl);
    Q_INVOKABLE void copyStoreUrl(const QString &fullStoreUrl);
    Q_INVOKABLE void copyDnsTarget();

signals:
    void fieldsChanged();
    void busyChanged();
    void dnsTargetChanged();

private:
    QCoro::Task<> runSaveSubdomain(QString subdomain);
    QCoro::Task<> runSaveCustomDomain(QString domain);

    QPointer<AppContext> m_app;
    QString m_subdomain;
    QString m_customDomain;
    bool m_fieldsFilled = false;
    // Only the portal's own refusals are shown; network and time-out failures end silently.
    CardAction m_subdomainSave{this, CardAction::Report::PortalOnly};
    CardAction m_customDomainSave{this, CardAction::Report::PortalOnly};
    QString m_dnsTarget;
};
