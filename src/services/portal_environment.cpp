#include "portal_environment.h"

PortalEnvironment::PortalEnvironment(PortalSettings settings, std::shared_ptr<SecureStore> secureStore)
    : m_settings(std::move(settings))
    , m_secureStore(std::move(secureStore))
{
}

QNetworkAccessManager &PortalEnvironment::network() const
{
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
        // A redirect elsewhere would carry the session header to another host.
        m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *m_network;
}

PortalEnvironment::~PortalEnvironment() = default;
