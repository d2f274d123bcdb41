/*
 * Builds the dashboard reply for a signed-in account from its store, wallet, clients, services and
 * activity. The store is loaded first because its profit margin feeds the month's revenue. The
 * account's id selects the shape of the top-level keys and values, while each activity entry takes
 * its shape from its own id, so one reply can mix several forms.
 */
#include "dashboard_actions.h"

#include "accounts.h"
#include "database.h"
#include "loose_json.h"
#include "sim_state.h"
#include "store_data.h"
#include "time_util.h"
#include "wallet.h"

#include <cmath>

namespace {

constexpr int kActivityShown = 10;

struct Figures
{
    std::int64_t activeClients = 0;
    std::int64_t activeServices = 0;
    std::int64_t monthSales = 0;
    std::int64_t monthRevenueCents = 0;
};

// A month's sales are the services its clients bought, at the store's retail price.
Figures figures(Database &db, std::int64_t accountId, std::int64_t margin)
{
    Figures result;
    // DISTINCT is needed because the join yields a row per service: a client with three active
    // services counts once here and three times in the next figure.
    result.activeClients = db.integer("SELECT COUNT(DISTINCT c.id) FROM clients c JOIN services s ON s.client_id = "
                                      "c.id WHERE c.account_id = ? AND s.status = 'active'",
                                 accountId)
                               .value_or(0);
    result.activeServices = db.integer("SELECT COUNT(*) FROM services s JOIN clients c ON c.id = s.client_id "
                                       "WHERE c.account_id = ? AND s.status = 'active'",
                                  accountId)
                                .value_or(0);
    // Status is not tested, so a service bought this month counts as a sale even when it is not
    // active. The month begins at local midnight, not UTC.
    Statement sales = db.prepare("SELECT s.wholesale_cents FROM services s JOIN clients c ON c.id = s.client_id "
                                 "WHERE c.account_id = ? AND s.created_at >= ?");
    sales.bindAll(accountId, startOfLocalMonth(nowSeconds()));
    while (sales.step()) {
        ++result.monthSales;
        // The margin is a percentage added to the wholesale price, and each sale is rounded to a
        // cent before it is summed. At a margin of 25, 999 becomes 1248.75 and counts as 1249; two
        // such sales make 2498, where rounding the total would give 2498 from 2497.5.
        result.monthRevenueCents += std::llround(static_cast<double>(sales.integer(0)) * (100 + margin) / 100.0);
    }
    return result;
}

nlohmann::json recentActivity(Database &db, std::int64_t accountId)
{
    // The id settles the order of entries made in the same second, so the limit cuts off the same
    // ones each time.
    Statement rows = db.prepare("SELECT id, type, description, created_at FROM activity WHERE account_id = ? "
                                "ORDER BY created_at DESC, id DESC LIMIT ?");
    rows.bindAll(accountId, kActivityShown);
    nlohmann::json list = nlohmann::json::array();
    while (rows.step()) {
        const Shape shape = shapeOf(rows.integer(0));
        list.push_back({ { "type", rows.text(1) }, { keyFor(shape, "description", "message"), rows.text(2) },
            { shape == Shape::Canonical     ? "timestamp"
                    : shape == Shape::Texts ? "date"
                                            : "created_at",
                looseDate(rows.integer(3), shape) } });
    }
    return list;
}

// Each shape names the reseller differently; the client walks a chain of keys.
void putName(nlohmann::json &data, const std::string &name, Shape shape)
{
    switch (shape) {
    case Shape::Canonical:
        data["user"] = { { "name", name } };
        return;
    case Shape::Texts:
        data["display_name"] = name;
        return;
    case Shape::AlternateKeys:
        // The null name is deliberate: a reader that stops at the first key present would miss the
        // real name in "reseller_name".
        data["user"] = { { "name", nullptr } };
        data["reseller_name"] = name;
        return;
    }
}

nlohmann::json dashboard(ActionContext &context)
{
    Database &db = context.sim.db;
    const std::int64_t accountId = context.accountId;
    const Store store = loadStore(db, accountId);
    const Wallet wallet = loadWallet(db, accountId);
    const Figures figure = figures(db, accountId, store.profitMargin);
    const Shape shape = shapeOf(accountId);
    nlohmann::json data = { { "balance", looseMoney(wallet.balanceCents, shape) },
        { "active_clients", looseInteger(figure.activeClients, shape) },
        { "active_services", looseInteger(figure.activeServices, shape) },
        { "recent_activity", recentActivity(db, accountId) } };
    // The figures stay plain integers up to this point; shape affects only how they are written,
    // not how they are computed.
    data[keyFor(shape, "month_sales", "sales_this_month")] = looseInteger(figure.monthSales, shape);
    data[keyFor(shape, "month_revenue", "revenue_this_month")] = looseMoney(figure.monthRevenueCents, shape);
    putName(data, findAccount(db, accountId)->name, shape);
    putStoreSettings(data, store, accountId, context.sim.options.storefrontDomain);
    return data;
}

} // namespace

ActionTable dashboardActions()
{
    return { { "halvane_mobile_dashboard", sessionAction(dashboard) } };
}
