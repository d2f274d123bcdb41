/*
 * Holds the text of two address fields and saves each through its own coroutine and its own
 * CardAction, so both saves can run side by side while one busyChanged signal serves both. The
 * public save methods clean the text and check m_app and the busy state, and the coroutines rely
 * on those checks. An accepted save refreshes the store settings and shows a message. The setters,
 * the first fill and the preview all report through fieldsChanged.
 */
#include "domain_settings_card_controller.h"

#include "api_service.h"
#include "app_context.h"
#include "clipboard_copy.h"
#include "store_links.h"
#include "store_settings_notifier.h"

DomainSettingsCardController::DomainSettingsCardController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    connect(&m_subdomainSave, &CardAction::busyChanged, this, &DomainSettingsCardController::busyChanged);
    connect(&m_customDomainSave, &CardAction::busyChanged, this, &DomainSettingsCardController::busyChanged);
}

void DomainSettingsCardController::setSubdomainField(const QString &text)
{
    // Equal text emits nothing, so a field bound in both directions does not signal back and
    // forth.
    if (text == m_subdomain)
        return;
    m_subdomain = text;
    emit fieldsChanged();
}

void DomainSettingsCardController::setCustomDomainField(const QString &text)
{
    if (text == m_customDomain)
        return;
    m_customDomain = text;
    emit fieldsChanged();
}

QString DomainSettingsCardController::subdomainPreview() const
{
    return (m_subdomain.isEmpty() ? QStringLiteral("mystore") : m_subdomain)
        + (m_app ? m_app->storefrontSuffix() : QString());
}

QString DomainSettingsCardController::subdomainFill(const StoreSettings &settings)
{
    const QString address = settings.storeUrl();
    const QString suffix = settings.storefrontSuffix();
    // An empty suffix has to be ruled out first: endsWith() is true for it, and the whole address
    // would pass as the label. With the address acme.shop and the suffix .shop, five characters
    // are cut and acme remains.
    if (!suffix.isEmpty() && address.endsWith(suffix))
        return address.chopped(suffix.size());
    return settings.subdomain();
}

void DomainSettingsCardController::initFromSettings(const QVariant &value)
{
    if (m_fieldsFilled || !value.canConvert<StoreSettings>() || !value.isValid())
        return;
    const auto settings = value.value<StoreSettings>();
    // Set even when the record holds neither value, so a later record cannot overwrite what has
    // been typed since.
    m_fieldsFilled = true;
    const QString subdomain = subdomainFill(settings);
    // An empty value in the record leaves the field's present text alone.
    if (!subdomain.isEmpty())
        m_subdomain = subdomain;
    if (const QString custom = settings.customDomain().value_or(QString()); !custom.isEmpty())
        m_customDomain = custom;
    emit fieldsChanged();
}

void DomainSettingsCardController::saveSubdomain()
{
    // Only the value sent is trimmed and lower-cased; the field keeps its text. Spaces alone
    // become empty and are not sent.
    const QString subdomain = m_subdomain.trimmed().toLower();
    if (subdomain.isEmpty() || !m_app || m_subdomainSave.busy())
        return;
    static_cast<void>(runSaveSubdomain(subdomain));
}

QCoro::Task<> DomainSettingsCardController::runSaveSubdomain(QString subdomain)
{
    const ApiService api(m_app->environment());
    QCoro::Task<Json> request = api.updateSubdomain(subdomain);
    const bool saved = (co_await m_subdomainSave.run(std::move(request))).has_value();
    if (!saved || !m_app)
        co_return;
    static_cast<void>(m_app->stores()->storeSettings()->refresh());
    m_app->messages()->showSuccess(QStringLiteral("Subdomain updated"));
}

void DomainSettingsCardController::saveCustomDomain()
{
    if (!m_app || m_customDomainSave.busy())
        return;
    // Empty text is let through here, unlike for the subdomain, because it is the way to remove
    // the custom domain.
    static_cast<void>(runSaveCustomDomain(m_customDomain.trimmed()));
}

QCoro::Task<> DomainSettingsCardController::runSaveCustomDomain(QString domain)
{
    const ApiService api(m_app->environment());
    QCoro::Task<Json> request = api.updateCustomDomain(domain);
    const std::optional<Json> answer = co_await m_customDomainSave.run(std::move(request));
    if (!answer || !m_app)
        co_return;
    const Json *target = answer->is_object() ? valueOf(*answer, "cname_target") : nullptr;
    // An answer without a string under cname_target clears the earlier target, so the old record
    // does not stay on show after the domain was changed or removed.
    m_dnsTarget = target && target->is_string() ? QString::fromStdString(target->get<std::string>()) : QString();
    emit dnsTargetChanged();
    static_cast<void>(m_app->stores()->storeSettings()->refresh());
    m_app->messages()->showSuccess(domain.isEmpty() ? QStringLiteral("Custom domain removed")
                                                    : QStringLiteral("Custom domain set"));
}

void DomainSettingsCardController::openStoreUrl(const QString &fullStoreUrl)
{
    StoreLinks::open(m_app, StoreLinks::withScheme(fullStoreUrl));
}

void DomainSettingsCardController::copyStoreUrl(const QString &fullStoreUrl)
{
    ClipboardCopy::copy(m_app, fullStoreUrl, QStringLiteral("URL copied"));
}

void DomainSettingsCardController::copyDnsTarget()
{
    ClipboardCopy::copy(m_app, m_dnsTarget, QStringLiteral("CNAME target copied"));
}
