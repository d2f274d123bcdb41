#pragma once

// What every AuthService and ApiService shares: the settings, the vault, the
// network access and the one session-expired callback slot.

#include "portal_settings.h"
#include "secure_store.h"

#include <QNetworkAccessManager>

#include <functional>
#include <memory>

class PortalEnvironment
{
public:
    PortalEnvironment(PortalSettings settings, std::shared_ptr<SecureStore> secureStore);
    ~PortalEnvironment();
    PortalEnvironment(const PortalEnvironment &) = delete;
    PortalEnvironment &operator=(const PortalEnvironment &) = delete;

    [[nodiscard]] const PortalSettings &settings() const { return m_settings; }
    [[nodiscard]] SecureStore &secureStore() const { return *m_secureStore; }
    // Made at the first request: the program's start does not wait for it.
    [[nodiscard]] QNetworkAccessManager &network() const;

    // The handler called when the portal ends the session; it keeps the last
    // one installed.
    void setSessionExpiredHandler(std::function<void()> handler) { m_sessionExpired = std::move(handler); }
    [[nodiscard]] const std::function<void()> &sessionExpiredHandler() const { return m_sessionExpired; }

private:
    PortalSettings m_settings;
    std::shared_ptr<SecureStore> m_secureStore;
    mutable std::unique_ptr<QNetworkAccessManager> m_network;
    std::function<void()> m_sessionExpired;
};

using PortalEnvironmentPtr = std::shared_ptr<PortalEnvironment>;
