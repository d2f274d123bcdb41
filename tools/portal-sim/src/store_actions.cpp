/*
 * Handlers that read and change one reseller's store on behalf of the signed-in app. Each takes an
 * ActionContext, reads its fields from context.form, and works on the rows that belong to
 * context.accountId. Input is checked before the first write, and a bad value leaves through
 * ActionError, so a refused request changes nothing. Settings go through setColumn into the stores
 * row, which store_data.cpp later reads back for the dashboard and the setup status. The table at
 * the end ties each handler to its action name.
 */
#include "store_actions.h"

#include "catalogue.h"
#include "database.h"
#include "loose_json.h"
#include "session_store.h"
#include "sim_state.h"
#include "store_data.h"
#include "validation.h"
#include "wallet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

namespace {

// The limit is also written out in the error text of updateProfitMargin, so change both together.
constexpr std::int64_t kMaxMargin = 500;
// toggleStorefront repeats this amount as $20.00 in its error text. A balance of exactly 2000
// cents is enough.
constexpr std::int64_t kStorefrontMinimumCents = 2000;
// Compared with the lower-cased input, so entries here must be lower case to match.
constexpr std::array<std::string_view, 8> kReservedSubdomains
    = { "www", "admin", "api", "portal", "mail", "app", "stores", "support" };

// Writes one column of the account's store row. The column name becomes part of the SQL text,
// because a placeholder can stand for a value but not for a name, so pass literals and never form
// input. Each call is its own UPDATE.
void setColumn(ActionContext &context, std::string_view column, const auto &value)
{
    // Column names come from this file only; values are always bound.
    context.sim.db.execute(
        "UPDATE stores SET " + std::string(column) + " = ? WHERE account_id = ?", value, context.accountId);
}

nlohmann::json updateStoreName(ActionContext &context)
{
    setColumn(context, "portal_name", context.form.trimmed("portal_name", 60));
    return { { "message", "Store name updated" } };
}

// Lower-cases first, so that "WWW" meets the reserved word "www" and "Acme" collides with a stored
// "acme". The checks run from cheap to costly: form, reserved list, then the database.
nlohmann::json updateSubdomain(ActionContext &context)
{
    const std::string subdomain = toLower(context.form.trimmed("subdomain", 60));
    if (!isSubdomainLabel(subdomain)) {
        throw ActionError("Subdomains are 3 to 30 lower-case letters, digits or inner hyphens");
    }
    if (std::find(kReservedSubdomains.begin(), kReservedSubdomains.end(), subdomain) != kReservedSubdomains.end()) {
        throw ActionError("This subdomain is reserved; please choose another");
    }
    Database &db = context.sim.db;
    // The query yields an optional that is set when a row exists. Leaving out the caller's own
    // account lets a store save its present subdomain again without a conflict.
    if (db.integer("SELECT 1 FROM stores WHERE subdomain = ? AND account_id <> ?", subdomain, context.accountId)) {
        throw ActionError("This subdomain is already taken", 409);
    }
    setColumn(context, "subdomain", subdomain);
    return { { "subdomain", subdomain },
        { "store_url", "https://" + subdomain + "." + context.sim.options.storefrontDomain } };
}

// Sets, replaces or removes the store's own domain. The reply to a new domain names the CNAME
// target under the base domain that the reseller has to point it at.
nlohmann::json updateCustomDomain(ActionContext &context)
{
    const std::string domain = toLower(trim(context.form.text("custom_domain")));
    const std::string &base = context.sim.options.storefrontDomain;
    // An empty field means removal and must be handled before the format check. It also skips the
    // uniqueness query, since many stores may have no custom domain at once.
    if (domain.empty()) {
        setColumn(context, "custom_domain", "");
        return { { "custom_domain", "" }, { "message", "Custom domain removed" } };
    }
    if (!isDomainName(domain)) {
        throw ActionError("Please enter a domain name such as shop.example.com");
    }
    // The dot in the suffix matters: with the base "shops.test", "a.shops.test" is refused here,
    // while "myshops.test" is a different domain and passes.
    if (domain == base || (domain.size() > base.size() && domain.ends_with("." + base))) {
        throw ActionError("Addresses under " + base + " are set with the subdomain");
    }
    if (context.sim.db.integer(
            "SELECT 1 FROM stores WHERE custom_domain = ? AND account_id <> ?", domain, context.accountId)) {
        throw ActionError("This domain is already connected to another store", 409);
    }
    setColumn(context, "custom_domain", domain);
    return { { "custom_domain", domain }, { "cname_target", std::string(kCnameTargetLabel) + "." + base } };
}

// All three fields are validated before any column is written, so a bad rate cannot leave a new
// code beside an old rate.
nlohmann::json updateCurrency(ActionContext &context)
{
    const std::string code = context.form.trimmed("currency_code", 3);
    const std::string symbol = context.form.trimmed("currency_symbol", 8);
    const std::string rateText = trim(context.form.text("currency_rate"));
    if (findCurrency(code) == nullptr) {
        throw ActionError("Unsupported currency; choose one of the listed currencies");
    }
    double rate = 0;
    const auto [end, error] = std::from_chars(rateText.data(), rateText.data() + rateText.size(), rate);
    // The parse must use up the whole text: "1.5x" stops at the x and is refused, as is an empty
    // field. Writing the test as !(rate > 0) also turns away NaN, which from_chars can read and
    // which "rate <= 0" would let through.
    if (error != std::errc {} || end != rateText.data() + rateText.size() || !(rate > 0)) {
        throw ActionError("Invalid currency_rate: expected a positive number");
    }
    setColumn(context, "currency_code", code);
    setColumn(context, "currency_symbol", symbol);
    setColumn(context, "currency_rate", rate);
    return { { "message", "Currency updated" } };
}

// Accepts whole numbers only: "12.5" stops at the dot, so end falls short of the text's end and
// the value is refused.
nlohmann::json updateProfitMargin(ActionContext &context)
{
    const std::string text = trim(context.form.text("profit_margin"));
    std::int64_t margin = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), margin);
    if (error != std::errc {} || end != text.data() + text.size() || margin < 0 || margin > kMaxMargin) {
        throw ActionError("The profit margin must be a whole number from 0 to 500");
    }
    setColumn(context, "profit_margin", margin);
    // Records that the reseller made a choice, which the stored number alone cannot show.
    // setupStatus counts this flag, so confirming the margin already in place still completes the
    // step.
    setColumn(context, "margin_chosen", 1);
    return { { "profit_margin", margin } };
}

nlohmann::json updateColors(ActionContext &context)
{
    const std::string primary = toLower(context.form.trimmed("primary_color"));
    const std::string secondary = toLower(context.form.trimmed("secondary_color"));
    // Both colors must pass before either is stored, so the pair changes together or not at all.
    if (!isHexColor(primary) || !isHexColor(secondary)) {
        throw ActionError("Colors must be written as # and six hex digits, such as #0369a1");
    }
    setColumn(context, "primary_color", primary);
    setColumn(context, "secondary_color", secondary);
    // Marks the "color_scheme" step of setupStatus as done, whichever colors were picked.
    setColumn(context, "colors_chosen", 1);
    return { { "message", "Colors updated" } };
}

// Opening has conditions, closing has none, so a store whose balance has since dropped can still
// be closed. The conditions are tested at the moment of opening.
nlohmann::json toggleStorefront(ActionContext &context)
{
    const bool enabled = context.form.flag("enabled");
    if (enabled) {
        const Store store = loadStore(context.sim.db, context.accountId);
        if (!store.stripeConnected || walletBalance(context.sim.db, context.accountId) < kStorefrontMinimumCents) {
            throw ActionError("Connect Stripe and keep at least $20.00 in your wallet to open the storefront");
        }
    }
    setColumn(context, "storefront_active", enabled);
    return { { "storefront_active", enabled } };
}

nlohmann::json toggleChat(ActionContext &context)
{
    const bool enabled = context.form.flag("enabled");
    setColumn(context, "support_chat", enabled);
    return { { "support_chat", enabled } };
}

// The key is looked up in the catalogue first, so an unknown product gives a 404 instead of an
// UPDATE that matches no row.
nlohmann::json toggleProduct(ActionContext &context)
{
    const std::string key = context.form.trimmed("product_key", 60);
    const bool active = context.form.flag("is_active");
    if (findProduct(key) == nullptr) {
        throw ActionError("Unknown product", 404);
    }
    context.sim.db.execute(
        "UPDATE products SET is_active = ? WHERE account_id = ? AND product_key = ?", active, context.accountId, key);
    return { { "product_key", key }, { "is_active", active } };
}

// Product entries mix the key pairs the client accepts ("key"/"product_key",
// "name"/"product_name") and the forms of "is_active" (true, "1", 1).
nlohmann::json getProducts(ActionContext &context)
{
    Statement rows = context.sim.db.prepare("SELECT product_key, is_active FROM products WHERE account_id = ?");
    rows.bindAll(context.accountId);
    std::map<std::string, bool> active;
    while (rows.step()) {
        // Collected by key so that the loop below can follow the catalogue's order instead of the
        // order of the rows.
        active[rows.text(0)] = rows.integer(1) != 0;
    }
    nlohmann::json products = nlohmann::json::array();
    for (std::size_t i = 0; i < kProducts.size(); ++i) {
        const Product &product = kProducts[i];
        // The shape follows the product's position, counted from 1, so one reply can hold entries
        // of different shapes. Reordering the catalogue changes which product gets which.
        const Shape shape = shapeOf(static_cast<std::int64_t>(i) + 1);
        products.push_back({ { keyFor(shape, "key", "product_key"), product.key },
            { keyFor(shape, "name", "product_name"), product.name },
            { "is_active", looseFlag(active[std::string(product.key)], shape) }, { "description", product.description },
            { "wholesale_price", centsToAmount(product.wholesaleCents) } });
    }
    return { { "products", products } };
}

nlohmann::json getSetupStatus(ActionContext &context)
{
    return setupStatus(context.sim.db, context.accountId);
}

// Sets the flag without looking at the setup steps; setupStatus reports the two side by side.
nlohmann::json completeOnboarding(ActionContext &context)
{
    setColumn(context, "onboarding_complete", 1);
    return { { "onboarding_complete", true } };
}

// The link carries a key issued for this account and the purpose "stripe-connect". The origin is
// read at call time, as it is known only once the server is bound.
nlohmann::json getStripeConnectUrl(ActionContext &context)
{
    SimState &sim = context.sim;
    const std::string key = issueLink(sim.db, context.accountId, "stripe-connect", sim.options.linkTtlSeconds);
    return { { "url", sim.origin + "/connect/stripe?key=" + key } };
}

nlohmann::json getAutoLoginUrl(ActionContext &context)
{
    SimState &sim = context.sim;
    const std::string section = context.form.trimmed("section", 40);
    // Only these two literals get past this check, so the section can go into the URL below
    // without encoding. It also serves as the purpose the key is issued for.
    if (section != "branding" && section != "add-client") {
        throw ActionError("Unknown section; the portal links to \"branding\" and \"add-client\"", 404);
    }
    const std::string key = issueLink(sim.db, context.accountId, section, sim.options.linkTtlSeconds);
    return { { "url", sim.origin + "/portal/autologin?section=" + section + "&key=" + key } };
}

} // namespace

// The handlers do no session check of their own and take context.accountId as given, so a new one
// must be wrapped in sessionAction like the rest.
ActionTable storeActions()
{
    return {
        { "halvane_mobile_update_store_name", sessionAction(updateStoreName) },
        { "halvane_mobile_update_subdomain", sessionAction(updateSubdomain) },
        { "halvane_mobile_update_custom_domain", sessionAction(updateCustomDomain) },
        { "halvane_mobile_update_currency", sessionAction(updateCurrency) },
        { "halvane_mobile_update_profit_margin", sessionAction(updateProfitMargin) },
        { "halvane_mobile_update_colors", sessionAction(updateColors) },
        { "halvane_mobile_toggle_storefront", sessionAction(toggleStorefront) },
        { "halvane_mobile_toggle_chat", sessionAction(toggleChat) },
        { "halvane_mobile_toggle_product", sessionAction(toggleProduct) },
        { "halvane_mobile_get_products", sessionAction(getProducts) },
        { "halvane_mobile_get_setup_status", sessionAction(getSetupStatus) },
        { "halvane_mobile_complete_onboarding", sessionAction(completeOnboarding) },
        { "halvane_mobile_get_stripe_connect_url", sessionAction(getStripeConnectUrl) },
        { "halvane_mobile_get_autologin_url", sessionAction(getAutoLoginUrl) },
    };
}
