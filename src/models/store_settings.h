/*
 * Carries a store's settings as a value that QML reads through constant properties. parse builds
 * it from JSON, and copyWith gives a changed copy instead of altering the object in place. The
 * addresses come from three stored parts and a suffix, combined anew whenever storeUrl or
 * fullStoreUrl is read.
 */
#pragma once

// The storefront's configuration: switches, margin, currency and addresses.

#include "json_coercion.h"

#include <QObject>
#include <QString>

#include <optional>

// As a gadget it has no change signals, so whoever holds it must announce a replacement for
// bindings to update.
class StoreSettings
{
    Q_GADGET
    Q_PROPERTY(bool storefrontActive READ storefrontActive CONSTANT)
    Q_PROPERTY(bool supportChat READ supportChat CONSTANT)
    Q_PROPERTY(qint64 profitMargin READ profitMargin CONSTANT)
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(QString storeName READ storeName CONSTANT)
    Q_PROPERTY(QString subdomain READ subdomain CONSTANT)
    Q_PROPERTY(QString customDomain READ customDomainText CONSTANT)
    Q_PROPERTY(bool stripeConnected READ stripeConnected CONSTANT)
    Q_PROPERTY(QString storefrontUrl READ storefrontUrlText CONSTANT)
    Q_PROPERTY(QString storeUrl READ storeUrl CONSTANT)
    Q_PROPERTY(bool hasStoreUrl READ hasStoreUrl CONSTANT)
    Q_PROPERTY(QString fullStoreUrl READ fullStoreUrl CONSTANT)

public:
    // Leaves the suffix empty; parse is what fills it in, and storeUrl needs it to turn a
    // subdomain into a host.
    StoreSettings() = default;

    // Reads the settings object; storefrontBaseDomain is the domain under
    // which every store's subdomain lives.
    [[nodiscard]] static StoreSettings parse(const Json &json, const QString &storefrontBaseDomain);

    [[nodiscard]] bool storefrontActive() const { return m_storefrontActive; }
    [[nodiscard]] bool supportChat() const { return m_supportChat; }
    [[nodiscard]] qint64 profitMargin() const { return m_profitMargin; }
    [[nodiscard]] QString currency() const { return m_currency; }
    [[nodiscard]] QString storeName() const { return m_storeName; }
    [[nodiscard]] QString subdomain() const { return m_subdomain; }
    [[nodiscard]] std::optional<QString> customDomain() const { return m_customDomain; }
    [[nodiscard]] bool stripeConnected() const { return m_stripeConnected; }
    [[nodiscard]] std::optional<QString> storefrontUrl() const { return m_storefrontUrl; }
    // "." followed by the storefront base domain.
    [[nodiscard]] QString storefrontSuffix() const { return m_storefrontSuffix; }

    // The store's address without scheme, or empty when it has none.
    [[nodiscard]] QString storeUrl() const;
    // Builds the whole address just to test it, so it agrees with storeUrl by construction.
    [[nodiscard]] bool hasStoreUrl() const { return !storeUrl().isEmpty(); }
    // The address to open in the browser, or empty.
    [[nodiscard]] QString fullStoreUrl() const;

    // Replaces the margin and keeps every other field; the value is taken as given, without a
    // range check.
    [[nodiscard]] StoreSettings copyWith(qint64 profitMargin) const;

    // Includes the suffix and the optionals: an unset custom domain differs from an empty one,
    // although QML sees empty text for both.
    friend bool operator==(const StoreSettings &, const StoreSettings &) = default;

private:
    // Flattens the optional for the QML property; C++ callers use customDomain() when they need to
    // tell unset from empty.
    [[nodiscard]] QString customDomainText() const { return m_customDomain.value_or(QString()); }
    [[nodiscard]] QString storefrontUrlText() const { return m_storefrontUrl.value_or(QString()); }

    bool m_storefrontActive = false;
    bool m_supportChat = false;
    qint64 m_profitMargin = 0;
    QString m_currency = QStringLiteral("USD");
    QString m_storeName;
    QString m_subdomain;
    std::optional<QString> m_customDomain;
    bool m_stripeConnected = false;
    std::optional<QString> m_storefrontUrl;
    QString m_storefrontSuffix;
};
