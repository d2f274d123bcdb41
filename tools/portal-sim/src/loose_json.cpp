/*
 * Writes one value in the form that a record's shape calls for, so that a reply can be built field
 * by field with one shape from shapeOf. The functions keep no state; the JSON type of the result
 * varies with the shape.
 */
#include "loose_json.h"

#include "time_util.h"

#include <cstdio>
#include <cstdlib>

Shape shapeOf(std::int64_t id)
{
    // The second step lifts negative remainders into 0 to 2: id 7 gives 1, Texts, and id -1 gives
    // 2, AlternateKeys.
    return static_cast<Shape>(((id % 3) + 3) % 3);
}

const char *keyFor(Shape shape, const char *canonical, const char *alternate)
{
    return shape == Shape::AlternateKeys ? alternate : canonical;
}

nlohmann::json looseInteger(std::int64_t value, Shape shape)
{
    if (shape == Shape::Texts) {
        return std::to_string(value);
    }
    return value;
}

nlohmann::json looseMoney(std::int64_t cents, Shape shape)
{
    if (shape == Shape::Texts) {
        char buffer[32];
        // The sign is written apart because whole units lose it: -50 cents divides to 0, yet must
        // read "-0.50".
        std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100,
            std::llabs(cents) % 100);
        return std::string(buffer);
    }
    return centsToAmount(cents);
}

nlohmann::json looseFlag(bool value, Shape shape)
{
    switch (shape) {
    case Shape::Canonical:
        return value;
    case Shape::Texts:
        return value ? "1" : "0";
    case Shape::AlternateKeys:
        break;
    }
    return value ? 1 : 0;
}

nlohmann::json looseDate(std::int64_t epochSeconds, Shape shape)
{
    switch (shape) {
    case Shape::Canonical:
        return isoUtc(epochSeconds);
    case Shape::Texts:
        return localDateTime(epochSeconds);
    case Shape::AlternateKeys:
        break;
    }
    return epochSeconds;
}

double centsToAmount(std::int64_t cents)
{
    return static_cast<double>(cents) / 100.0;
}

std::string formatMoney(std::int64_t cents)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s$%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100,
        std::llabs(cents) % 100);
    return buffer;
}
