#pragma once

// Instants and their text forms. The portal speaks dates three ways, all of
// which the client reads: ISO-8601 in UTC, WordPress's zone-less local form,
// and bare seconds since the epoch.

#include <cstdint>
#include <string>

[[nodiscard]] std::int64_t nowSeconds();
[[nodiscard]] std::int64_t nowMillis();

[[nodiscard]] std::string isoUtc(std::int64_t epochSeconds);        // 2025-03-01T14:30:00Z
[[nodiscard]] std::string localDateTime(std::int64_t epochSeconds); // 2025-03-01 15:30:00
[[nodiscard]] std::string localDate(std::int64_t epochSeconds);     // 2025-03-01
// Year and month of an instant in local time, as 2025 * 12 + (month - 1).
[[nodiscard]] int localMonthIndex(std::int64_t epochSeconds);
