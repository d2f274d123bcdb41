/*
 * Loads a reseller's store row and turns it into the JSON the portal reports. loadStore fills a
 * Store, storeHost works out its public host, and putStoreSettings writes the settings in one of
 * three shapes chosen by the account id. The three builders differ in key names, value types and
 * nesting on purpose, so a change to one is not to be copied blindly to the others. setupStatus
 * takes the same Store and adds the state of the products to measure how far the setup has come.
 */
#include "store_data.h"

#include "database.h"
#include "loose_json.h"

namespace {

// Must equal the number of entries in the steps object of setupStatus, or the percentage and the
// "of 4" text go wrong.
constexpr int kSetupSteps = 4;

// Uses native JSON types. A missing custom domain is sent as null, while a missing host gives an
// empty store_url. Both branches of the custom_domain choice are wrapped in json because null and
// a string have no common type.
nlohmann::json canonicalSettings(const Store &store, const std::string &host)
{
    return { { "portal_name", store.portalName }, { "subdomain", store.subdomain },
        { "custom_domain", store.customDomain.empty() ? nlohmann::json(nullptr) : nlohmann::json(store.customDomain) },
        { "currency", store.currencyCode }, { "currency_symbol", store.currencySymbol },
        { "profit_margin", store.profitMargin }, { "storefront_active", store.storefrontActive },
        { "support_chat", store.supportChat }, { "stripe_connected", store.stripeConnected },
        { "store_url", host.empty() ? "" : "https://" + host } };
}

// Older portals send no subdomain and leave the client to derive it (or the
// custom domain) from the store's address.
nlohmann::json textSettings(const Store &store, const std::string &host)
{
    // Numbers and flags are sent as text here, a margin of 20 as "20". Flags come in two
    // spellings, "yes"/"no" and "1"/"0", and the URL ends in a slash, unlike in the other shapes.
    return { { "store_name", store.portalName }, { "subdomain", "" }, { "currency_code", store.currencyCode },
        { "margin", std::to_string(store.profitMargin) },
        { "storefront_enabled", store.storefrontActive ? "yes" : "no" },
        { "support_chat_enabled", store.supportChat ? "1" : "0" },
        { "stripe_connected", store.stripeConnected ? "yes" : "no" },
        { "storefront_url", host.empty() ? "" : "https://" + host + "/" } };
}

// Writes straight into the reply, so these keys share one level with whatever the caller puts
// there, and an equal key is overwritten.
void putFlatSettings(
    nlohmann::json &data, const Store &store, const std::string &host, const std::string &storefrontDomain)
{
    data["store_name"] = store.portalName;
    // This shape reports the full host instead of the bare label: "acme" under the base
    // "example.com" becomes "acme.example.com". An unchosen subdomain stays empty, without a stray
    // dot.
    data["subdomain"] = store.subdomain.empty() ? "" : store.subdomain + "." + storefrontDomain;
    if (!store.customDomain.empty()) {
        data["custom_domain"] = store.customDomain;
    }
    data["currency"] = store.currencyCode;
    data["profit_margin"] = store.profitMargin;
    data["storefront_active"] = store.storefrontActive ? 1 : 0;
    data["chat_enabled"] = store.supportChat ? 1 : 0;
    data["stripe_connected"] = store.stripeConnected ? 1 : 0;
    data["live_storefront_url"] = host.empty() ? "" : "https://" + host;
}

} // namespace

// Reads the whole settings row. An account without one is an error in the data, not in the
// request, and so raises DatabaseError instead of ActionError.
Store loadStore(Database &db, std::int64_t accountId)
{
    // COALESCE turns a NULL subdomain, meaning none chosen, into the empty string that the rest of
    // the code tests for.
    Statement row = db.prepare(
        "SELECT portal_name, COALESCE(subdomain, ''), custom_domain, currency_code, currency_symbol, profit_margin, "
        "primary_color, secondary_color, storefront_active, support_chat, stripe_connected, manual_payment, "
        "onboarding_complete, colors_chosen, margin_chosen FROM stores WHERE account_id = ?");
    row.bindAll(accountId);
    if (!row.step()) {
        throw DatabaseError("the account has no store");
    }
    // Filled by position: the SELECT list, these indexes and the members of Store must keep the
    // same order. Neighbours often share a type, so a swap would compile and silently mix up two
    // settings.
    return { row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.integer(5), row.text(6), row.text(7),
        row.integer(8) != 0, row.integer(9) != 0, row.integer(10) != 0, row.integer(11) != 0, row.integer(12) != 0,
        row.integer(13) != 0, row.integer(14) != 0 };
}

std::string storeHost(const Store &store, const std::string &storefrontDomain)
{
    if (!store.customDomain.empty()) {
        return store.customDomain;
    }
    if (!store.subdomain.empty()) {
        return store.subdomain + "." + storefrontDomain;
    }
    return {};
}

void putStoreSettings(
    nlohmann::json &data, const Store &store, std::int64_t accountId, const std::string &storefrontDomain)
{
    const std::string host = storeHost(store, storefrontDomain);
    // The shape depends on the account id and not on the store's content, so editing settings does
    // not switch an account to another shape.
    switch (shapeOf(accountId)) {
    case Shape::Canonical:
        data["store_settings"] = canonicalSettings(store, host);
        return;
    case Shape::Texts:
        data["store"] = textSettings(store, host);
        return;
    case Shape::AlternateKeys:
        putFlatSettings(data, store, host, storefrontDomain);
        return;
    }
}

bool anyProductActive(Database &db, std::int64_t accountId)
{
    // Asks whether a row exists, not how many; LIMIT 1 ends the search at the first match.
    return db.integer("SELECT 1 FROM products WHERE account_id = ? AND is_active = 1 LIMIT 1", accountId).has_value();
}

// Derives the progress from the stored data on each call, so nothing has to be updated when a step
// is finished. The onboarding_complete flag is separate and is not computed from the steps.
nlohmann::json setupStatus(Database &db, std::int64_t accountId)
{
    const Store store = loadStore(db, accountId);
    const nlohmann::json steps = {
        { "store_name", !store.portalName.empty() && !store.subdomain.empty() },
        { "color_scheme", store.colorsChosen },
        { "products_selected", anyProductActive(db, accountId) },
        { "profit_margin_set", store.marginChosen },
    };
    int done = 0;
    // Iterating a JSON object gives its values, so each step must stay a plain boolean for
    // get<bool> to work.
    for (const auto &step : steps) {
        done += step.get<bool>() ? 1 : 0;
    }
    // Integer division: three finished steps give 3 * 100 / 4 = 75 and the text "3 of 4 steps".
    return { { "onboarding_complete", store.onboardingComplete }, { "progress_percent", done * 100 / kSetupSteps },
        { "progress", std::to_string(done) + " of " + std::to_string(kSetupSteps) + " steps" }, { "steps", steps },
        { "store_settings",
            { { "portal_name", store.portalName }, { "storefront_subdomain", store.subdomain },
                { "primary_color", store.primaryColor }, { "secondary_color", store.secondaryColor },
                { "profit_margin", store.profitMargin } } },
        { "payment_methods",
            { { "stripe_connected", store.stripeConnected }, { "manual_payment", store.manualPayment } } } };
}
