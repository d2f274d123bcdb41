/*
 * Keeps the chosen order and sorts client lists. The setters emit changed() only when the choice
 * really changes; sorted() is static and reads none of it, so its caller passes key and direction
 * along. Sorting works on positions: byName() or byValue() arranges indexes into the list, and
 * sorted() then builds the result from them, moving no client during the comparisons.
 */
#include "client_sort_order.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

void ClientSortOrder::setKey(Key key)
{
    // Values outside the enum are ignored. The test relies on PortalOrder being first and Created
    // last, so a key added after Created must replace it here.
    if (key == m_key || key < PortalOrder || key > Created)
        return;
    m_key = key;
    emit changed();
}

void ClientSortOrder::setDescending(bool descending)
{
    if (descending == m_descending)
        return;
    m_descending = descending;
    emit changed();
}

QStringList ClientSortOrder::keyLabels()
{
    // A label's index is its Key value, as 2 for ActiveServices, so a new key needs its label at
    // the same place.
    return {QStringLiteral("Default"), QStringLiteral("Name"), QStringLiteral("Active services"),
            QStringLiteral("Date created")};
}

namespace {

// The order of the rows, as positions in clients.
std::vector<qsizetype> byName(const QList<Client> &clients, bool descending)
{
    // A collator per call: it is not shared between threads. Sort keys make
    // each of the many comparisons a plain byte comparison.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::vector<std::optional<QCollatorSortKey>> keys;
    keys.reserve(clients.size());
    for (const Client &client : clients) {
        const QString name = client.name().trimmed();
        // One entry per client, blank names included, so that keys[i] belongs to clients[i].
        keys.push_back(name.isEmpty() ? std::nullopt : std::optional(collator.sortKey(name)));
    }
    std::vector<qsizetype> order(clients.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const auto &left = keys[a];
        const auto &right = keys[b];
        // Decided before the direction is looked at, which keeps nameless clients last both ways.
        // Two nameless ones compare as equal.
        if (!left || !right)
            return left.has_value() && !right.has_value();
        // Descending swaps the operands; reversing the finished order would also reverse clients
        // with equal names.
        return descending ? right->compare(*left) < 0 : left->compare(*right) < 0;
    });
    return order;
}

// Sorts by what the given getter returns, which needs only operator<. Counts of 3, 5 and 3 in
// descending order give the positions 1, 0, 2: the two equal clients keep their order.
template<typename Value>
std::vector<qsizetype> byValue(const QList<Client> &clients, bool descending, Value (Client::*value)() const)
{
    std::vector<qsizetype> order(clients.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const Value left = (clients.at(a).*value)();
        const Value right = (clients.at(b).*value)();
        return descending ? right < left : left < right;
    });
    return order;
}

} // namespace

QList<Client> ClientSortOrder::sorted(QList<Client> clients, Key key, bool descending)
{
    std::vector<qsizetype> order;
    switch (key) {
    case PortalOrder:
        // Works on the function's own copy of the list; the caller's stays as it was.
        if (descending)
            std::reverse(clients.begin(), clients.end());
        return clients;
    case Name:
        order = byName(clients, descending);
        break;
    case ActiveServices:
        order = byValue(clients, descending, &Client::activeServicesCount);
        break;
    case Created:
        order = byValue(clients, descending, &Client::createdAt);
        break;
    }
    QList<Client> result;
    result.reserve(clients.size());
    for (const qsizetype position : order)
        result.append(clients.at(position));
    return result;
}
