#pragma once

// Optional values as QML reads them: the value, or undefined.

#include <QVariant>

#include <optional>

template<typename T>
[[nodiscard]] QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
