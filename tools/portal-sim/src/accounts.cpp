/*
 * Reads and writes reseller accounts in the database. The lookups share one column list and one
 * row reader, and answer nullopt when no row matches. Creating an account also fills the tables
 * that depend on it. Nothing here opens a transaction, so callers that need several steps to hold
 * together must wrap them in one.
 */
#include "accounts.h"

#include "catalogue.h"
#include "database.h"
#include "feed.h"
#include "time_util.h"

namespace {

// readAccount picks columns by position, 0 to 4 in this order, so both must change together. The
// trailing space lets a WHERE clause be appended.
constexpr std::string_view kColumns = "SELECT id, email, username, name, password_hash FROM accounts ";

std::optional<Account> readAccount(Statement &statement)
{
    if (!statement.step()) {
        return std::nullopt;
    }
    Account account { statement.integer(0), statement.text(1), statement.text(2), statement.text(3), std::nullopt };
    // NULL stays nullopt, which callers read as an account without a password.
    if (!statement.isNull(4)) {
        account.passwordHash = statement.text(4);
    }
    return account;
}

// The condition becomes part of the SQL text and must be a fixed string from this code; the value
// is bound as a parameter.
std::optional<Account> findWhere(Database &db, std::string_view condition, std::string_view value)
{
    Statement statement = db.prepare(std::string(kColumns) + std::string(condition));
    statement.bindAll(value);
    return readAccount(statement);
}

} // namespace

// The e-mail address is tried first, so it wins if the same text is also another account's user
// name.
std::optional<Account> findAccountByLogin(Database &db, std::string_view login)
{
    if (auto account = findWhere(db, "WHERE email = ?", login)) {
        return account;
    }
    return findWhere(db, "WHERE username = ?", login);
}

std::optional<Account> findAccount(Database &db, std::int64_t id)
{
    Statement statement = db.prepare(std::string(kColumns) + "WHERE id = ?");
    statement.bindAll(id);
    return readAccount(statement);
}

std::optional<Account> findAccountByGoogleSub(Database &db, std::string_view sub)
{
    return findWhere(db, "WHERE google_sub = ?", sub);
}

std::int64_t createAccount(Database &db, const NewAccount &account)
{
    const std::int64_t now = nowSeconds();
    db.execute("INSERT INTO accounts (email, username, name, password_hash, google_sub, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?)",
        account.email, account.username, account.name, account.passwordHash, account.googleSub, now);
    // Read before the next insert, which would replace it.
    const std::int64_t id = db.lastInsertId();
    db.execute("INSERT INTO stores (account_id) VALUES (?)", id);
    db.execute("INSERT INTO wallets (account_id) VALUES (?)", id);
    for (const Product &product : kProducts) {
        db.execute("INSERT INTO products (account_id, product_key, is_active) VALUES (?, ?, 0)", id, product.key);
    }
    addNotification(db, id, "announcement", "Welcome to Halvane",
        "Finish the setup wizard and add funds to open your storefront.", now);
    return id;
}

// Counts up from 2 until a name is free: with "ana" and "ana2" taken it returns "ana3". The name
// is not reserved, so the insert belongs in the same transaction.
std::string uniqueUsername(Database &db, std::string_view base)
{
    const std::string root(base.empty() ? "reseller" : base);
    std::string candidate = root;
    for (int suffix = 2; db.integer("SELECT 1 FROM accounts WHERE username = ?", candidate); ++suffix) {
        candidate = root + std::to_string(suffix);
    }
    return candidate;
}

void linkGoogleAccount(Database &db, std::int64_t accountId, std::string_view sub)
{
    db.execute("UPDATE accounts SET google_sub = ? WHERE id = ?", sub, accountId);
}

void setPasswordHash(Database &db, std::int64_t accountId, std::string_view hash)
{
    db.execute("UPDATE accounts SET password_hash = ? WHERE id = ?", hash, accountId);
}
