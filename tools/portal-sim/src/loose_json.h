#pragma once

// The real portal is loosely typed: the same value arrives as a number or a
// text, under one of several keys, depending on its version and endpoint.
// Replies here take one of three shapes per record, chosen by the record's
// id, so a given record always looks the same and a list mixes all three.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

enum class Shape {
    Canonical, // the first-choice keys, numbers as numbers, booleans as booleans, ISO dates in UTC
    Texts, // numbers and flags as texts, dates in WordPress's local form
    AlternateKeys, // second-choice keys, flags as 0/1, dates as epoch seconds
};

[[nodiscard]] Shape shapeOf(std::int64_t id);

// The key to write under: the first choice, or the alternate in that shape.
[[nodiscard]] const char *keyFor(Shape shape, const char *canonical, const char *alternate);

[[nodiscard]] nlohmann::json looseInteger(std::int64_t value, Shape shape);
[[nodiscard]] nlohmann::json looseMoney(std::int64_t cents, Shape shape);
[[nodiscard]] nlohmann::json looseFlag(bool value, Shape shape);
[[nodiscard]] nlohmann::json looseDate(std::int64_t epochSeconds, Shape shape);

[[nodiscard]] double centsToAmount(std::int64_t cents);
[[nodiscard]] std::string formatMoney(std::int64_t cents); // "$1234.50"
