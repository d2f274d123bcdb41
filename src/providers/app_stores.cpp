/*
 * Translates the provider container's single invalidated signal, which carries a provider index,
 * into a separate change signal for each data store.
 */
#include "app_stores.h"

AppStores::AppStores(ProviderContainer &container, QObject *parent)
    : QObject(parent)
    , m_container(&container)
{
    // With this object as receiver, Qt drops the connection when either side is destroyed.
    connect(&container, &ProviderContainer::invalidated, this, &AppStores::onInvalidated);
}

void AppStores::onInvalidated(int index)
{
    // At most one signal goes out per call, and an index not listed here is ignored, so a new
    // store needs its own branch.
    if (index == clientsProvider.index)
        emit clientsChanged();
    else if (index == clientDetailProvider.index)
        emit clientDetailChanged();
    else if (index == dashboardProvider.index)
        emit dashboardChanged();
    else if (index == notificationsProvider.index)
        emit notificationsChanged();
    else if (index == ticketsProvider.index)
        emit ticketsChanged();
    else if (index == ticketMessagesProvider.index)
        emit ticketMessagesChanged();
    else if (index == storeSettingsProvider.index)
        emit storeSettingsChanged();
    else if (index == walletProvider.index)
        emit walletChanged();
}
