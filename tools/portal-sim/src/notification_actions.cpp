/*
 * Answers the two notification actions, listing and dismissing, for the account of the current
 * session. Rows go from the query through notificationJson, which picks keys and value forms by
 * the shape of the row's id. Both actions work straight on the notifications table and keep
 * nothing between calls. The table at the end is what makes them reachable by name, with
 * sessionAction around each.
 */
#include "notification_actions.h"

#include "database.h"
#include "loose_json.h"
#include "sim_state.h"

#include <array>
#include <map>

namespace {

constexpr int kNotificationsShown = 100;

// The type words of each portal version; the client folds them onto one type.
const std::string &typeWord(const std::string &type, Shape shape)
{
    // The words stand in the order of the Shape enum, whose value is the index: low_balance under
    // AlternateKeys, index 2, gives "balance_low". Reordering the enum means reordering these
    // rows.
    static const std::map<std::string, std::array<std::string, 3>> kWords = {
        { "storefront_sale", { "storefront_sale", "Storefront-Sale", "sale" } },
        { "new_client", { "new_client", "New-Client", "client_signup" } },
        { "service_activated", { "service_activated", "Service-Activated", "activated" } },
        { "payment_failed", { "payment_failed", "Payment-Failed", "charge_failed" } },
        { "low_balance", { "low_balance", "Low-Balance", "balance_low" } },
        { "renewal", { "renewal", "Renewal", "renew" } },
        { "announcement", { "announcement", "Announcement", "news" } },
    };
    const auto found = kWords.find(type);
    // An unknown type comes back unchanged as a reference to the argument, so the result must be
    // used while that argument lives.
    return found == kWords.end() ? type : found->second[static_cast<std::size_t>(shape)];
}

// Expects the column order of the query in notifications: id, type, title, message, created_at,
// is_read. A change there must be made here too.
nlohmann::json notificationJson(const Statement &row)
{
    const std::int64_t id = row.integer(0);
    const Shape shape = shapeOf(id);
    const bool isRead = row.integer(5) != 0;
    switch (shape) {
    case Shape::Canonical:
        return { { "id", id }, { "type", typeWord(row.text(1), shape) }, { "title", row.text(2) },
            { "message", row.text(3) }, { "timestamp", looseDate(row.integer(4), shape) }, { "is_read", isRead } };
    case Shape::Texts:
        return { { "id", std::to_string(id) }, { "type", typeWord(row.text(1), shape) }, { "title", row.text(2) },
            { "body", row.text(3) }, { "created_at", looseDate(row.integer(4), shape) },
            { "is_read", isRead ? "1" : "0" } };
    case Shape::AlternateKeys:
        break;
    }
    return { { "notification_id", id }, { "type", typeWord(row.text(1), shape) }, { "title", row.text(2) },
        { "message", row.text(3) }, { "date", row.integer(4) }, { "read", isRead ? 1 : 0 } };
}

// Lists the newest first, with the higher id leading when times are equal. The unread count is
// taken over the rows returned, so it cannot exceed 100.
nlohmann::json notifications(ActionContext &context)
{
    Statement rows = context.sim.db.prepare("SELECT id, type, title, message, created_at, is_read FROM notifications "
                                            "WHERE account_id = ? ORDER BY created_at DESC, id DESC LIMIT ?");
    rows.bindAll(context.accountId, kNotificationsShown);
    nlohmann::json list = nlohmann::json::array();
    std::int64_t unread = 0;
    while (rows.step()) {
        unread += rows.integer(5) == 0 ? 1 : 0;
        list.push_back(notificationJson(rows));
    }
    return { { "notifications", list }, { "unread_count", unread } };
}

nlohmann::json dismissNotification(ActionContext &context)
{
    Database &db = context.sim.db;
    // Without a true "all" field the request falls through to a single notification_id.
    if (context.form.has("all") && context.form.flag("all")) {
        const int removed = db.execute("DELETE FROM notifications WHERE account_id = ?", context.accountId);
        return { { "dismissed", removed } };
    }
    const std::int64_t id = context.form.id("notification_id");
    // The account is part of the condition, so an id that belongs to another account deletes
    // nothing and gets the same 404 as one that does not exist.
    if (db.execute("DELETE FROM notifications WHERE id = ? AND account_id = ?", id, context.accountId) != 1) {
        throw ActionError("Notification not found", 404);
    }
    return { { "dismissed", 1 } };
}

} // namespace

ActionTable notificationActions()
{
    return {
        { "halvane_mobile_notifications", sessionAction(notifications) },
        { "halvane_mobile_dismiss_notification", sessionAction(dismissNotification) },
    };
}
