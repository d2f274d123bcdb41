/*
 * Keeps an account's balance in its wallets row and a history in transactions, where each entry
 * also stores the balance it led to. completeTopUp first claims the intent, then credits through
 * recordTransaction, so balance and history move together. No function here opens a database
 * transaction, so making several statements all-or-nothing is up to the caller.
 */
#include "wallet.h"

#include "crypto.h"
#include "database.h"
#include "feed.h"
#include "loose_json.h"
#include "time_util.h"

Wallet loadWallet(Database &db, std::int64_t accountId)
{
    Statement row = db.prepare("SELECT balance_cents, profit_cents, auto_topup_enabled, auto_topup_threshold_cents, "
                               "first_topup_done FROM wallets WHERE account_id = ?");
    row.bindAll(accountId);
    if (!row.step()) {
        throw DatabaseError("the account has no wallet");
    }
    return { row.integer(0), row.integer(1), row.integer(2) != 0, row.integer(3), row.integer(4) != 0 };
}

std::int64_t walletBalance(Database &db, std::int64_t accountId)
{
    return loadWallet(db, accountId).balanceCents;
}

std::int64_t recordTransaction(Database &db, std::int64_t accountId, std::string_view description,
    std::int64_t amountCents, std::int64_t createdAt)
{
    db.execute("UPDATE wallets SET balance_cents = balance_cents + ? WHERE account_id = ?", amountCents, accountId);
    // Read back after the update so that the entry holds the new balance: 500 with an amount of
    // -200 records 300.
    const std::int64_t balance = walletBalance(db, accountId);
    db.execute("INSERT INTO transactions (account_id, description, amount_cents, balance_after_cents, created_at) "
               "VALUES (?, ?, ?, ?, ?)",
        accountId, description, amountCents, balance, createdAt);
    return balance;
}

std::optional<TopUpIntent> findTopUpIntent(Database &db, std::string_view clientSecret)
{
    if (clientSecret.empty()) {
        return std::nullopt;
    }
    Statement row = db.prepare("SELECT id, account_id, amount_cents, status FROM topup_intents WHERE secret_hash = ?");
    // The table holds only the hash of a secret, so the lookup hashes what it was given.
    row.bindAll(sha256Hex(clientSecret));
    if (!row.step()) {
        return std::nullopt;
    }
    return TopUpIntent { row.integer(0), row.integer(1), row.integer(2), row.text(3) == "paid" };
}

std::optional<std::int64_t> completeTopUp(Database &db, const TopUpIntent &intent, std::string_view cardLabel)
{
    // The status condition makes this a claim: a second call changes no row and leaves before
    // anything is credited.
    if (db.execute("UPDATE topup_intents SET status = 'paid' WHERE id = ? AND status = 'created'", intent.id) != 1) {
        return std::nullopt;
    }
    const std::int64_t now = nowSeconds();
    // Must be read before the flag is set below, or the bonus would never be due.
    const bool first = !loadWallet(db, intent.accountId).firstTopUpDone;
    recordTransaction(db, intent.accountId, "Wallet top-up (" + std::string(cardLabel) + ")", intent.amountCents, now);
    std::int64_t credited = intent.amountCents;
    if (first) {
        recordTransaction(db, intent.accountId, "First top-up bonus", kFirstTopUpBonusCents, now);
        db.execute("UPDATE wallets SET first_topup_done = 1 WHERE account_id = ?", intent.accountId);
        // A first top-up of 2500 answers 3500, while the activity text names only the 2500.
        credited += kFirstTopUpBonusCents;
    }
    addActivity(db, intent.accountId, "wallet_topup", "Wallet topped up with " + formatMoney(intent.amountCents), now);
    return credited;
}
