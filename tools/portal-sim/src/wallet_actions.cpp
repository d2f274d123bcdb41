/*
 * Answers the wallet, top-up and card requests in JSON whose keys and value types vary by Shape.
 * The wallet reply takes its shape from the account id, each transaction from its own id and each
 * card from its place in the list, so one reply can mix several. Creating a top-up only records an
 * intent and hands out its secret; no balance changes here. Both card changes pass through
 * ownedCard before they write.
 */
#include "wallet_actions.h"

#include "crypto.h"
#include "database.h"
#include "loose_json.h"
#include "sim_state.h"
#include "time_util.h"
#include "wallet.h"

#include <regex>

namespace {

// Amounts are in cents: at least $20.00 for the first top-up, $10.00 afterwards and $10,000.00 at
// most.
constexpr std::int64_t kFirstMinimumCents = 2000;
constexpr std::int64_t kLaterMinimumCents = 1000;
constexpr std::int64_t kMaximumCents = 1000000;
constexpr int kMaxRefusals = 5;
constexpr std::int64_t kRefusalWindowSeconds = 30 * 60;
constexpr int kTransactionsShown = 50;

// Reads columns by position, so the SELECT in wallet() must keep its order: id, description,
// amount, balance after, creation time.
nlohmann::json transactionJson(const Statement &row)
{
    const std::int64_t id = row.integer(0);
    const std::int64_t amount = row.integer(2);
    const Shape shape = shapeOf(id);
    const char *type = nullptr;
    switch (shape) {
    case Shape::Canonical:
        // The sign alone decides the word; an amount of zero counts as money going out, here and
        // in the other two shapes.
        type = amount > 0 ? "topup" : "purchase";
        break;
    case Shape::Texts:
        type = amount > 0 ? "credit" : "debit";
        break;
    case Shape::AlternateKeys:
        type = amount > 0 ? "top_up" : "purchase";
        break;
    }
    return { { "id", looseInteger(id, shape) }, { shape == Shape::AlternateKeys ? "memo" : "description", row.text(1) },
        { "amount", looseMoney(amount, shape) }, { "type", type },
        { keyFor(shape, "balance_after", "running_balance"), looseMoney(row.integer(3), shape) },
        { keyFor(shape, "created_at", "timestamp"), looseDate(row.integer(4), shape) } };
}

nlohmann::json wallet(ActionContext &context)
{
    Database &db = context.sim.db;
    const Wallet wallet = loadWallet(db, context.accountId);
    // The id breaks ties between entries made in the same second, such as a first top-up and its
    // bonus, so the later one is listed first.
    Statement rows = db.prepare("SELECT id, description, amount_cents, balance_after_cents, created_at "
                                "FROM transactions WHERE account_id = ? ORDER BY created_at DESC, id DESC LIMIT ?");
    rows.bindAll(context.accountId, kTransactionsShown);
    nlohmann::json transactions = nlohmann::json::array();
    while (rows.step()) {
        transactions.push_back(transactionJson(rows));
    }
    // Covers the outer fields only; the entries above have chosen their shapes already.
    const Shape shape = shapeOf(context.accountId);
    nlohmann::json data
        = { { "transactions", transactions }, { "currency", "USD" }, { "is_first_topup", !wallet.firstTopUpDone } };
    data[keyFor(shape, "balance", "main_balance")] = looseMoney(wallet.balanceCents, shape);
    data[shape == Shape::Canonical ? "profit_balance" : "profit"] = looseMoney(wallet.profitCents, shape);
    if (shape == Shape::AlternateKeys) {
        // A bare flag: the client keeps the threshold it already knows.
        data["auto_top_up"] = looseFlag(wallet.autoTopUpEnabled, shape);
    } else {
        data["auto_topup"] = { { "enabled", looseFlag(wallet.autoTopUpEnabled, shape) },
            { "threshold", looseMoney(wallet.autoTopUpThresholdCents, shape) } };
    }
    return data;
}

// Works on the digits rather than a floating-point value, so no cent is lost to rounding. At most
// seven digits before the point keep the result below 1,000,000,000 cents, far inside the integer
// range.
std::int64_t parseAmount(const std::string &text)
{
    static const std::regex kPattern(R"(\s*([0-9]{1,7})(\.([0-9]{1,2}))?\s*)");
    std::smatch match;
    if (!std::regex_match(text, match, kPattern)) {
        throw ActionError("Invalid amount: expected dollars and cents such as 25.00");
    }
    std::string cents = match[3].str();
    // Pads on the right: "12.5" gives "50" and so 1250, and "25" has no match here, gives "00" and
    // so 2500.
    cents.resize(2, '0');
    return std::stoll(match[1].str()) * 100 + std::stoll(cents);
}

// Why a top-up is refused, or empty. Messages avoid the words the client
// reads as "rate limited" or "session over" unless that is what they mean.
std::string refusal(Database &db, std::int64_t accountId, std::int64_t cents)
{
    // Counts refusals from the last 30 minutes. An attempt turned down by this limit is stored as
    // refused too, so trying on during the wait keeps the count up.
    const auto refusals = db.integer("SELECT COUNT(*) FROM topup_intents WHERE account_id = ? AND status = "
                                     "'refused' AND created_at > ?",
        accountId, nowSeconds() - kRefusalWindowSeconds);
    // Comes before the amount checks, so after five refusals even a valid amount is turned down.
    if (refusals.value_or(0) >= kMaxRefusals) {
        return "Too many failed top-up attempts. Please wait 30 minutes and try again.";
    }
    const bool first = !loadWallet(db, accountId).firstTopUpDone;
    const std::int64_t minimum = first ? kFirstMinimumCents : kLaterMinimumCents;
    if (cents < minimum) {
        return "The minimum top-up is " + formatMoney(minimum) + (first ? " for your first top-up" : "");
    }
    if (cents > kMaximumCents) {
        return "The maximum top-up is " + formatMoney(kMaximumCents);
    }
    return {};
}

// Runs under its own lock: a refused attempt must be recorded even though the request fails.
nlohmann::json createTopUpIntent(ActionContext &context)
{
    Database &db = context.sim.db;
    // Throws before the transaction starts, so a malformed amount leaves no row and does not count
    // towards the refusal limit.
    const std::int64_t cents = parseAmount(context.form.text("amount"));
    const std::string secret = "pi_" + randomToken(12) + "_secret_" + randomToken(12);
    // The reason is returned instead of thrown, so the transaction ends normally and keeps the
    // refused row. Check and insert share the transaction, so the count cannot go stale between
    // them.
    const auto [reason, first] = db.transaction([&] {
        std::string why = refusal(db, context.accountId, cents);
        const bool isFirst = !loadWallet(db, context.accountId).firstTopUpDone;
        // Only the hash of the secret is stored, and a refused attempt gets none, so no secret can
        // find its row.
        db.execute("INSERT INTO topup_intents (account_id, secret_hash, amount_cents, status, created_at) "
                   "VALUES (?, ?, ?, ?, ?)",
            context.accountId, why.empty() ? std::optional(sha256Hex(secret)) : std::nullopt, cents,
            why.empty() ? "created" : "refused", nowSeconds());
        return std::pair(why, isFirst);
    });
    if (!reason.empty()) {
        // The status depends on the opening words of the message in refusal(): 429 for the limit,
        // 400 for a bad amount. Rewording that message means changing this test too.
        throw ActionError(reason, reason.starts_with("Too many") ? 429 : 400);
    }
    const Shape shape = shapeOf(context.accountId);
    return { { "client_secret", secret }, { "publishable_key", "pk_test_halvane_portal_sim" },
        { "customer_id",
            shape == Shape::AlternateKeys ? nlohmann::json(nullptr)
                                          : nlohmann::json("cus_" + std::to_string(context.accountId)) },
        { "amount", looseMoney(cents, shape) }, { "is_first_topup", looseFlag(first, shape) } };
}

// Takes the position because card ids are texts, while shapeOf works on a number. Columns are read
// by position, in the order getCards selects them.
nlohmann::json cardJson(const Statement &row, std::int64_t position)
{
    const Shape shape = shapeOf(position);
    const std::int64_t month = row.integer(3);
    nlohmann::json expMonth = month;
    if (shape == Shape::Texts) {
        // Two digits, as printed on a card: month 3 becomes "03" and month 11 stays "11".
        expMonth = (month < 10 ? "0" : "") + std::to_string(month);
    }
    return { { "id", row.text(0) }, { "brand", row.text(1) }, { "last4", row.text(2) }, { "exp_month", expMonth },
        { "exp_year", looseInteger(row.integer(4), shape) }, { "is_default", looseFlag(row.integer(5) != 0, shape) } };
}

nlohmann::json getCards(ActionContext &context)
{
    Statement rows = context.sim.db.prepare("SELECT id, brand, last4, exp_month, exp_year, is_default FROM cards "
                                            "WHERE account_id = ? ORDER BY created_at, id");
    rows.bindAll(context.accountId);
    nlohmann::json cards = nlohmann::json::array();
    // The position counts from 0 in creation order, so a card's shape can change when an older
    // card is deleted.
    for (std::int64_t position = 0; rows.step(); ++position) {
        cards.push_back(cardJson(rows, position));
    }
    return { { shapeOf(context.accountId) == Shape::AlternateKeys ? "payment_methods" : "cards", cards } };
}

// Answers the requested card id only if it belongs to the signed-in account. Another account's
// card gives the same 404 as one that does not exist, so the reply does not tell them apart.
std::string ownedCard(ActionContext &context)
{
    const std::string id = context.form.trimmed("payment_method_id", 80);
    if (!context.sim.db.integer("SELECT 1 FROM cards WHERE id = ? AND account_id = ?", id, context.accountId)) {
        throw ActionError("Card not found", 404);
    }
    return id;
}

// One statement sets the chosen card and clears the others, so two defaults cannot remain. An id
// outside the account would clear them all, so callers pass only ids they have checked or just
// selected.
void makeDefault(Database &db, std::int64_t accountId, const std::string &cardId)
{
    db.execute("UPDATE cards SET is_default = (id = ?) WHERE account_id = ?", cardId, accountId);
}

nlohmann::json deleteCard(ActionContext &context)
{
    Database &db = context.sim.db;
    const std::string id = ownedCard(context);
    // Needs no account condition because ownedCard has checked the owner.
    db.execute("DELETE FROM cards WHERE id = ?", id);
    // The wallet always keeps a default card while it has any.
    if (!db.integer("SELECT 1 FROM cards WHERE account_id = ? AND is_default = 1", context.accountId)) {
        Statement newest
            = db.prepare("SELECT id FROM cards WHERE account_id = ? ORDER BY created_at DESC, id DESC LIMIT 1");
        newest.bindAll(context.accountId);
        // No row means the last card is gone, and then there is no default to set.
        if (newest.step()) {
            makeDefault(db, context.accountId, newest.text(0));
        }
    }
    return { { "message", "Card removed" } };
}

nlohmann::json setDefaultCard(ActionContext &context)
{
    makeDefault(context.sim.db, context.accountId, ownedCard(context));
    return { { "message", "Default card updated" } };
}

} // namespace

// Maps action names to handlers. createTopUpIntent is the one entry that sets locksItself, because
// it opens its own transaction; an entry moved to or from sessionAction must match how its handler
// locks.
ActionTable walletActions()
{
    return {
        { "halvane_mobile_wallet", sessionAction(wallet) },
        { "halvane_mobile_create_topup_intent",
            { .needsSession = true, .locksItself = true, .handler = createTopUpIntent } },
        { "halvane_mobile_get_cards", sessionAction(getCards) },
        { "halvane_mobile_delete_card", sessionAction(deleteCard) },
        { "halvane_mobile_set_default_card", sessionAction(setDefaultCard) },
    };
}
