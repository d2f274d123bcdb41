/*
 * Answers the client list and the client detail requests of a signed-in account. Rows are read
 * from the database and written as JSON whose key names, value types and status words vary with
 * the shape derived from each row's id, which exercises the tolerant parsing on the receiving
 * side. Since the shape comes from the id, the same client or service keeps its form across
 * requests.
 */
#include "client_actions.h"

#include "database.h"
#include "loose_json.h"
#include "sim_state.h"
#include "time_util.h"

#include <cctype>

namespace {

// clientJson() reads these columns by position, so their order must not change: id, name, email,
// creation time, number of active services. The trailing space lets callers append their WHERE
// clause directly.
constexpr const char *kClientColumns
    = "SELECT c.id, c.name, c.email, c.created_at, "
      "(SELECT COUNT(*) FROM services s WHERE s.client_id = c.id AND s.status = 'active') FROM clients c ";

nlohmann::json clientJson(const Statement &row)
{
    const std::int64_t id = row.integer(0);
    const Shape shape = shapeOf(id);
    if (shape == Shape::AlternateKeys) {
        // "name" present but null: the client must fall through to the next key.
        return { { "client_id", id }, { "name", nullptr }, { "display_name", row.text(1) },
            { "user_email", row.text(2) }, { "active_services", row.integer(4) },
            { "registered", looseDate(row.integer(3), shape) } };
    }
    return { { "id", looseInteger(id, shape) }, { "name", row.text(1) }, { "email", row.text(2) },
        { "active_services_count", looseInteger(row.integer(4), shape) },
        { "created_at", looseDate(row.integer(3), shape) } };
}

// The status words differ between portal versions; the client normalises them.
std::string statusText(const std::string &status, Shape shape)
{
    // Worked example: "on_hold" stays as it is in the canonical shape, becomes "On-Hold" as text
    // and "onhold" with alternate keys. Other words, such as "active", only gain a capital in the
    // text shape.
    if (shape == Shape::Canonical) {
        return status;
    }
    if (status == "installing") {
        return shape == Shape::Texts ? "Pending_Installation" : "pending-install";
    }
    if (status == "on_hold") {
        return shape == Shape::Texts ? "On-Hold" : "onhold";
    }
    return shape == Shape::Texts ? std::string(1, static_cast<char>(std::toupper(status[0]))) + status.substr(1)
                                 : status;
}

nlohmann::json serviceJson(const Statement &row)
{
    // Expects the column order of the query in clientDetail(), where the cost is column 4 and the
    // status column 5.
    const std::int64_t id = row.integer(0);
    const Shape shape = shapeOf(id);
    nlohmann::json service = { { "id", looseInteger(id, shape) }, { "status", statusText(row.text(5), shape) },
        { keyFor(shape, "wholesale_cost", "cost"), looseMoney(row.integer(4), shape) } };
    service[shape == Shape::AlternateKeys ? "product_type" : "service_type"] = row.text(1);
    // Monthly plans sometimes come without a cycle at all: the client assumes "Monthly".
    if (!(shape == Shape::Texts && row.text(2) == "Monthly")) {
        service[keyFor(shape, "billing_cycle", "cycle")] = row.text(2);
    }
    service[keyFor(shape, "next_billing_date", "next_due")]
        = shape == Shape::Texts ? nlohmann::json(localDate(row.integer(3))) : looseDate(row.integer(3), shape);
    return service;
}

nlohmann::json clients(ActionContext &context)
{
    Database &db = context.sim.db;
    const std::string search = context.form.optional("search").value_or("");
    // An empty search makes the first test true and lists all of the account's clients. instr()
    // looks for a literal substring, so % and _ in the search text are not wildcards. SQLite's
    // lower() folds ASCII letters only by default.
    Statement rows = db.prepare(std::string(kClientColumns)
        + "WHERE c.account_id = ? AND (? = '' OR instr(lower(c.name), lower(?)) > 0 "
          "OR instr(lower(c.email), lower(?)) > 0) ORDER BY c.created_at DESC, c.id DESC");
    rows.bindAll(context.accountId, search, search, search);
    nlohmann::json list = nlohmann::json::array();
    while (rows.step()) {
        list.push_back(clientJson(rows));
    }
    return { { "clients", list }, { "total", list.size() } };
}

nlohmann::json clientDetail(ActionContext &context)
{
    Database &db = context.sim.db;
    const std::int64_t clientId = context.form.id("client_id");
    // Matching the account as well makes another reseller's client look the same as a missing one:
    // both end in the 404 below.
    Statement row = db.prepare(std::string(kClientColumns) + "WHERE c.id = ? AND c.account_id = ?");
    row.bindAll(clientId, context.accountId);
    if (!row.step()) {
        throw ActionError("Client not found", 404);
    }
    const nlohmann::json client = clientJson(row);
    // This query does not test the account itself; it depends on the lookup above having confirmed
    // the client's owner.
    Statement rows = db.prepare("SELECT id, service_type, billing_cycle, next_billing_date, wholesale_cents, status "
                                "FROM services WHERE client_id = ? ORDER BY created_at, id");
    rows.bindAll(clientId);
    nlohmann::json services = nlohmann::json::array();
    while (rows.step()) {
        services.push_back(serviceJson(rows));
    }
    // Some portal versions put the client's fields in the reply itself.
    nlohmann::json data = shapeOf(clientId) == Shape::Texts ? client : nlohmann::json { { "client", client } };
    // The services sit at the top level in either layout, beside "client" or beside the client's
    // own fields.
    data["services"] = services;
    return data;
}

} // namespace

ActionTable clientActions()
{
    return {
        { "halvane_mobile_clients", sessionAction(clients) },
        { "halvane_mobile_client_detail", sessionAction(clientDetail) },
    };
}
