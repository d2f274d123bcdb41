/*
 * Ties one screen to the shared client store: the opening asks for the load, and the rows are set
 * again whenever the store or the started flag changes.
 */
#include "client_detail_controller.h"

#include "app_context.h"
#include "client_detail_notifier.h"

namespace {

// A service has no identifier: it is known by what it shows.
size_t serviceKey(const Service &service)
{
    return qHashMulti(0, service.serviceType(), service.billingCycle(), service.nextBillingDate(),
                      service.wholesaleCost(), static_cast<int>(service.status()));
}

} // namespace

// The load reads m_clientId when it runs, not here, so the id must be set before start is called.
ClientDetailController::ClientDetailController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
    , m_opening([this] {
        if (m_app)
            static_cast<void>(m_app->stores()->clientDetail()->load(m_clientId));
    })
{
    if (!m_app)
        return;
    // The rows depend on the started flag as well as on the store, so this change must refresh
    // them too.
    connect(&m_opening, &DetailOpening::startedChanged, this, [this] {
        emit startedChanged();
        showServices();
    });
    m_app->stores()->watch(this, &AppStores::clientDetail, &AppStores::clientDetailChanged,
                           [this] { showServices(); });
}

void ClientDetailController::showServices()
{
    const ClientDetailState &state = m_app->stores()->clientDetail()->state();
    // A screen for client 9 stays empty while the store still holds client 7.
    const bool own = started() && state.clientId == m_clientId;
    m_services.setRecords(own ? state.services : QList<Service>(), serviceKey);
}
