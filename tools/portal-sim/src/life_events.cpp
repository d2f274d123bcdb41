/*
 * Adds one made-up event to an account per call, working through the notification types in order.
 * A counter on the account picks the type and, through the number of full rounds, the client,
 * service or text. Five of the seven types write the same text to both feeds; low balance and
 * announcements only notify. New clients and activations also change client or service rows, so
 * later events build on earlier ones. No transaction is opened here, so the caller has to hold one
 * to keep counter and rows together.
 */
#include "life_events.h"

#include "catalogue.h"
#include "database.h"
#include "feed.h"
#include "loose_json.h"
#include "store_data.h"
#include "time_util.h"
#include "wallet.h"

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr std::array<std::string_view, 8> kNewClientNames = {
    "Priya Natarajan",
    "Tomás Herrera",
    "Aisha Bello",
    "Lukas Becker",
    "Mei Lin",
    "Oliver Grant",
    "Sofia Rossi",
    "Kwame Mensah",
};

constexpr std::array<std::string_view, 4> kAnnouncements = {
    "Invoice AI now drafts reminders in 12 languages.",
    "Scheduled maintenance on Sunday 02:00-03:00 UTC; storefronts stay online.",
    "New: Social Media Automation supports short-video platforms.",
    "Resellers with support chat on close 30% more sales. Try it in Store Settings.",
};

struct ClientService
{
    std::string client;
    std::string product;
    std::int64_t serviceId = 0;
    std::int64_t wholesaleCents = 0;
    std::int64_t nextBilling = 0;
};

// A service of the account picked by `turn`, optionally only among those with a status.
std::optional<ClientService> pickService(
    Database &db, std::int64_t accountId, std::int64_t turn, std::string_view status = {})
{
    // The status is bound twice, once for each placeholder of the filter. Ordering by id keeps the
    // list steady, so successive turns walk through it.
    Statement rows = db.prepare("SELECT c.name, s.service_type, s.id, s.wholesale_cents, s.next_billing_date "
                                "FROM services s JOIN clients c ON c.id = s.client_id WHERE c.account_id = ? "
                                "AND (? = '' OR s.status = ?) ORDER BY s.id");
    rows.bindAll(accountId, status, status);
    std::vector<ClientService> found;
    while (rows.step()) {
        const Product *product = findProduct(rows.text(1));
        // A key that the catalogue does not know is shown as it is.
        found.push_back({ rows.text(0), product ? std::string(product->name) : rows.text(1), rows.integer(2),
            rows.integer(3), rows.integer(4) });
    }
    // Also keeps the modulo below from dividing by zero. With 5 services, turn 7 picks index 2.
    if (found.empty()) {
        return std::nullopt;
    }
    return found[static_cast<std::size_t>(turn) % found.size()];
}

void storefrontSale(Database &db, std::int64_t accountId, std::int64_t turn, std::int64_t now)
{
    const auto service = pickService(db, accountId, turn);
    // The margin is a percentage on top of the wholesale price, rounded to whole cents: 299 cents
    // at 35 gives 403.65, so 404. The sale shows in the feeds alone; no service or wallet entry is
    // written for it.
    const std::int64_t margin = loadStore(db, accountId).profitMargin;
    const std::string what = service ? service->client + " bought " + service->product + " for "
            + formatMoney(std::llround(service->wholesaleCents * (100.0 + margin) / 100.0))
                                     : "A visitor bought Web Hosting from your storefront";
    addNotification(db, accountId, "storefront_sale", "New storefront sale", what, now);
    addActivity(db, accountId, "storefront_sale", what, now);
}

void newClient(Database &db, std::int64_t accountId, std::int64_t turn, std::int64_t now)
{
    const std::string name(kNewClientNames[static_cast<std::size_t>(turn) % kNewClientNames.size()]);
    std::string email;
    for (const char c : name.substr(0, name.find(' '))) {
        email += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    email += "." + std::to_string(now % 100000) + "@example.com";
    db.execute(
        "INSERT INTO clients (account_id, name, email, created_at) VALUES (?, ?, ?, ?)", accountId, name, email, now);
    const Product &product = kProducts[static_cast<std::size_t>(turn) % kProducts.size()];
    // The client's id is read while the arguments are evaluated, before this insert replaces it as
    // the last id. The installing status makes the service a candidate for serviceActivated, the
    // next type in the cycle.
    db.execute("INSERT INTO services (client_id, service_type, billing_cycle, next_billing_date, wholesale_cents, "
               "status, created_at) VALUES (?, ?, 'Monthly', ?, ?, 'installing', ?)",
        db.lastInsertId(), product.key, now + 30 * 86400, product.wholesaleCents, now);
    const std::string what = name + " signed up and ordered " + std::string(product.name);
    addNotification(db, accountId, "new_client", "New client", what, now);
    addActivity(db, accountId, "new_client", what, now);
}

// Prefers a service still being installed and switches it to active. With none left it announces
// another one without changing its row, and with no services at all it uses a fixed text.
void serviceActivated(Database &db, std::int64_t accountId, std::int64_t turn, std::int64_t now)
{
    auto service = pickService(db, accountId, turn, "installing");
    if (service) {
        db.execute("UPDATE services SET status = 'active' WHERE id = ?", service->serviceId);
    } else {
        service = pickService(db, accountId, turn);
    }
    const std::string what = service ? service->product + " for " + service->client + " is now active"
                                     : "Your storefront's demo service is now active";
    addNotification(db, accountId, "service_activated", "Service activated", what, now);
    addActivity(db, accountId, "service_activated", what, now);
}

// Reports the failure only; the service keeps its status.
void paymentFailed(Database &db, std::int64_t accountId, std::int64_t turn, std::int64_t now)
{
    const auto service = pickService(db, accountId, turn);
    const std::string what = service ? service->client + "'s card was declined for " + service->product
                                     : "A storefront customer's card was declined";
    addNotification(db, accountId, "payment_failed", "Payment failed", what, now);
    addActivity(db, accountId, "payment_failed", what, now);
}

// Picks among active services and quotes the stored billing date without moving it.
void renewal(Database &db, std::int64_t accountId, std::int64_t turn, std::int64_t now)
{
    const auto service = pickService(db, accountId, turn, "active");
    const std::string what = service
        ? service->product + " for " + service->client + " renews on " + localDate(service->nextBilling)
        : "Your plan renews next month";
    addNotification(db, accountId, "renewal", "Upcoming renewal", what, now);
    addActivity(db, accountId, "renewal", what, now);
}

} // namespace

std::string addLifeEvent(Database &db, std::int64_t accountId)
{
    const std::int64_t turn = db.integer("SELECT notify_cycle FROM accounts WHERE id = ?", accountId).value_or(0);
    db.execute("UPDATE accounts SET notify_cycle = notify_cycle + 1 WHERE id = ?", accountId);
    const std::int64_t now = nowSeconds();
    const std::string type(kNotificationTypes[static_cast<std::size_t>(turn) % kNotificationTypes.size()]);
    // Turn 16 gives type 16 % 7 = 2, service_activated, and round 16 / 7 = 2. The helpers get the
    // round because the turn rises by 7 between two events of one type and would keep picking the
    // same entry from a list of seven.
    const std::int64_t round = turn / static_cast<std::int64_t>(kNotificationTypes.size());
    if (type == "storefront_sale") {
        storefrontSale(db, accountId, round, now);
    } else if (type == "new_client") {
        newClient(db, accountId, round, now);
    } else if (type == "service_activated") {
        serviceActivated(db, accountId, round, now);
    } else if (type == "payment_failed") {
        paymentFailed(db, accountId, round, now);
    } else if (type == "low_balance") {
        addNotification(db, accountId, type, "Low wallet balance",
            "Your wallet holds " + formatMoney(walletBalance(db, accountId))
                + ". Top up to keep your clients' services running.",
            now);
    } else if (type == "renewal") {
        renewal(db, accountId, round, now);
    } else {
        // Takes whatever type has no branch above, so one added to kNotificationTypes comes out as
        // an announcement until it gets its own.
        addNotification(db, accountId, type, "News from Halvane",
            kAnnouncements[static_cast<std::size_t>(round) % kAnnouncements.size()], now);
    }
    return type;
}
