#pragma once

// Credentials the portal hands out: session tokens for the client, one-time
// links into the browser pages, and the browser's own signed-in cookie.
// Only SHA-256 digests of them are stored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Database;

enum class SessionState { Valid, Expired, Unknown };

struct SessionLookup
{
    SessionState state = SessionState::Unknown;
    std::int64_t accountId = 0;
};

[[nodiscard]] std::string openSession(Database &db, std::int64_t accountId, double ttlSeconds);
[[nodiscard]] SessionLookup lookupSession(Database &db, std::string_view token);
void closeSession(Database &db, std::string_view token);
void closeAllSessions(Database &db, std::int64_t accountId);

[[nodiscard]] std::string issueLink(Database &db, std::int64_t accountId, std::string_view purpose, double ttlSeconds);
// The account a link signs in, once: a second use, an expired link or one
// made for another purpose gives nothing.
[[nodiscard]] std::optional<std::int64_t> redeemLink(Database &db, std::string_view key, std::string_view purpose);

[[nodiscard]] std::string openWebSession(Database &db, std::int64_t accountId);
[[nodiscard]] std::optional<std::int64_t> lookupWebSession(Database &db, std::string_view token);
