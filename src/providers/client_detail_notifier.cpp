#include "client_detail_notifier.h"

namespace {

// Both requests run side by side and both are waited for; if either fails,
// the whole fails (with the client request's error when both do).
QCoro::Task<std::pair<Client, QList<Service>>> fetchBoth(QCoro::Task<Client> client,
                                                         QCoro::Task<QList<Service>> services)
{
    std::optional<Client> found;
    std::optional<QList<Service>> bought;
    std::exception_ptr failure;
    try {
        found = co_await std::move(client);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        bought = co_await std::move(services);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return std::pair{std::move(*found), std::move(*bought)};
}

} // namespace

ClientDetailNotifier::ClientDetailNotifier(PortalEnvironmentPtr environment, QObject *parent)
    : Notifier(parent)
    , m_api(std::move(environment))
{
}

void ClientDetailNotifier::setState(ClientDetailState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<> ClientDetailNotifier::load(qint64 clientId)
{
    // Only the answer for the client asked for last is shown: an earlier
    // opening that answers late changes nothing.
    setState({.status = LoadingStatus::Loading, .clientId = clientId});
    co_await settle(
        QPointer(this), requests().take(),
        fetchBoth(m_api.getClientDetail(clientId), m_api.getClientServices(clientId)),
        [clientId](ClientDetailNotifier &self, std::pair<Client, QList<Service>> detail) {
            self.setState({.status = LoadingStatus::Loaded,
                           .clientId = clientId,
                           .client = std::move(detail.first),
                           .services = std::move(detail.second)});
        },
        [clientId](ClientDetailNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Error, .clientId = clientId, .error = error});
        });
}
