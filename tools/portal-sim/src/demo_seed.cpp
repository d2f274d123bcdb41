/*
 * Creates the demo account or resets its password, then fills its store once with sample clients,
 * services, wallet entries, tickets and feed rows. One transaction covers all of it, so a failure
 * part way leaves neither half a store nor the seeded mark. The helpers here run inside that
 * transaction and must not start another. Clients come before the wallet, because seeding them
 * returns the charges that are merged with the top-ups. Dates count back from one shared reading
 * of the clock, which keeps the parts in step.
 */
#include "demo_seed.h"

#include "accounts.h"
#include "catalogue.h"
#include "database.h"
#include "feed.h"
#include "options.h"
#include "password_hash.h"
#include "tickets.h"
#include "time_util.h"
#include "wallet.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;

struct SeedService
{
    std::string_view product;
    std::string_view cycle;
    std::string_view status;
    bool thisMonth = false; // bought during the current month, so the dashboard's sales count it
};

// `daysAgo` sets the joining date and also the purchase date of services not marked `thisMonth`.
struct SeedClient
{
    std::string_view name;
    std::string_view email;
    std::int64_t daysAgo;
    std::vector<SeedService> services;
};

// Built on first use and kept, so the reference stays valid. Each product key must be in the
// catalogue, because the caller dereferences the lookup without a null test.
const std::vector<SeedClient> &seedClients()
{
    static const std::vector<SeedClient> kClients = {
        { "Maria Gonzalez", "maria@brightbakery.example", 120,
            { { "web_hosting", "Monthly", "active" }, { "website_builder", "Monthly", "active" } } },
        { "Ethan Brooks", "ethan@brooksplumbing.example", 95,
            { { "crm", "Annually", "active" }, { "business_phone", "Monthly", "on_hold" } } },
        { "Chloe Martin", "chloe@martinlaw.example", 80, { { "docsign", "Monthly", "active" } } },
        { "Daniel Kim", "daniel@kimfitness.example", 60,
            { { "appointments", "Monthly", "active" }, { "social_media_automation", "Monthly", "installing", true } } },
        { "Fatima Zahra", "fatima@zahradesign.example", 45, { { "website_builder", "Annually", "suspended" } } },
        { "Noah Williams", "noah@williamsauto.example", 30,
            { { "vpn", "Monthly", "active" }, { "cloud_storage", "Monthly", "active" } } },
        { "Grace Okafor", "grace@okaforconsulting.example", 20,
            { { "ai_business_tools", "Monthly", "active", true } } },
        { "Liam O'Connor", "liam@oconnorbuilds.example", 12,
            { { "web_hosting", "Quarterly", "installing", true },
                { "wp_plugin_installer", "Monthly", "active", true } } },
        { "Hannah Schmidt", "hannah@schmidtcafe.example", 6, { { "invoice_ai", "Monthly", "on_hold" } } },
        { "Ava Thompson & Sons", "ava@thompsonandsons.example", 2, {} },
    };
    return kClients;
}

// Cycles are fixed numbers of days, not calendar periods. A spelling other than Annually or
// Quarterly counts as 30 days.
std::int64_t cycleSeconds(std::string_view cycle)
{
    if (cycle == "Annually") {
        return 365 * kDay;
    }
    return cycle == "Quarterly" ? 91 * kDay : 30 * kDay;
}

// A wallet entry before it is recorded: negative cents are a charge, positive ones a top-up or
// bonus.
struct Purchase
{
    std::int64_t at;
    std::string description;
    std::int64_t cents;
};

// Clients and their services; answers the wallet charges they caused.
std::vector<Purchase> seedClientsAndServices(Database &db, std::int64_t accountId, std::int64_t now)
{
    const std::int64_t monthStart = startOfLocalMonth(now);
    std::vector<Purchase> purchases;
    int recent = 0;
    for (const SeedClient &client : seedClients()) {
        const std::int64_t joined = now - client.daysAgo * kDay;
        db.execute("INSERT INTO clients (account_id, name, email, created_at) VALUES (?, ?, ?, ?)", accountId,
            client.name, client.email, joined);
        const std::int64_t clientId = db.lastInsertId();
        for (const SeedService &service : client.services) {
            const Product &product = *findProduct(service.product);
            // Spreads the marked purchases over the month so far. Four are marked, so they fall at
            // 1/5 to 4/5 of it: ten days in, that is after 2, 4, 6 and 8 days. A fifth would land
            // on now and a sixth in the future, so raise the divisor before marking more.
            const std::int64_t bought = service.thisMonth ? monthStart + (now - monthStart) * ++recent / 5 : joined;
            std::int64_t next = bought + cycleSeconds(service.cycle);
            // Steps over billing dates already gone, so the stored one lies strictly after now. A
            // monthly service bought 95 days ago moves from 65 to 35 to 5 days ago and stops 25
            // days ahead.
            while (next <= now) {
                next += cycleSeconds(service.cycle);
            }
            db.execute("INSERT INTO services (client_id, service_type, billing_cycle, next_billing_date, "
                       "wholesale_cents, status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                clientId, product.key, service.cycle, next, product.wholesaleCents, service.status, bought);
            // One charge per service, dated at the purchase; the cycles skipped above add none.
            purchases.push_back(
                { bought, std::string(product.name) + " for " + std::string(client.name), -product.wholesaleCents });
        }
    }
    return purchases;
}

void seedWallet(Database &db, std::int64_t accountId, std::int64_t now, std::vector<Purchase> entries)
{
    entries.push_back({ now - 100 * kDay, "Wallet top-up (Visa ending 4242)", 20000 });
    // One second after its top-up, so the sort cannot put the bonus first.
    entries.push_back({ now - 100 * kDay + 1, "First top-up bonus", kFirstTopUpBonusCents });
    entries.push_back({ now - 50 * kDay, "Wallet top-up (Visa ending 4242)", 15000 });
    entries.push_back({ now - 10 * kDay, "Auto top-up (Mastercard ending 4444)", 10000 });
    // Entries are recorded oldest first. The sort is stable because services bought on joining
    // share a timestamp and should stay in table order.
    std::stable_sort(entries.begin(), entries.end(), [](const Purchase &a, const Purchase &b) { return a.at < b.at; });
    for (const Purchase &entry : entries) {
        recordTransaction(db, accountId, entry.description, entry.cents, entry.at);
    }
    // `first_topup_done` agrees with the bonus entered above, and 5000 cents is the $50.00 named
    // in the low balance notification.
    db.execute("UPDATE wallets SET profit_cents = 18240, auto_topup_enabled = 1, auto_topup_threshold_cents = 5000, "
               "first_topup_done = 1 WHERE account_id = ?",
        accountId);
    const struct
    {
        const char *id, *brand, *last4;
        int month, year;
        bool isDefault;
    } cards[] = { { "pm_demo_visa4242", "visa", "4242", 12, 2027, true },
        { "pm_demo_mc4444", "mastercard", "4444", 8, 2026, false },
        { "pm_demo_amex0005", "amex", "0005", 3, 2028, false } };
    // Gives each card its own second, so created_at keeps the order of the array.
    std::int64_t order = 0;
    for (const auto &card : cards) {
        db.execute("INSERT INTO cards (id, account_id, brand, last4, exp_month, exp_year, is_default, created_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            card.id, accountId, card.brand, card.last4, card.month, card.year, card.isDefault,
            now - 100 * kDay + ++order);
    }
}

// Lays out four conversations: closed, answered by support, waiting after a follow-up, and not yet
// answered. openTicket is given seconds but addTicketMessage milliseconds, hence the factor of
// 1000 on the replies.
void seedTickets(Database &db, std::int64_t accountId, std::int64_t now)
{
    const std::int64_t domain = openTicket(db, accountId, "Custom domain not resolving",
        "My custom domain shows an error page since yesterday.", now - 40 * kDay);
    addTicketMessage(db, domain, "The CNAME record pointed at an old target. It should work within the hour.", true,
        (now - 39 * kDay) * 1000);
    addTicketMessage(db, domain, "Works now, thanks!", false, (now - 39 * kDay + kHour) * 1000);
    closeTicketFor(db, domain);

    const std::int64_t logo = openTicket(db, accountId, "How do I change my storefront logo?",
        "I'd like to upload a new logo for the storefront header.", now - 3 * kDay);
    addTicketMessage(db, logo, "Open Full Store Settings and choose Branding; the logo upload is at the top.", true,
        (now - 2 * kDay) * 1000);

    const std::int64_t invoices = openTicket(
        db, accountId, "Invoice AI templates", "Can clients pick their own invoice template?", now - 10 * kDay);
    addTicketMessage(db, invoices, "Yes: each client can choose one of six templates in their Invoice AI settings.",
        true, (now - 9 * kDay) * 1000);
    addTicketMessage(db, invoices, "Great. Can I add my own template too?", false, (now - 8 * kHour) * 1000);

    openTicket(db, accountId, "Refund for a cancelled VPN order",
        "A client cancelled VPN within a day. Can the wholesale charge be refunded?", now - kDay);
}

// The first four notifications are stored as read; the last three rely on the default and stay
// unread. The texts are literals, so a change to the seeded clients or the margin has to be
// carried into them by hand.
void seedFeeds(Database &db, std::int64_t accountId, std::int64_t now)
{
    addNotification(
        db, accountId, "low_balance", "Low wallet balance", "Your wallet fell below $50.00.", now - 20 * kDay, true);
    addNotification(db, accountId, "payment_failed", "Payment failed",
        "Hannah Schmidt's card was declined for Invoice AI", now - 5 * kDay, true);
    addNotification(db, accountId, "service_activated", "Service activated",
        "Appointments for Daniel Kim is now active", now - 3 * kDay, true);
    addNotification(db, accountId, "announcement", "News from Halvane",
        "AI Business Tools now include meeting summaries.", now - 2 * kDay, true);
    addNotification(db, accountId, "new_client", "New client", "Ava Thompson & Sons signed up", now - 2 * kDay + kHour);
    addNotification(
        db, accountId, "renewal", "Upcoming renewal", "CRM for Ethan Brooks renews next week", now - 6 * kHour);
    addNotification(db, accountId, "storefront_sale", "New storefront sale",
        "Liam O'Connor bought WP Plugin Installer for $4.04", now - 2 * kHour);

    // Events that also have a notification reuse its time, so the two feeds agree. The support
    // reply takes the time of the logo ticket's answer in seedTickets.
    addActivity(db, accountId, "payment_failed", "Card declined for Hannah Schmidt (Invoice AI)", now - 5 * kDay);
    addActivity(db, accountId, "service_activated", "Appointments for Daniel Kim is active", now - 3 * kDay);
    addActivity(db, accountId, "new_client", "Ava Thompson & Sons signed up", now - 2 * kDay + kHour);
    addActivity(
        db, accountId, "support_reply", "Support answered \"How do I change my storefront logo?\"", now - 2 * kDay);
    addActivity(db, accountId, "renewal", "CRM for Ethan Brooks renews next week", now - 6 * kHour);
    addActivity(db, accountId, "storefront_sale", "Liam O'Connor bought WP Plugin Installer", now - 2 * kHour);
}

// Both statements only update, so the store and product rows must exist beforehand; with none they
// change nothing and raise no error.
void seedStore(Database &db, std::int64_t accountId)
{
    db.execute("UPDATE stores SET portal_name = 'Northwind Digital', subdomain = 'northwind', profit_margin = 35, "
               "primary_color = '#0369a1', secondary_color = '#075985', storefront_active = 1, support_chat = 1, "
               "stripe_connected = 1, onboarding_complete = 1, colors_chosen = 1, margin_chosen = 1 "
               "WHERE account_id = ?",
        accountId);
    // The NOT IN test yields 1 or 0, so one statement switches three products off and the
    // account's others on.
    db.execute("UPDATE products SET is_active = (product_key NOT IN ('invoice_ai', 'social_media_automation', "
               "'wp_plugin_installer')) WHERE account_id = ?",
        accountId);
}

} // namespace

void ensureDemoAccount(Database &db, const Options &options)
{
    // Done before the transaction, so the lock shared by the request threads is not held during
    // the hashing.
    const std::string hash = hashPassword(options.demoPassword);
    db.transaction([&] {
        auto account = findAccountByLogin(db, options.demoEmail);
        std::int64_t id = 0;
        if (account) {
            id = account->id;
            // Replaces a password set since the last call with the one from the options.
            setPasswordHash(db, id, hash);
        } else {
            id = createAccount(
                db, { options.demoEmail, uniqueUsername(db, "demo"), "Jordan Avery", hash, std::nullopt });
        }
        // Returning from the lambda still commits, so a new account or password is kept even when
        // nothing is seeded.
        if (!options.seed || db.integer("SELECT seeded FROM accounts WHERE id = ?", id).value_or(0) != 0) {
            return;
        }
        const std::int64_t now = nowSeconds();
        // The welcome note invites a new reseller to set up; this store is set up already.
        db.execute("DELETE FROM notifications WHERE account_id = ?", id);
        seedStore(db, id);
        seedWallet(db, id, now, seedClientsAndServices(db, id, now));
        seedTickets(db, id, now);
        seedFeeds(db, id, now);
        // A throw before this point undoes the rows as well, so the next call can seed from the
        // start.
        db.execute("UPDATE accounts SET seeded = 1 WHERE id = ?", id);
    });
}
