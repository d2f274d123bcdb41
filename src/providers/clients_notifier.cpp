#include "clients_notifier.h"

ClientsNotifier::ClientsNotifier(PortalEnvironmentPtr environment, QObject *parent)
    : Notifier(parent)
    , m_api(std::move(environment))
{
}

void ClientsNotifier::setState(ClientsState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<> ClientsNotifier::load()
{
    setState({.status = LoadingStatus::Loading});
    co_await settle(
        QPointer(this), m_api.getClients(),
        [](ClientsNotifier &self, QList<Client> clients) {
            self.setState({.status = LoadingStatus::Loaded, .clients = std::move(clients)});
        },
        [](ClientsNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Error, .error = error});
        });
}

QCoro::Task<> ClientsNotifier::refresh()
{
    // The query still in force when the answer comes is the one kept.
    co_await settle(
        QPointer(this), m_api.getClients(m_state.searchQuery),
        [](ClientsNotifier &self, QList<Client> clients) {
            self.setState({.status = LoadingStatus::Loaded,
                           .clients = std::move(clients),
                           .searchQuery = self.m_state.searchQuery});
        },
        [](ClientsNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Error, .error = error});
        });
}

QCoro::Task<> ClientsNotifier::search(QString query)
{
    // No debouncing and no cancelling: the answer that arrives last wins.
    // A named handler: see settle() on temporaries in a co_await.
    auto found = [query](ClientsNotifier &self, QList<Client> clients) {
        self.setState({.status = LoadingStatus::Loaded, .clients = std::move(clients), .searchQuery = query});
    };
    co_await settle(
        QPointer(this), m_api.getClients(query), std::move(found),
        [](ClientsNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Error, .error = error});
        });
}
