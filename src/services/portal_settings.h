#pragma once

// Where the portal lives and how long its requests may take. Production
// values are compiled in (app_settings); tests pass their own.

#include <QString>
#include <QUrl>

#include <chrono>

struct PortalSettings
{
    // Scheme and host (and port), without a path.
    QUrl origin;
    // Every storefront's subdomain lives under this domain.
    QString storefrontBaseDomain;
    std::chrono::milliseconds requestTimeout{20'000};
    std::chrono::milliseconds accountTimeout{15'000};
    QString version = QStringLiteral("1.0.0");
    // Google sign-in through the system browser: the OAuth client and the
    // authorisation endpoint the browser is sent to.
    QString googleClientId;
    QUrl googleAuthEndpoint;

    // The one portal address the program posts to.
    [[nodiscard]] QUrl endpoint() const;
    // "." followed by the storefront base domain.
    [[nodiscard]] QString storefrontSuffix() const { return QLatin1Char('.') + storefrontBaseDomain; }

    // True for an https origin, or an http one on a loopback host.
    [[nodiscard]] static bool isAcceptableOrigin(const QUrl &origin);
};
