#include "quick_switcher_model.h"

#include "app_context.h"
#include "clients_notifier.h"
#include "tickets_notifier.h"

QuickSwitcherModel::QuickSwitcherModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_app(AppContext::current())
{
    if (!m_app)
        return;
    // Sign-out replaces the stores; the results follow whichever are current.
    connect(m_app->stores(), &AppStores::clientsChanged, this, &QuickSwitcherModel::followStores);
    connect(m_app->stores(), &AppStores::ticketsChanged, this, &QuickSwitcherModel::followStores);
    followStores();
}

void QuickSwitcherModel::followStores()
{
    disconnect(m_clientsConnection);
    disconnect(m_ticketsConnection);
    AppStores *stores = m_app->stores();
    m_clientsConnection = connect(stores->clients(), &Notifier::stateChanged, this, &QuickSwitcherModel::storesChanged);
    m_ticketsConnection = connect(stores->tickets(), &Notifier::stateChanged, this, &QuickSwitcherModel::storesChanged);
    storesChanged();
}

void QuickSwitcherModel::storesChanged()
{
    m_indexStale = true;
    if (!m_query.trimmed().isEmpty())
        search();
}

void QuickSwitcherModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    search();
}

void QuickSwitcherModel::search()
{
    if (m_indexStale && m_app && !m_query.trimmed().isEmpty()) {
        AppStores *stores = m_app->stores();
        m_index = SwitcherIndex(stores->clients()->state().clients, stores->tickets()->state().tickets);
        m_indexStale = false;
    }
    const int before = count();
    beginResetModel();
    m_results = m_index.find(m_query, kLimit);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

int QuickSwitcherModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant QuickSwitcherModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SwitcherIndex::Entry &entry = m_results.at(index.row());
    const bool client = entry.kind == SwitcherIndex::Kind::Client;
    switch (role) {
    case KindRole:
        return client ? ClientResult : TicketResult;
    case TitleRole:
        return entry.title;
    case DetailRole:
        return entry.detail;
    case AccessibleNameRole:
        return QStringLiteral("%1 %2, %3")
            .arg(client ? QStringLiteral("Client") : QStringLiteral("Ticket"), entry.title, entry.detail);
    default:
        return {};
    }
}

QHash<int, QByteArray> QuickSwitcherModel::roleNames() const
{
    return {{KindRole, QByteArrayLiteral("kind")},
            {TitleRole, QByteArrayLiteral("title")},
            {DetailRole, QByteArrayLiteral("detail")},
            {AccessibleNameRole, QByteArrayLiteral("accessibleName")}};
}

QVariantMap QuickSwitcherModel::at(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const SwitcherIndex::Entry &entry = m_results.at(row);
    QVariantMap opened {{QStringLiteral("id"), entry.id}, {QStringLiteral("name"), entry.name}};
    if (entry.kind == SwitcherIndex::Kind::Client) {
        opened.insert(QStringLiteral("kind"), QStringLiteral("client"));
    } else {
        opened.insert(QStringLiteral("kind"), QStringLiteral("ticket"));
        opened.insert(QStringLiteral("status"), static_cast<int>(entry.ticketStatus));
    }
    return opened;
}
