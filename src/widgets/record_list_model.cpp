#include "record_list_model.h"

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (role != RecordRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_recordAt(index.row());
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    return {{RecordRole, QByteArrayLiteral("record")}};
}

QVariant RecordListModel::at(int row) const
{
    return row >= 0 && row < count() ? m_recordAt(row) : QVariant();
}

void RecordListModel::replace(QList<qint64> keys, std::function<QVariant(qsizetype)> recordAt)
{
    if (keys == m_keys) {
        m_recordAt = std::move(recordAt);
        if (!m_keys.isEmpty())
            emit dataChanged(index(0), index(count() - 1), {RecordRole});
        return;
    }
    const int before = count();
    beginResetModel();
    m_keys = std::move(keys);
    m_recordAt = std::move(recordAt);
    endResetModel();
    if (count() != before)
        emit countChanged();
}
