#include "app_settings.h"

#include "keychain_secure_store.h"

PortalSettings productionSettings()
{
    PortalSettings settings;
    settings.origin = QUrl(QStringLiteral(HALVANE_PORTAL_ORIGIN));
    settings.storefrontBaseDomain = QStringLiteral(HALVANE_STOREFRONT_BASE_DOMAIN);
    settings.requestTimeout = std::chrono::milliseconds(HALVANE_REQUEST_TIMEOUT_MS);
    settings.accountTimeout = std::chrono::milliseconds(HALVANE_ACCOUNT_TIMEOUT_MS);
    settings.version = QStringLiteral(HALVANE_VERSION);
    return settings;
}

PortalEnvironmentPtr createPortalEnvironment()
{
    auto vault = std::make_shared<KeychainSecureStore>(QString::fromLatin1(kVaultService));
    return std::make_shared<PortalEnvironment>(productionSettings(), std::move(vault));
}
