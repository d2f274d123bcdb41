/*
 * Reads the store settings from JSON and works out the store's address from whichever address
 * fields are present. parse settles the subdomain, custom domain and storefront URL once; storeUrl
 * and fullStoreUrl then choose among them on each call, in the same order of preference.
 */
#include "store_settings.h"

namespace {

QString withoutSchemes(QString text)
{
    return text.remove(QStringLiteral("https://")).remove(QStringLiteral("http://"));
}

} // namespace

StoreSettings StoreSettings::parse(const Json &json, const QString &storefrontBaseDomain)
{
    requireObject(json, "the store settings");
    StoreSettings s;
    // Set first because the address steps below compare against it through a reference.
    s.m_storefrontSuffix = QLatin1Char('.') + storefrontBaseDomain;
    s.m_storefrontActive = toBoolLenient(firstOf(json, {"storefront_active", "storefront_enabled"}));
    s.m_supportChat = toBoolLenient(firstOf(json, {"support_chat", "support_chat_enabled", "chat_enabled"}));
    s.m_profitMargin = toInt(firstOf(json, {"profit_margin", "margin"}));
    s.m_currency = textField(json, {"currency", "currency_code"}, QStringLiteral("USD"));
    s.m_storeName = textField(json, {"portal_name", "store_name"});
    s.m_subdomain = textField(json, {"subdomain"});
    // Leaves the optional unset when the key isn't found, so "not given" stays distinct from an
    // empty text.
    if (valueOf(json, "custom_domain") != nullptr)
        s.m_customDomain = textField(json, {"custom_domain"});
    s.m_stripeConnected = toBoolLenient(valueOf(json, "stripe_connected"));
    const QString rawStoreUrl = textField(json, {"store_url", "storefront_url", "live_storefront_url"});

    const QString &suffix = s.m_storefrontSuffix;
    // A given subdomain wins over one derived from the URL. Otherwise a host of "acme" plus the
    // suffix yields the subdomain "acme", and a host that doesn't end in the suffix becomes the
    // custom domain, replacing one read above.
    if (s.m_subdomain.isEmpty() && !rawStoreUrl.isEmpty()) {
        const QString host = withoutSchemes(rawStoreUrl).remove(QLatin1Char('/'));
        if (host.endsWith(suffix))
            s.m_subdomain = QString(host).remove(suffix);
        else if (!host.isEmpty())
            s.m_customDomain = host;
    }
    // The subdomain field may hold the full host, even with a scheme; this cuts it down to the
    // bare label, since storeUrl appends the suffix again.
    if (s.m_subdomain.contains(suffix))
        s.m_subdomain = withoutSchemes(s.m_subdomain.remove(suffix));
    if (!rawStoreUrl.isEmpty())
        s.m_storefrontUrl = rawStoreUrl;
    return s;
}

QString StoreSettings::storeUrl() const
{
    if (m_storefrontUrl && !m_storefrontUrl->isEmpty()) {
        QString url = withoutSchemes(*m_storefrontUrl);
        if (url.endsWith(QLatin1Char('/')))
            url.chop(1);
        return url;
    }
    if (m_customDomain && !m_customDomain->isEmpty())
        return *m_customDomain;
    if (!m_subdomain.isEmpty())
        return m_subdomain + m_storefrontSuffix;
    return {};
}

QString StoreSettings::fullStoreUrl() const
{
    if (m_storefrontUrl && !m_storefrontUrl->isEmpty()) {
        // Uses the raw URL rather than storeUrl(), so an existing http scheme and a trailing slash
        // are kept.
        return m_storefrontUrl->startsWith(QLatin1String("http")) ? *m_storefrontUrl
                                                                   : QStringLiteral("https://") + *m_storefrontUrl;
    }
    const QString url = storeUrl();
    return url.isEmpty() ? QString() : QStringLiteral("https://") + url;
}

StoreSettings StoreSettings::copyWith(qint64 profitMargin) const
{
    StoreSettings copy = *this;
    copy.m_profitMargin = profitMargin;
    return copy;
}
