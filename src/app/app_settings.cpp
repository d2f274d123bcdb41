/*
 * Turns the build's compile-time macros into settings, and settings into a portal environment
 * backed by the keychain. The demo configuration starts from the production one and replaces the
 * portal origin, the Google endpoint and the vault service; timeouts, version and client id carry
 * over.
 */
#include "app_settings.h"

#include "keychain_secure_store.h"

PortalSettings productionSettings()
{
    PortalSettings settings;
    // The text macros must expand to string literals, as QStringLiteral requires, and the two
    // timeouts to whole milliseconds.
    settings.origin = QUrl(QStringLiteral(HALVANE_PORTAL_ORIGIN));
    settings.storefrontBaseDomain = QStringLiteral(HALVANE_STOREFRONT_BASE_DOMAIN);
    settings.requestTimeout = std::chrono::milliseconds(HALVANE_REQUEST_TIMEOUT_MS);
    settings.accountTimeout = std::chrono::milliseconds(HALVANE_ACCOUNT_TIMEOUT_MS);
    settings.version = QStringLiteral(HALVANE_VERSION);
    settings.googleClientId = QStringLiteral(HALVANE_GOOGLE_CLIENT_ID);
    settings.googleAuthEndpoint = QUrl(QStringLiteral(HALVANE_GOOGLE_AUTH_ENDPOINT));
    return settings;
}

AppConfig productionConfig()
{
    return {.portal = productionSettings()};
}

AppConfig demoConfig(quint16 port)
{
    AppConfig config = productionConfig();
    // Port 9000 gives a loopback origin ending in :9000, which the sign-in endpoint below extends
    // with its path.
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(port);
    config.portal.origin = QUrl(origin);
    config.portal.googleAuthEndpoint = QUrl(origin + QStringLiteral("/o/oauth2/v2/auth"));
    config.vaultService = QString::fromLatin1(kDemoVaultService);
    return config;
}

PortalEnvironmentPtr createPortalEnvironment(const AppConfig &config)
{
    auto vault = std::make_shared<KeychainSecureStore>(config.vaultService);
    return std::make_shared<PortalEnvironment>(config.portal, std::move(vault));
}
