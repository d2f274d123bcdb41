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
    const quint64 request = ++m_newestRequest;
    setState({.status = LoadingStatus::Loading});
    co_await settle(
        QPointer(this), m_api.getClients(),
        [request](ClientsNotifier &self, QList<Client> clients) {
            if (self.isNewest(request))
                self.setState({.status = LoadingStatus::Loaded, .clients = std::move(clients)});
        },
        [request](ClientsNotifier &self, const QString &error) {
            if (self.isNewest(request))
                self.setState({.status = LoadingStatus::Error, .error = error});
        });
}

QCoro::Task<> ClientsNotifier::refresh()
{
    const quint64 request = ++m_newestRequest;
    co_await settle(
        QPointer(this), m_api.getClients(m_state.searchQuery),
        [request](ClientsNotifier &self, QList<Client> clients) {
            if (self.isNewest(request)) {
                self.setState({.status = LoadingStatus::Loaded,
                               .clients = std::move(clients),
                               .searchQuery = self.m_state.searchQuery});
            }
        },
        [request](ClientsNotifier &self, const QString &error) {
            if (self.isNewest(request))
                self.setState({.status = LoadingStatus::Error, .error = error});
        });
}

QCoro::Task<> ClientsNotifier::search(QString query)
{
    // No debouncing: every keystroke asks the portal, and the list shows the
    // answer for the text typed last. An older search answering late would
    // otherwise put its clients under the newer text.
    // A named handler: see settle() on temporaries in a co_await.
    const quint64 request = ++m_newestRequest;
    auto found = [request, query](ClientsNotifier &self, QList<Client> clients) {
        if (self.isNewest(request))
            self.setState({.status = LoadingStatus::Loaded, .clients = std::move(clients), .searchQuery = query});
    };
    co_await settle(
        QPointer(this), m_api.getClients(query), std::move(found),
        [request](ClientsNotifier &self, const QString &error) {
            if (self.isNewest(request))
                self.setState({.status = LoadingStatus::Error, .error = error});
        });
}
