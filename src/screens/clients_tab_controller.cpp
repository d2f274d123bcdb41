/*
 * Shows the current client store's list as rows and moves over to the new store when it is
 * replaced. Search, refresh and load only start work in the store; the rows change when it
 * signals.
 */
#include "clients_tab_controller.h"

#include "app_context.h"
#include "clients_notifier.h"
#include "portal_links.h"

ClientsTabController::ClientsTabController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    if (!m_app)
        return;
    // Sign-out replaces the store; the list follows whichever is current.
    connect(m_app->stores(), &AppStores::clientsChanged, this, &ClientsTabController::followStore);
    // The signal announces later replacements only, so the present store is taken up by hand.
    followStore();
}

void ClientsTabController::followStore()
{
    // Without this an old store that is still alive could put its clients back over the new ones.
    // On the first call there is no connection yet, and this does nothing.
    disconnect(m_storeConnection);
    ClientsNotifier *store = m_app->stores()->clients();
    auto update = [this, store = QPointer(store)] {
        if (store)
            m_clients.setRecords(store->state().clients);
    };
    m_storeConnection = connect(store, &Notifier::stateChanged, this, update);
    // The store may already hold a list that no further signal will announce.
    update();
}

void ClientsTabController::search(const QString &text)
{
    if (m_app)
        static_cast<void>(m_app->stores()->clients()->search(text));
}

void ClientsTabController::refresh()
{
    if (m_app)
        static_cast<void>(m_app->stores()->clients()->refresh());
}

void ClientsTabController::load()
{
    if (m_app)
        static_cast<void>(m_app->stores()->clients()->load());
}

void ClientsTabController::addClient()
{
    if (m_app)
        static_cast<void>(openAddClientPage());
}

QCoro::Task<> ClientsTabController::openAddClientPage()
{
    // Opening the page may outlast the tab, so the tab is tested before its members are read.
    const QPointer self(this);
    const QString failure = co_await openPortalPage(m_app, QStringLiteral("add-client"));
    // The portal's own page takes over; a client made there shows up at the
    // next refresh or search.
    if (self && m_app && !failure.isEmpty())
        m_app->messages()->showError(failure);
}
