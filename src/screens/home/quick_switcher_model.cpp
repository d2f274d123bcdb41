/*
 * Turns a typed query into a short list of matching clients and tickets. The search runs on an
 * index built from both stores, which is rebuilt only when a store has changed and a query needs
 * it. Rows are read by role for display, and opening() gives the values needed to open the chosen
 * one.
 */
#include "quick_switcher_model.h"

#include "app_context.h"
#include "clients_notifier.h"
#include "tickets_notifier.h"

QuickSwitcherModel::QuickSwitcherModel(QObject *parent)
    : RecordListModel(parent)
    , m_app(AppContext::current())
{
    if (!m_app)
        return;
    AppStores *stores = m_app->stores();
    stores->watch(this, &AppStores::clients, &AppStores::clientsChanged, [this] { storesChanged(); });
    stores->watch(this, &AppStores::tickets, &AppStores::ticketsChanged, [this] { storesChanged(); });
}

void QuickSwitcherModel::storesChanged()
{
    // Only marked here: with a blank query, any number of store changes costs no rebuild until the
    // next real search.
    m_indexStale = true;
    if (!m_query.trimmed().isEmpty())
        search();
}

void QuickSwitcherModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    // Searched before the signal, so whoever reacts to queryChanged finds the new rows in place.
    search();
    emit queryChanged();
}

void QuickSwitcherModel::search()
{
    if (m_indexStale && m_app && !m_query.trimmed().isEmpty()) {
        AppStores *stores = m_app->stores();
        m_index = SwitcherIndex(stores->clients()->state().clients, stores->tickets()->state().tickets);
        m_indexStale = false;
    }
    // The kind goes into the hash beside the id, because a client and a ticket may carry the same
    // id and are still different rows.
    setRecords(m_index.find(m_query, kLimit), [](const SwitcherIndex::Entry &entry) {
        return qHashMulti(0, static_cast<int>(entry.kind), entry.id);
    });
}

QVariant QuickSwitcherModel::data(const QModelIndex &index, int role) const
{
    // Roles below KindRole and invalid indexes go to the base class, so recordAt below sees only
    // an existing row.
    if (role < KindRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return RecordListModel::data(index, role);
    const auto &entry = recordAt<SwitcherIndex::Entry>(index.row());
    const bool client = entry.kind == SwitcherIndex::Kind::Client;
    switch (role) {
    case KindRole:
        return client ? ClientResult : TicketResult;
    case TitleRole:
        return entry.title;
    case DetailRole:
        return entry.detail;
    case AccessibleNameRole:
        // One arg() call fills all three places in a single pass, so a title that itself contains
        // "%3" is left as written.
        return QStringLiteral("%1 %2, %3")
            .arg(client ? QStringLiteral("Client") : QStringLiteral("Ticket"), entry.title, entry.detail);
    default:
        return {};
    }
}

QHash<int, QByteArray> QuickSwitcherModel::roleNames() const
{
    QHash<int, QByteArray> names = RecordListModel::roleNames();
    // Added to the base names, not put in their place, so the base roles stay usable from QML.
    names.insert(QHash<int, QByteArray>{{KindRole, QByteArrayLiteral("kind")},
                                        {TitleRole, QByteArrayLiteral("title")},
                                        {DetailRole, QByteArrayLiteral("detail")},
                                        {AccessibleNameRole, QByteArrayLiteral("accessibleName")}});
    return names;
}

QVariantMap QuickSwitcherModel::opening(int row) const
{
    // A row number may outlive the results it came from; outside the current list the map is
    // empty.
    if (row < 0 || row >= count())
        return {};
    const auto &entry = recordAt<SwitcherIndex::Entry>(row);
    QVariantMap opened {{QStringLiteral("id"), entry.id}, {QStringLiteral("name"), entry.name}};
    if (entry.kind == SwitcherIndex::Kind::Client) {
        opened.insert(QStringLiteral("kind"), QStringLiteral("client"));
    } else {
        opened.insert(QStringLiteral("kind"), QStringLiteral("ticket"));
        // Only tickets carry a status, passed as a plain int; a client's map has no such key.
        opened.insert(QStringLiteral("status"), static_cast<int>(entry.ticketStatus));
    }
    return opened;
}
