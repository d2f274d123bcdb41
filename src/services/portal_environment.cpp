#include "portal_environment.h"

PortalEnvironment::PortalEnvironment(PortalSettings settings, std::shared_ptr<SecureStore> secureStore)
    : m_settings(std::move(settings))
    , m_secureStore(std::move(secureStore))
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    // A redirect elsewhere would carry the session header to another host.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

PortalEnvironment::~PortalEnvironment() = default;
