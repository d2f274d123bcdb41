#include "clients_notifier.h"

ClientsNotifier::ClientsNotifier(PortalEnvironmentPtr environment, QObject *parent)
    : Notifier(parent)
    , m_api(std::move(environment))
{
}

ClientsState ClientsNotifier::screenState() const
{
    ClientsState shown = m_state; // the rows are shared here, not copied
    shown.clients = {};
    return shown;
}

void ClientsNotifier::setState(ClientsState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<> ClientsNotifier::load()
{
    m_newestQuery.clear();
    setState({.status = LoadingStatus::Loading});
    co_await settle(
        QPointer(this), requests().take(), m_api.getClients(),
        [](ClientsNotifier &self, QList<Client> clients) {
            self.setState({.status = LoadingStatus::Loaded, .clients = std::move(clients)});
        },
        [](ClientsNotifier &self, const QString &error) { self.fail(error); });
}

QCoro::Task<> ClientsNotifier::refresh()
{
    co_await settle(
        QPointer(this), requests().take(), m_api.getClients(m_newestQuery),
        [](ClientsNotifier &self, QList<Client> clients) {
            self.setState({.status = LoadingStatus::Loaded,
                           .clients = std::move(clients),
                           .searchQuery = self.m_newestQuery});
        },
        [](ClientsNotifier &self, const QString &error) { self.fail(error); });
}

QCoro::Task<> ClientsNotifier::search(QString query)
{
    // No debouncing: every keystroke asks the portal, and the list shows the
    // answer for the text typed last. An older search answering late would
    // otherwise put its clients under the newer text.
    // A named handler: see settle() on temporaries in a co_await.
    m_newestQuery = query;
    auto found = [query](ClientsNotifier &self, QList<Client> clients) {
        self.setState({.status = LoadingStatus::Loaded, .clients = std::move(clients), .searchQuery = query});
    };
    co_await settle(
        QPointer(this), requests().take(), m_api.getClients(query), std::move(found),
        [](ClientsNotifier &self, const QString &error) { self.fail(error); });
}

void ClientsNotifier::fail(const QString &error)
{
    // A failure empties the search, and the next refresh asks for no text.
    m_newestQuery.clear();
    setState({.status = LoadingStatus::Error, .error = error});
}
