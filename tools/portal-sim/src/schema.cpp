/*
 * Creates the SQLite tables and indexes that hold the portal's accounts, credentials, stores,
 * clients, support tickets, notifications and money. The statements sit in one array, and
 * createSchema runs them in order inside a transaction. Every other table leads back to accounts,
 * directly or through a parent: services through clients, ticket_messages through tickets.
 * Deleting an account therefore cascades to all its rows, but SQLite acts on these references only
 * while foreign_keys is enabled on the connection. Stores and wallets use the account id as their
 * own primary key, so an account has at most one of each.
 */
#include "schema.h"

#include "database.h"

namespace {

// Money is held in cents and instants in seconds (milliseconds where a test
// needs sub-second lifetimes), so arithmetic on them is exact.
constexpr const char *kTables[] = {
    R"(CREATE TABLE IF NOT EXISTS accounts (
        id INTEGER PRIMARY KEY,
        email TEXT NOT NULL UNIQUE COLLATE NOCASE,
        username TEXT NOT NULL UNIQUE COLLATE NOCASE,
        name TEXT NOT NULL,
        password_hash TEXT,
        google_sub TEXT UNIQUE,
        created_at INTEGER NOT NULL,
        notify_cycle INTEGER NOT NULL DEFAULT 0,
        seeded INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS sessions (
        token_hash TEXT PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        expires_at_ms INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS links (
        token_hash TEXT PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        purpose TEXT NOT NULL,
        expires_at_ms INTEGER NOT NULL,
        used INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS web_sessions (
        token_hash TEXT PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        expires_at_ms INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS stores (
        account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
        portal_name TEXT NOT NULL DEFAULT '',
        subdomain TEXT UNIQUE,
        custom_domain TEXT NOT NULL DEFAULT '',
        currency_code TEXT NOT NULL DEFAULT 'USD',
        currency_symbol TEXT NOT NULL DEFAULT '$',
        currency_rate REAL NOT NULL DEFAULT 1.0,
        profit_margin INTEGER NOT NULL DEFAULT 20,
        primary_color TEXT NOT NULL DEFAULT '#111827',
        secondary_color TEXT NOT NULL DEFAULT '#1e293b',
        storefront_active INTEGER NOT NULL DEFAULT 0,
        support_chat INTEGER NOT NULL DEFAULT 0,
        stripe_connected INTEGER NOT NULL DEFAULT 0,
        manual_payment INTEGER NOT NULL DEFAULT 0,
        onboarding_complete INTEGER NOT NULL DEFAULT 0,
        colors_chosen INTEGER NOT NULL DEFAULT 0,
        margin_chosen INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS products (
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        product_key TEXT NOT NULL,
        is_active INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (account_id, product_key)))",
    R"(CREATE TABLE IF NOT EXISTS clients (
        id INTEGER PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        email TEXT NOT NULL,
        created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS services (
        id INTEGER PRIMARY KEY,
        client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
        service_type TEXT NOT NULL,
        billing_cycle TEXT NOT NULL,
        next_billing_date INTEGER NOT NULL,
        wholesale_cents INTEGER NOT NULL,
        status TEXT NOT NULL,
        created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS tickets (
        id INTEGER PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        subject TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        closed INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS ticket_messages (
        id INTEGER PRIMARY KEY,
        ticket_id INTEGER NOT NULL REFERENCES tickets(id) ON DELETE CASCADE,
        body TEXT NOT NULL,
        is_admin INTEGER NOT NULL,
        created_at_ms INTEGER NOT NULL))",
    // AUTOINCREMENT: a dismissed notification's id is never given to a new
    // one, as on the real portal; clients remember the ids they have shown.
    R"(CREATE TABLE IF NOT EXISTS notifications (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        type TEXT NOT NULL,
        title TEXT NOT NULL,
        message TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        is_read INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS activity (
        id INTEGER PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        type TEXT NOT NULL,
        description TEXT NOT NULL,
        created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS wallets (
        account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
        balance_cents INTEGER NOT NULL DEFAULT 0,
        profit_cents INTEGER NOT NULL DEFAULT 0,
        auto_topup_enabled INTEGER NOT NULL DEFAULT 0,
        auto_topup_threshold_cents INTEGER NOT NULL DEFAULT 2000,
        first_topup_done INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS transactions (
        id INTEGER PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        description TEXT NOT NULL,
        amount_cents INTEGER NOT NULL,
        balance_after_cents INTEGER NOT NULL,
        created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS topup_intents (
        id INTEGER PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        secret_hash TEXT UNIQUE,
        amount_cents INTEGER NOT NULL,
        status TEXT NOT NULL,
        created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS cards (
        id TEXT PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        brand TEXT NOT NULL,
        last4 TEXT NOT NULL,
        exp_month INTEGER NOT NULL,
        exp_year INTEGER NOT NULL,
        is_default INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL))",
    "CREATE INDEX IF NOT EXISTS clients_by_account ON clients(account_id)",
    "CREATE INDEX IF NOT EXISTS services_by_client ON services(client_id)",
    "CREATE INDEX IF NOT EXISTS messages_by_ticket ON ticket_messages(ticket_id)",
    "CREATE INDEX IF NOT EXISTS notifications_by_account ON notifications(account_id)",
    "CREATE INDEX IF NOT EXISTS transactions_by_account ON transactions(account_id)",
};

} // namespace

// IF NOT EXISTS goes by name alone: a table that is already there is left as it is, with its rows,
// even when its text in the array has changed. A column, default or constraint added to an
// existing entry thus reaches new databases only, and a kept database file needs its own ALTER
// TABLE or has to be recreated. A wholly new table or index needs no more than a new entry, which
// the next run creates. No rows are inserted here, so code that updates a store or wallet relies
// on the row having been made elsewhere.
void createSchema(Database &db)
{
    // Schema changes in SQLite take part in transactions like any other write, so grouping the
    // statements lets them succeed or be undone as one. It also spares a separate commit for each
    // statement when a new file is set up.
    db.transaction([&] {
        for (const char *table : kTables) {
            db.execute(table);
        }
    });
}
