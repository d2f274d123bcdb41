/*
 * Turns the setup status JSON into QVariants and answers the setup screens' questions from the
 * resulting map. toVariant keeps each JSON kind as a distinct QVariant type, and the readers below
 * test that type before converting. Without those tests QVariant's own conversions would let 1 or
 * "true" pass as a boolean, or "50" as a number. Nothing is stored between calls.
 */
#include "setup_status.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace SetupStatus {

QVariant toVariant(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return QVariant::fromValue(value.get<qint64>());
    case Json::value_t::number_unsigned:
        // The JSON library parses non-negative integers as unsigned, so 20 becomes the double 20.0
        // while -5 stays a qint64. Readers must therefore accept both types, as isNumber does.
        return QVariant::fromValue(static_cast<double>(value.get<quint64>()));
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case Json::value_t::array: {
        QVariantList list;
        for (const Json &element : value)
            list.append(toVariant(element));
        return list;
    }
    case Json::value_t::object: {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(QString::fromStdString(it.key()), toVariant(it.value()));
        return map;
    }
    // Null lands here and becomes an invalid QVariant, for which isTrue and isFalse both return
    // false.
    default:
        return {};
    }
}

bool isTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool isFalse(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && !value.toBool();
}

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

int startStep(const QVariantMap &status)
{
    const QVariantMap steps = status.value(QStringLiteral("steps")).toMap();
    const QStringList order{QStringLiteral("store_name"), QStringLiteral("color_scheme"),
                            QStringLiteral("products_selected"), QStringLiteral("profit_margin_set")};
    if (status.value(QStringLiteral("steps")).typeId() != QMetaType::QVariantMap)
        return 0;
    // The position in the list is the step number, so its order must match the wizard's. With the
    // first two steps true and "products_selected" missing, the result is 2.
    for (int step = 0; step < order.size(); ++step) {
        if (!isTrue(steps.value(order.at(step))))
            return step;
    }
    // With all four steps done, the wizard opens at its beginning again.
    return 0;
}

QVariantMap storeSettings(const QVariantMap &status)
{
    const QVariant settings = status.value(QStringLiteral("store_settings"));
    return settings.typeId() == QMetaType::QVariantMap ? settings.toMap() : QVariantMap();
}

double initialMargin(const QVariantMap &status)
{
    const QVariant margin = storeSettings(status).value(QStringLiteral("profit_margin"));
    const double value = isNumber(margin) ? margin.toDouble() : 20.0;
    // Must come before the clamp: comparisons with NaN are false, so std::clamp would hand NaN
    // back.
    if (std::isnan(value))
        return 20.0;
    return std::clamp(value, 20.0, 200.0);
}

QString settingText(const QVariantMap &status, const QString &key, const QString &fallback)
{
    const QVariant value = storeSettings(status).value(key);
    // An empty string is still text and is returned as it is, without the fallback.
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

bool progressCardShown(const QVariantMap &status)
{
    return !isTrue(status.value(QStringLiteral("onboarding_complete")));
}

double progressFraction(const QVariantMap &status)
{
    const QVariant percent = status.value(QStringLiteral("progress_percent"));
    if (!isNumber(percent) || !std::isfinite(percent.toDouble()))
        return 0;
    // Truncates before dividing: 45.9 gives 0.45, 130 gives 1 and -3 gives 0.
    return std::clamp(std::trunc(percent.toDouble()), 0.0, 100.0) / 100.0;
}

} // namespace SetupStatus
