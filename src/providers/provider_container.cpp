#include "provider_container.h"

ProviderContainer::ProviderContainer(PortalEnvironmentPtr environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
}

ProviderContainer::~ProviderContainer()
{
    // Stores are children; marking them discarded first keeps requests that
    // finish during teardown from writing into them.
    for (QPointer<Notifier> &store : m_stores) {
        if (store)
            store->discard();
    }
}
