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
    m_newestQuery.clear();
    setState({.status = LoadingStatus::Loading});
    co_await settle(
        QPointer(this), m_api.getClients(),
        [request](ClientsNotifier &self, QList<Client> clients) {
            if (self.isNewest(request))
                self.setState({.status = LoadingStatus::Loaded, .clients = std::move(clients)});
        },
        [request](ClientsNotifier &self, const QString &error) { self.fail(request, error); });
}

QCoro::Task<> ClientsNotifier::refresh()
{
    const quint64 request = ++m_newestRequest;
    co_await settle(
        QPointer(this), m_api.getClients(m_newestQuery),
        [request](ClientsNotifier &self, QList<Client> clients) {
            if (self.isNewest(request)) {
                self.setState({.status = LoadingStatus::Loaded,
                               .clients = std::move(clients),
                               .searchQuery = self.m_newestQuery});
            }
        },
        [request](ClientsNotifier &self, const QString &error) { self.fail(request, error); });
}

QCoro::Task<> ClientsNotifier::search(QString query)
{
    // No debouncing: every keystroke asks the portal, and the list shows the
    // answer for the text typed last. An older search answering late would
    // otherwise put its clients under the newer text.
    // A named handler: see settle() on temporaries in a co_await.
    const quint64 request = ++m_newestRequest;
    m_newestQuery = query;
    auto found = [request, query](ClientsNotifier &self, QList<Client> clients) {
        if (self.isNewest(request))
            self.setState({.status = LoadingStatus::Loaded, .clients = std::move(clients), .searchQuery = query});
    };
    co_await settle(
        QPointer(this), m_api.getClients(query), std::move(found),
        [request](ClientsNotifier &self, const QString &error) { self.fail(request, error); });
}

void ClientsNotifier::fail(quint64 request, const QString &error)
{
    if (!isNewest(request))
        return;
    // A failure empties the search, and the next refresh asks for no text.
    m_newestQuery.clear();
    setState({.status = LoadingStatus::Error, .error = error});
}
