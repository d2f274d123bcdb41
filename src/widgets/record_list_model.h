#pragma once

// The one model behind every list on screen. Rows are turned into QML values
// only when a view asks for them, so a list of ten thousand records costs a
// view no more than the rows it shows. A new list is laid over the old one by
// key: rows whose key stays are kept (and told of a changed record in place),
// the others are removed, inserted or moved one by one, so a refresh with the
// same records keeps the view's scroll position, its current row, keyboard
// focus and a swipe in progress. Records with an identifier are keyed by it;
// records without one by their content, equal ones told apart by their order.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <concepts>
#include <memory>

class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens get their lists from their controllers.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // "record": the record itself, as QML reads it. A model made for one
    // kind of record may add roles of its own from FirstOwnRole on.
    enum Role { RecordRole = Qt::UserRole + 1, FirstOwnRole };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int count() const { return static_cast<int>(m_keys.size()); }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The record in that row, as QML reads it; invalid outside the list.
    Q_INVOKABLE [[nodiscard]] QVariant at(int row) const;
    // The row of the record with that identifier, or -1.
    Q_INVOKABLE [[nodiscard]] int rowOf(qint64 id) const;

    // Records keyed by what keyOf gives for each (a number, or any value
    // with a qHash); the list is shared, not copied.
    template<typename Record, typename KeyOf>
    void setRecords(const QList<Record> &records, KeyOf keyOf)
    {
        QList<quint64> keys;
        keys.reserve(records.size());
        for (const Record &record : records)
            keys.append(keyValue(keyOf(record)));
        replace(std::move(keys), std::make_shared<const RowsOf<Record>>(records));
    }

    // Records with an id() each.
    template<typename Record>
    void setRecords(const QList<Record> &records)
    {
        setRecords(records, [](const Record &record) { return record.id(); });
    }

signals:
    void countChanged();

protected:
    // For a model's own roles: the record shown in that row, which must be
    // of the type last given to setRecords.
    template<typename Record>
    [[nodiscard]] const Record &recordAt(int row) const
    {
        return static_cast<const RowsOf<Record> &>(*m_rows).records.at(sourceRow(row));
    }

private:
    // A list of one record type, behind one interface.
    struct Rows
    {
        virtual ~Rows() = default;
        [[nodiscard]] virtual QVariant value(qsizetype row) const = 0;
        // The two records are equal (false for lists of another type).
        [[nodiscard]] virtual bool same(qsizetype row, const Rows &other, qsizetype otherRow) const = 0;
    };

    template<typename Record>
    struct RowsOf final : Rows
    {
        explicit RowsOf(QList<Record> list) : records(std::move(list)) {}
        [[nodiscard]] QVariant value(qsizetype row) const override { return QVariant::fromValue(records.at(row)); }
        [[nodiscard]] bool same(qsizetype row, const Rows &other, qsizetype otherRow) const override
        {
            const auto *typed = dynamic_cast<const RowsOf *>(&other);
            return typed != nullptr && records.at(row) == typed->records.at(otherRow);
        }
        QList<Record> records;
    };

    template<typename Key>
    [[nodiscard]] static quint64 keyValue(const Key &key)
    {
        if constexpr (std::integral<Key>)
            return static_cast<quint64>(key);
        else
            return static_cast<quint64>(qHash(key));
    }

    // Equal keys in one list are told apart by their order.
    struct RowKey
    {
        quint64 value = 0;
        qsizetype occurrence = 0;
        friend bool operator==(const RowKey &, const RowKey &) = default;
        friend size_t qHash(const RowKey &key, size_t seed = 0) { return qHashMulti(seed, key.value, key.occurrence); }
    };

    [[nodiscard]] qsizetype sourceRow(int row) const;
    void replace(QList<quint64> values, std::shared_ptr<const Rows> rows);
    void resetTo(QList<RowKey> keys, std::shared_ptr<const Rows> rows);
    // Keeps the rows whose key stays, step by step.
    void layOver(QList<RowKey> keys, std::shared_ptr<const Rows> rows, const QList<qsizetype> &newRowOfOld,
                 const QList<bool> &kept);
    // The steps of layOver, in order.
    void removeDropped(const QList<qsizetype> &newRowOfOld);
    [[nodiscard]] bool placeInOrder(const QList<RowKey> &keys, const QList<bool> &kept);
    void announceChanged(const QList<bool> &changed);

    QList<RowKey> m_keys;
    std::shared_ptr<const Rows> m_rows;
    // While a new list is being laid over the old one: for each row, its
    // record's place in the list it is read from.
    QList<qsizetype> m_sources;
    bool m_laying = false;
};
