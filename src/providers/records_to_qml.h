#pragma once

// Lists of records as QML reads them.

#include <QList>
#include <QVariantList>

template<typename Record>
[[nodiscard]] QVariantList toVariantList(const QList<Record> &records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const Record &record : records)
        list.append(QVariant::fromValue(record));
    return list;
}

template<typename T>
[[nodiscard]] QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
