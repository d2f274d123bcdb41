/*
 * Issues and checks three kinds of credential in one pattern: a random token goes back to the
 * caller, and its digest is stored with the account and an expiry in milliseconds. A check hashes
 * what it is given and looks for that digest, so a lost token cannot be read back, only replaced.
 * Opening a credential also clears out old rows of its kind, for all accounts.
 */
#include "session_store.h"

#include "crypto.h"
#include "database.h"
#include "time_util.h"

#include <cmath>

namespace {

constexpr std::int64_t kWebSessionMillis = 30 * 60 * 1000;
// Expired sessions are kept a while so their holder hears "expired", not "unauthorized".
constexpr std::int64_t kExpiredSessionKeptMillis = 7LL * 24 * 3600 * 1000;

std::int64_t millisFrom(double seconds)
{
    // Rounds to the nearest millisecond, so 0.25 seconds becomes 250 and short lifetimes are not
    // cut to zero.
    return static_cast<std::int64_t>(std::llround(seconds * 1000.0));
}

} // namespace

std::string openSession(Database &db, std::int64_t accountId, double ttlSeconds)
{
    const std::int64_t now = nowMillis();
    db.execute("DELETE FROM sessions WHERE expires_at_ms < ?", now - kExpiredSessionKeptMillis);
    const std::string token = randomToken();
    db.execute("INSERT INTO sessions (token_hash, account_id, expires_at_ms) VALUES (?, ?, ?)", sha256Hex(token),
        accountId, now + millisFrom(ttlSeconds));
    return token;
}

SessionLookup lookupSession(Database &db, std::string_view token)
{
    if (token.empty()) {
        return {};
    }
    Statement statement = db.prepare("SELECT account_id, expires_at_ms FROM sessions WHERE token_hash = ?");
    statement.bindAll(sha256Hex(token));
    if (!statement.step()) {
        return {};
    }
    // A session whose expiry equals the current time is already expired. The account id is filled
    // in for expired sessions too, so callers must test the state, not the id.
    const SessionState state = statement.integer(1) > nowMillis() ? SessionState::Valid : SessionState::Expired;
    return { state, statement.integer(0) };
}

void closeSession(Database &db, std::string_view token)
{
    db.execute("DELETE FROM sessions WHERE token_hash = ?", sha256Hex(token));
}

void closeAllSessions(Database &db, std::int64_t accountId)
{
    db.execute("DELETE FROM sessions WHERE account_id = ?", accountId);
}

std::string issueLink(Database &db, std::int64_t accountId, std::string_view purpose, double ttlSeconds)
{
    const std::int64_t now = nowMillis();
    // A used link keeps its row until it expires; this is where such rows go.
    db.execute("DELETE FROM links WHERE expires_at_ms < ?", now);
    const std::string key = randomToken();
    db.execute("INSERT INTO links (token_hash, account_id, purpose, expires_at_ms) VALUES (?, ?, ?, ?)", sha256Hex(key),
        accountId, purpose, now + millisFrom(ttlSeconds));
    return key;
}

std::optional<std::int64_t> redeemLink(Database &db, std::string_view key, std::string_view purpose)
{
    if (key.empty()) {
        return std::nullopt;
    }
    const std::string hash = sha256Hex(key);
    // Marking it used in the same statement that checks it makes a replay lose even under concurrency.
    const int changed = db.execute(
        "UPDATE links SET used = 1 WHERE token_hash = ? AND purpose = ? AND used = 0 AND expires_at_ms > ?", hash,
        purpose, nowMillis());
    // Of two requests with the same key, the first changes one row and the second none, as used is
    // then 1.
    if (changed != 1) {
        return std::nullopt;
    }
    return db.integer("SELECT account_id FROM links WHERE token_hash = ?", hash);
}

std::string openWebSession(Database &db, std::int64_t accountId)
{
    const std::int64_t now = nowMillis();
    db.execute("DELETE FROM web_sessions WHERE expires_at_ms < ?", now);
    const std::string token = randomToken();
    db.execute("INSERT INTO web_sessions (token_hash, account_id, expires_at_ms) VALUES (?, ?, ?)", sha256Hex(token),
        accountId, now + kWebSessionMillis);
    return token;
}

std::optional<std::int64_t> lookupWebSession(Database &db, std::string_view token)
{
    if (token.empty()) {
        return std::nullopt;
    }
    // The lifetime is fixed at opening: a lookup does not extend the 30 minutes.
    return db.integer("SELECT account_id FROM web_sessions WHERE token_hash = ? AND expires_at_ms > ?",
        sha256Hex(token), nowMillis());
}
