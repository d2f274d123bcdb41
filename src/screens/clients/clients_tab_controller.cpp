/*
 * Follows the client store and the chosen sort order, and rebuilds the rows when either changes.
 * Short lists are sorted in place and long ones on a worker, with a generation number deciding
 * whether a late result still counts. The rows shown are also kept as a plain list, which the CSV
 * export writes. Search, refresh and load only ask the store; their answers come back through its
 * changes.
 */
#include "clients_tab_controller.h"

#include "app_context.h"
#include "clients_notifier.h"
#include "csv_export.h"
#include "off_thread.h"

ClientsTabController::ClientsTabController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    if (!m_app)
        return;
    connect(m_app->clientSort(), &ClientSortOrder::changed, this, &ClientsTabController::showStoreList);
    m_app->stores()->watch(this, &AppStores::clients, &AppStores::clientsChanged, [this] { showStoreList(); });
}

void ClientsTabController::showStoreList()
{
    if (!m_app)
        return;
    // Raised for lists shown at once too: a sort started as 4 finds 5 here when it ends and is
    // dropped.
    const quint64 generation = ++m_generation;
    const ClientSortOrder *order = m_app->clientSort();
    QList<Client> clients = m_app->stores()->clients()->state().clients;
    const bool onWorker = !order->keepsStoreOrder() && static_cast<std::size_t>(clients.size()) >= kWorkerRecordCount;
    // Also turns the flag off when a short list overtakes a running sort, because the overtaken
    // coroutine returns without touching it.
    setSorting(onWorker);
    if (onWorker)
        static_cast<void>(sortOffThread(std::move(clients), order->key(), order->descending(), generation));
    else if (order->keepsStoreOrder())
        show(clients);
    else
        show(ClientSortOrder::sorted(std::move(clients), order->key(), order->descending()));
}

// Works on its own copies of the list, key and direction, so the worker reads neither the
// controller nor the sort order object.
QCoro::Task<> ClientsTabController::sortOffThread(QList<Client> clients, ClientSortOrder::Key key, bool descending,
                                                  quint64 generation)
{
    const QPointer self(this);
    // Mutable, so that the captured list can really be moved into the sort; in a const closure the
    // move would be a copy.
    auto work = [clients = std::move(clients), key, descending]() mutable {
        return ClientSortOrder::sorted(std::move(clients), key, descending);
    };
    const QList<Client> sorted = co_await runOffThread(std::move(work));
    if (!self || generation != self->m_generation)
        co_return;
    // The rows come first, so the flag falls only once the new order is in place.
    self->show(sorted);
    self->setSorting(false);
}

void ClientsTabController::setSorting(bool sorting)
{
    if (sorting == m_sorting)
        return;
    m_sorting = sorting;
    emit sortingChanged();
}

void ClientsTabController::show(const QList<Client> &clients)
{
    // Read before m_shown changes, as canExport looks at that list; the signal is sent only on a
    // switch between empty and filled.
    const bool couldExport = canExport();
    m_shown = clients;
    m_clients.setRecords(clients);
    if (canExport() != couldExport)
        emit canExportChanged();
}

void ClientsTabController::exportCsv()
{
    if (!m_app || m_shown.isEmpty())
        return;
    // The closure keeps its own copy, so a later search does not change what is written.
    const QList<Client> clients = m_shown;
    CsvExport::run(m_app, CsvExport::suggestedName(QStringLiteral("clients")),
                   [clients] { return CsvExport::clientsDocument(clients); },
                   CsvExport::countOf(clients.size(), QStringLiteral("client"), QStringLiteral("clients")));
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

// The portal's own page takes over; a client made there shows up at the
// next refresh or search.
void ClientsTabController::addClient()
{
    static_cast<void>(m_addClient.openPortalPage(QStringLiteral("add-client")));
}
