#pragma once

// Instants and their text forms. The portal speaks dates three ways, all of
// which the client reads: ISO-8601 in UTC, WordPress's zone-less local form,
// and bare seconds since the epoch.

#include <cstdint>
#include <string>

[[nodiscard]] std::int64_t nowSeconds();
[[nodiscard]] std::int64_t nowMillis();

[[nodiscard]] std::string isoUtc(std::int64_t epochSeconds); // 2025-03-01T14:30:00Z
[[nodiscard]] std::string localDateTime(std::int64_t epochSeconds); // 2025-03-01 15:30:00
[[nodiscard]] std::string localDate(std::int64_t epochSeconds); // 2025-03-01
// Midnight of the first day of the instant's month, local time.
[[nodiscard]] std::int64_t startOfLocalMonth(std::int64_t epochSeconds);
