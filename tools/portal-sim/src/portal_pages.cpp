/*
 * Serves the portal's browser pages. A one-time link is redeemed for an account, the browser is
 * signed in and redirected, and from then on each page finds the account from the request through
 * signedIn. The form pages come in pairs: a send function renders the form, and the matching post
 * handler checks the fields, writes in a transaction and renders the page again with a result.
 * Handlers hold a reference to the SimState, which must therefore outlive the server's routes.
 */
#include "portal_pages.h"

#include "action_context.h"
#include "catalogue.h"
#include "database.h"
#include "feed.h"
#include "html.h"
#include "session_store.h"
#include "sim_state.h"
#include "store_data.h"
#include "time_util.h"
#include "validation.h"

#include <httplib.h>

namespace {

constexpr std::string_view kSignInNeeded = "Open this page from Halvane; its links sign you in once.";

// Signs the browser in with a one-time link and moves on, so the key leaves the address bar.
void redeem(SimState &sim, const httplib::Request &request, httplib::Response &response, const std::string &purpose,
    const std::string &next)
{
    // An unknown, used, expired or wrong-purpose key comes back as the same empty result, so the
    // notice covers every case without telling which one it was.
    const auto account
        = sim.db.transaction([&] { return redeemLink(sim.db, request.get_param_value("key"), purpose); });
    if (!account) {
        sendNotice(response, 403, "Link no longer valid",
            "Sign-in links work once and only for a few minutes. Open the page again from Halvane.");
        return;
    }
    // The sign-in has to go on this response, before the redirect, because the page at next is
    // wrapped in signedIn and would otherwise answer 401. Status 303 makes the browser fetch that
    // page with GET.
    signInBrowser(sim, response, *account);
    response.set_redirect(next, 303);
}

// A browser leaves an unticked box out of the post altogether, so the reader compares the field
// with "1" and takes a missing one as off.
std::string checkbox(std::string_view name, std::string_view label, bool checked)
{
    return "<label><input type=\"checkbox\" name=\"" + escapeHtml(name) + "\" value=\"1\"" + (checked ? " checked" : "")
        + ">" + escapeHtml(label) + "</label>";
}

// The name doubles as the element id that the label points to, so it must be unique within a page.
// The value is escaped because it can be text a user typed earlier, such as a store name with a
// quote in it.
std::string textInput(
    std::string_view name, std::string_view label, std::string_view value, std::string_view type = "text")
{
    return "<label for=\"" + escapeHtml(name) + "\">" + escapeHtml(label) + "</label><input id=\"" + escapeHtml(name)
        + "\" name=\"" + escapeHtml(name) + "\" type=\"" + escapeHtml(type) + "\" value=\"" + escapeHtml(value) + "\">";
}

// Empty text gives no element at all, which is how the GET handlers show a form without a message.
std::string banner(const std::string &text, bool ok)
{
    if (text.empty()) {
        return {};
    }
    return std::string("<p class=\"") + (ok ? "ok" : "error") + "\" role=\"status\">" + escapeHtml(text) + "</p>";
}

// Loads the store afresh on each call, so after a rejected post the form shows the saved values,
// not the ones just typed, and after a successful one it shows what was really stored. A false ok
// also turns the status into 400.
void sendBranding(
    SimState &sim, httplib::Response &response, std::int64_t accountId, const std::string &message, bool ok)
{
    const Store store = sim.db.transaction([&] { return loadStore(sim.db, accountId); });
    sendPage(response, ok ? 200 : 400, "Branding",
        "<div class=\"card\"><h1>Branding</h1>" + banner(message, ok)
            + "<form method=\"post\" action=\"/portal/branding\">"
            + textInput("portal_name", "Store name", store.portalName)
            + textInput("primary_color", "Primary color", store.primaryColor, "color")
            + textInput("secondary_color", "Secondary color", store.secondaryColor, "color")
            + checkbox("support_chat", "Support chat on the storefront", store.supportChat)
            + checkbox("manual_payment", "Accept manual payments (bank transfer)", store.manualPayment)
            + "<button type=\"submit\">Save</button></form></div>");
}

void saveBranding(SimState &sim, const httplib::Request &request, httplib::Response &response, std::int64_t accountId)
{
    const std::string name = trim(request.get_param_value("portal_name"));
    // Lowercased before the check and the write, so "#1E293B" is stored as "#1e293b", the same
    // form as the column defaults.
    const std::string primary = toLower(request.get_param_value("primary_color"));
    const std::string secondary = toLower(request.get_param_value("secondary_color"));
    if (name.empty() || name.size() > 60) {
        sendBranding(sim, response, accountId, "The store name needs 1 to 60 characters.", false);
        return;
    }
    if (!isHexColor(primary) || !isHexColor(secondary)) {
        sendBranding(sim, response, accountId, "Colors must be # and six hex digits.", false);
        return;
    }
    sim.db.transaction([&] {
        // colors_chosen becomes 1 on any successful save, even when both colors were left as they
        // were. The two comparisons with "1" yield the flags for the checkboxes.
        sim.db.execute("UPDATE stores SET portal_name = ?, primary_color = ?, secondary_color = ?, colors_chosen = 1, "
                       "support_chat = ?, manual_payment = ? WHERE account_id = ?",
            name, primary, secondary, request.get_param_value("support_chat") == "1",
            request.get_param_value("manual_payment") == "1", accountId);
    });
    sendBranding(sim, response, accountId, "Saved.", true);
}

// Takes no typed values, so the fields are blank after a success and after an error alike. The
// first option has an empty value, which stands for adding the client without a service.
void sendAddClient(httplib::Response &response, const std::string &message, bool ok)
{
    std::string options = "<option value=\"\">No service yet</option>";
    for (const Product &product : kProducts) {
        options += "<option value=\"" + escapeHtml(product.key) + "\">" + escapeHtml(product.name) + "</option>";
    }
    sendPage(response, ok ? 200 : 400, "Add client",
        "<div class=\"card\"><h1>Add a client</h1>" + banner(message, ok)
            + "<form method=\"post\" action=\"/portal/add-client\">" + textInput("name", "Full name", "")
            + textInput("email", "Email address", "", "email")
            + "<label for=\"product\">First service</label><select id=\"product\" name=\"product\">" + options
            + "</select><button type=\"submit\">Add client</button></form></div>");
}

void addClient(SimState &sim, const httplib::Request &request, httplib::Response &response, std::int64_t accountId)
{
    const std::string name = trim(request.get_param_value("name"));
    const std::string email = trim(request.get_param_value("email"));
    // A null product is not treated as an error: the client is still added, only without a service
    // row.
    const Product *product = findProduct(request.get_param_value("product"));
    if (name.empty() || name.size() > 80 || !isEmailAddress(email)) {
        sendAddClient(response, "Enter the client's name and a valid email address.", false);
        return;
    }
    // Client, first service and activity entry share one transaction and one timestamp, so they
    // belong together and carry the same creation time.
    sim.db.transaction([&] {
        const std::int64_t now = nowSeconds();
        sim.db.execute("INSERT INTO clients (account_id, name, email, created_at) VALUES (?, ?, ?, ?)", accountId, name,
            email, now);
        if (product != nullptr) {
            // lastInsertId() must be read here, right after the client's insert and before
            // addActivity, or it could name another row. The first billing date is a fixed 30 days
            // ahead, 30 * 86400 = 2592000 seconds, not a calendar month. The wholesale price is
            // written into the service row itself.
            sim.db.execute("INSERT INTO services (client_id, service_type, billing_cycle, next_billing_date, "
                           "wholesale_cents, status, created_at) VALUES (?, ?, 'Monthly', ?, ?, 'installing', ?)",
                sim.db.lastInsertId(), product->key, now + 30 * 86400, product->wholesaleCents, now);
        }
        addActivity(sim.db, accountId, "new_client", name + " was added as a client", now);
    });
    sendAddClient(response, name + " was added. Refresh the Clients tab in Halvane to see them.", true);
}

// Serves both the GET and the end of the POST: the stored flag alone decides between the button
// and the "connected" notice.
void sendStripeConnect(SimState &sim, httplib::Response &response, std::int64_t accountId)
{
    const Store store = sim.db.transaction([&] { return loadStore(sim.db, accountId); });
    // The name is an empty string by default, so a store that was never named still needs wording
    // for the page.
    const std::string storeName = store.portalName.empty() ? "your store" : store.portalName;
    if (store.stripeConnected) {
        sendNotice(response, 200, "Stripe connected",
            storeName + " takes card payments through Stripe. You can close this tab and return to Halvane.");
        return;
    }
    sendPage(response, 200, "Connect Stripe",
        "<div class=\"card\"><h1>Connect Stripe</h1><p>Let " + escapeHtml(storeName)
            + " take card payments from its storefront. Payouts go to the account you connect.</p>"
              "<form method=\"post\" action=\"/connect/stripe/authorize\">"
              "<button type=\"submit\">Connect my Stripe account</button></form></div>");
}

// A page that needs the browser to be signed in; the handler gets the account.
PageHandler signedIn(
    SimState &sim, std::function<void(const httplib::Request &, httplib::Response &, std::int64_t)> page)
{
    // The account comes from the browser's session and never from a form field, so a page can only
    // act on the account that is signed in. Without one, page is not called at all.
    return [&sim, page = std::move(page)](const httplib::Request &request, httplib::Response &response) {
        const auto account = browserAccount(sim, request);
        if (!account) {
            sendNotice(response, 401, "Sign-in needed", kSignInNeeded);
            return;
        }
        page(request, response, *account);
    };
}

} // namespace

void addPortalPages(httplib::Server &server, SimState &sim, const PageWrapper &wrap)
{
    server.Get("/portal/autologin", wrap([&sim](const httplib::Request &request, httplib::Response &response) {
        const std::string section = request.get_param_value("section");
        // The section serves as link purpose and as part of the redirect path, so only these two
        // values may pass. Checking first also means that a request with an unknown section does
        // not use up its key.
        if (section != "branding" && section != "add-client") {
            sendNotice(response, 404, "Unknown page", "The portal has no page by that name.");
            return;
        }
        redeem(sim, request, response, section, "/portal/" + section);
    }));
    server.Get("/portal/branding", wrap(signedIn(sim, [&sim](const auto &, auto &response, std::int64_t account) {
        sendBranding(sim, response, account, {}, true);
    })));
    server.Post(
        "/portal/branding", wrap(signedIn(sim, [&sim](const auto &request, auto &response, std::int64_t account) {
            saveBranding(sim, request, response, account);
        })));
    server.Get("/portal/add-client",
        wrap(signedIn(sim, [](const auto &, auto &response, std::int64_t) { sendAddClient(response, {}, true); })));
    server.Post(
        "/portal/add-client", wrap(signedIn(sim, [&sim](const auto &request, auto &response, std::int64_t account) {
            addClient(sim, request, response, account);
        })));
    server.Get("/connect/stripe", wrap([&sim](const httplib::Request &request, httplib::Response &response) {
        redeem(sim, request, response, "stripe-connect", "/connect/stripe/authorize");
    }));
    server.Get(
        "/connect/stripe/authorize", wrap(signedIn(sim, [&sim](const auto &, auto &response, std::int64_t account) {
            sendStripeConnect(sim, response, account);
        })));
    server.Post(
        "/connect/stripe/authorize", wrap(signedIn(sim, [&sim](const auto &, auto &response, std::int64_t account) {
            // This must finish before sendStripeConnect loads the store again; that reload is what
            // makes the answer the "connected" notice instead of the button.
            sim.db.transaction([&] {
                sim.db.execute("UPDATE stores SET stripe_connected = 1 WHERE account_id = ?", account);
                addActivity(sim.db, account, "stripe_connected", "Stripe account connected", nowSeconds());
            });
            sendStripeConnect(sim, response, account);
        })));
}
