/*
 * Every getter asks the provider container afresh, so reading a property again after its signal
 * gives the store now in use. Two kinds of change meet here: the signals below tell that a store
 * object was replaced, while a change inside a store comes from its own stateChanged. QML bindings
 * follow both by themselves; C++ code uses watch(), which joins them into one callback.
 */
#pragma once

// How QML reaches the stores: one object whose properties hand out the
// container's current store and re-notify when sign-out replaces it.

#include "providers.h"

#include <QObject>

#include <memory>

class AppStores : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AuthNotifier *auth READ auth CONSTANT)
    Q_PROPERTY(ClientsNotifier *clients READ clients NOTIFY clientsChanged)
    Q_PROPERTY(ClientDetailNotifier *clientDetail READ clientDetail NOTIFY clientDetailChanged)
    Q_PROPERTY(DashboardNotifier *dashboard READ dashboard NOTIFY dashboardChanged)
    Q_PROPERTY(NotificationsNotifier *notifications READ notifications NOTIFY notificationsChanged)
    Q_PROPERTY(TicketsNotifier *tickets READ tickets NOTIFY ticketsChanged)
    Q_PROPERTY(TicketMessagesNotifier *ticketMessages READ ticketMessages NOTIFY ticketMessagesChanged)
    Q_PROPERTY(StoreSettingsNotifier *storeSettings READ storeSettings NOTIFY storeSettingsChanged)
    Q_PROPERTY(WalletNotifier *wallet READ wallet NOTIFY walletChanged)

public:
    explicit AppStores(ProviderContainer &container, QObject *parent = nullptr);

    // CONSTANT, unlike the others: signing out invalidates the eight data stores but not this one.
    [[nodiscard]] AuthNotifier *auth() const { return m_container->read(authProvider); }
    [[nodiscard]] ClientsNotifier *clients() const { return m_container->read(clientsProvider); }
    [[nodiscard]] ClientDetailNotifier *clientDetail() const { return m_container->read(clientDetailProvider); }
    [[nodiscard]] DashboardNotifier *dashboard() const { return m_container->read(dashboardProvider); }
    [[nodiscard]] NotificationsNotifier *notifications() const { return m_container->read(notificationsProvider); }
    [[nodiscard]] TicketsNotifier *tickets() const { return m_container->read(ticketsProvider); }
    [[nodiscard]] TicketMessagesNotifier *ticketMessages() const
    {
        return m_container->read(ticketMessagesProvider);
    }
    [[nodiscard]] StoreSettingsNotifier *storeSettings() const { return m_container->read(storeSettingsProvider); }
    [[nodiscard]] WalletNotifier *wallet() const { return m_container->read(walletProvider); }

    // Calls onChange now and at every change of the state of the store that
    // `current` hands out, following the fresh store sign-out puts in its
    // place, for as long as receiver lives.
    template<typename Store, typename OnChange>
    void watch(QObject *receiver, Store *(AppStores::*current)() const, void (AppStores::*replaced)(),
               OnChange onChange)
    {
        // Shared, because connect() stores its own copy of the lambda: that copy and the one
        // called below must see the same handle, or the first replacement could not cut the
        // connection made here.
        auto connection = std::make_shared<QMetaObject::Connection>();
        auto follow = [this, receiver, current, connection, onChange] {
            // On the first run the handle is still empty and this does nothing; later it lets go
            // of the replaced store.
            QObject::disconnect(*connection);
            *connection = connect((this->*current)(), &Notifier::stateChanged, receiver, onChange);
            // A replacement brings a different state without emitting stateChanged, so the
            // receiver is told here.
            onChange();
        };
        // With receiver as context, Qt drops the connection, and the lambda with it, when receiver
        // is destroyed.
        connect(this, replaced, receiver, follow);
        follow();
    }

signals:
    // The signals carry no pointer: whoever hears one reads the getter again.
    void clientsChanged();
    void clientDetailChanged();
    void dashboardChanged();
    void notificationsChanged();
    void ticketsChanged();
    void ticketMessagesChanged();
    void storeSettingsChanged();
    void walletChanged();

private:
    void onInvalidated(int index);

    QPointer<ProviderContainer> m_container;
};
