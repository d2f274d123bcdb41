#pragma once

// A store's list as a view's model: rows are turned into QML values only
// when a view asks for them, so a list of ten thousand records costs a view
// no more than the rows it shows. Replacing the list with the same records
// in the same order (a refresh) updates the rows in place and keeps the
// view's scroll position; any other change resets the view.

#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens get their lists from their controllers.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RecordRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int count() const { return static_cast<int>(m_keys.size()); }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The record in that row, as QML reads it; invalid outside the list.
    Q_INVOKABLE [[nodiscard]] QVariant at(int row) const;

    // Records with an id() each; the list is shared, not copied.
    template<typename Record>
    void setRecords(const QList<Record> &records)
    {
        QList<qint64> keys;
        keys.reserve(records.size());
        for (const Record &record : records)
            keys.append(record.id());
        replace(std::move(keys), [records](qsizetype row) { return QVariant::fromValue(records.at(row)); });
    }

signals:
    void countChanged();

private:
    void replace(QList<qint64> keys, std::function<QVariant(qsizetype)> recordAt);

    QList<qint64> m_keys;
    std::function<QVariant(qsizetype)> m_recordAt;
};
