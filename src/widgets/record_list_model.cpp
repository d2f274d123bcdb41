/*
 * Turns a new list of keys and records into model signals, so that a view sees rows removed,
 * inserted, moved or changed. replace numbers equal keys, matches old rows to new ones and chooses
 * between a plain insertion, a reset and layOver. layOver then runs removeDropped, placeInOrder
 * and announceChanged in that order, because each relies on the row numbers the one before leaves.
 * Between steps m_keys, m_sources and m_rows must agree, since a view may read rows from within
 * any of the signals.
 */
#include "record_list_model.h"

#include <algorithm>
#include <numeric>

namespace {

// Beyond this many separate removals, insertions and moves, one reset costs
// a view less than the steps, and a list that changed this much keeps no
// place worth keeping.
constexpr qsizetype kStepBudget = 64;

} // namespace

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (role != RecordRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_rows->value(sourceRow(index.row()));
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    return {{RecordRole, QByteArrayLiteral("record")}};
}

// The bounds check comes first because m_rows is null until the first replace, when count() is 0.
QVariant RecordListModel::at(int row) const
{
    return row >= 0 && row < count() ? m_rows->value(sourceRow(row)) : QVariant();
}

int RecordListModel::rowOf(qint64 id) const
{
    // Occurrence 0 means the first of several records that share an identifier.
    const RowKey key { keyValue(id), 0 };
    const qsizetype row = m_keys.indexOf(key);
    return static_cast<int>(row);
}

qsizetype RecordListModel::sourceRow(int row) const
{
    return m_laying ? m_sources.at(row) : row;
}

void RecordListModel::replace(QList<quint64> values, std::shared_ptr<const Rows> rows)
{
    QList<RowKey> keys;
    keys.reserve(values.size());
    QHash<quint64, qsizetype> seen;
    seen.reserve(values.size());
    // Values 7, 9, 7 become {7, 0}, {9, 0}, {7, 1}, so no two keys in a list are equal and each
    // old row has at most one target.
    for (const quint64 value : values)
        keys.append({value, seen[value]++});

    // Nothing to compare with: the first fill of a list makes no tables of
    // where its rows went, only one insertion, as for any rows a view gains.
    if (m_keys.isEmpty()) {
        // An empty range cannot be announced as an insertion, so the rows are swapped without a
        // signal.
        if (keys.isEmpty()) {
            m_rows = std::move(rows);
            return;
        }
        beginInsertRows({}, 0, static_cast<int>(keys.size() - 1));
        m_keys = std::move(keys);
        m_rows = std::move(rows);
        endInsertRows();
        emit countChanged();
        return;
    }

    // Where each old row goes in the new list, and which new rows are kept.
    QHash<RowKey, qsizetype> newRowOf;
    newRowOf.reserve(keys.size());
    for (qsizetype row = 0; row < keys.size(); ++row)
        newRowOf.insert(keys.at(row), row);
    QList<qsizetype> newRowOfOld;
    newRowOfOld.reserve(m_keys.size());
    QList<bool> kept(keys.size(), false);
    qsizetype keptCount = 0;
    qsizetype removals = 0;
    // Counts runs, not rows: targets -1, -1, 0, -1 are two removals, as each run takes one signal.
    for (qsizetype row = 0; row < m_keys.size(); ++row) {
        const qsizetype target = newRowOf.value(m_keys.at(row), -1);
        newRowOfOld.append(target);
        if (target >= 0) {
            kept[target] = true;
            ++keptCount;
        } else if (row == 0 || newRowOfOld.at(row - 1) >= 0) {
            ++removals;
        }
    }
    qsizetype insertions = 0;
    for (qsizetype row = 0; row < keys.size(); ++row) {
        if (!kept.at(row) && (row == 0 || kept.at(row - 1)))
            ++insertions;
    }
    // Taken before the keys change, so countChanged is emitted once, after all steps, and only if
    // the size differs.
    const int before = count();
    if (keptCount == 0 || removals + insertions > kStepBudget)
        resetTo(std::move(keys), std::move(rows));
    else
        layOver(std::move(keys), std::move(rows), newRowOfOld, kept);
    if (count() != before)
        emit countChanged();
}

void RecordListModel::layOver(QList<RowKey> keys, std::shared_ptr<const Rows> rows,
                              const QList<qsizetype> &newRowOfOld, const QList<bool> &kept)
{
    const std::shared_ptr<const Rows> old = m_rows;
    m_sources.resize(m_keys.size());
    std::iota(m_sources.begin(), m_sources.end(), qsizetype(0));
    m_laying = true;
    removeDropped(newRowOfOld);

    // From here on every row reads the new list; whether a kept record
    // changed is known by its place in both.
    QList<bool> changed(keys.size(), false);
    // m_sources now holds just the kept rows in their old order, so row walks it in step: targets
    // 1, -1, 0 leave it as 1, 0. No signal may be emitted until m_rows is switched too.
    for (qsizetype oldRow = 0, row = 0; oldRow < newRowOfOld.size(); ++oldRow) {
        const qsizetype target = newRowOfOld.at(oldRow);
        if (target < 0)
            continue;
        changed[target] = !old->same(oldRow, *rows, target);
        m_sources[row++] = target;
    }
    m_rows = std::move(rows);
    const bool inOrder = placeInOrder(keys, kept);
    // When all rows are in order m_sources is 0, 1, 2 and so on, so dropping it changes no row's
    // record.
    m_laying = false;
    m_sources.clear();
    if (!inOrder) {
        resetTo(std::move(keys), m_rows);
        return;
    }
    m_keys = std::move(keys);
    announceChanged(changed);
}

void RecordListModel::removeDropped(const QList<qsizetype> &newRowOfOld)
{
    // From the end, so the rows before each run keep their numbers.
    for (qsizetype last = newRowOfOld.size() - 1; last >= 0; --last) {
        if (newRowOfOld.at(last) >= 0)
            continue;
        qsizetype first = last;
        while (first > 0 && newRowOfOld.at(first - 1) < 0)
            --first;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
        m_keys.remove(first, last - first + 1);
        m_sources.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

// Before each pass, rows 0 to row - 1 already show their final records. Sources 1, 2, 0 need one
// move, row 2 to 0. The first of 66 records going last needs 65 moves, which exceeds the budget
// and returns false.
bool RecordListModel::placeInOrder(const QList<RowKey> &keys, const QList<bool> &kept)
{
    qsizetype moves = 0;
    for (qsizetype row = 0; row < keys.size(); ++row) {
        if (row < m_sources.size() && m_sources.at(row) == row)
            continue;
        if (!kept.at(row)) {
            qsizetype last = row;
            while (last + 1 < keys.size() && !kept.at(last + 1))
                ++last;
            beginInsertRows({}, static_cast<int>(row), static_cast<int>(last));
            // m_rows is already the new list, so an added row's source is its own number.
            for (qsizetype added = row; added <= last; ++added) {
                m_sources.insert(added, added);
                m_keys.insert(added, keys.at(added));
            }
            endInsertRows();
            row = last;
            continue;
        }
        if (++moves > kStepBudget)
            return false;
        // A kept row is always found here, since all places to the left hold smaller sources.
        const auto found = std::find(m_sources.cbegin() + row + 1, m_sources.cend(), row);
        const qsizetype from = found - m_sources.cbegin();
        beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(row));
        m_sources.move(from, row);
        m_keys.move(from, row);
        endMoveRows();
    }
    return true;
}

// Inserted rows stay false in changed, as their insertion already told the view.
void RecordListModel::announceChanged(const QList<bool> &changed)
{
    for (qsizetype first = 0; first < changed.size(); ++first) {
        if (!changed.at(first))
            continue;
        qsizetype last = first;
        while (last + 1 < changed.size() && changed.at(last + 1))
            ++last;
        emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(last)));
        first = last;
    }
}

void RecordListModel::resetTo(QList<RowKey> keys, std::shared_ptr<const Rows> rows)
{
    beginResetModel();
    m_keys = std::move(keys);
    m_rows = std::move(rows);
    endResetModel();
}
