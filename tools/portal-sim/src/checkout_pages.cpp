/*
 * Serves the hosted payment page and takes the payment it posts. A GET at the root carries a
 * session token and a client secret; once both check out, the browser is signed in and the form is
 * sent. The form posts back to /checkout/pay, where the account comes from the browser's sign-in,
 * and either a saved card or a newly typed one supplies the label recorded with the top-up. The
 * intent is looked up again on each request, and the credit and the optional saving of the card
 * share one database transaction.
 */
#include "checkout_pages.h"

#include "crypto.h"
#include "database.h"
#include "html.h"
#include "loose_json.h"
#include "session_store.h"
#include "sim_state.h"
#include "store_data.h"
#include "time_util.h"
#include "wallet.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <regex>
#include <variant>
#include <vector>

namespace {

// The card number the hosted page refuses, as card processors' test mode does.
constexpr std::string_view kDeclinedCard = "4000000000000002";

struct SavedCard
{
    std::string id;
    std::string label;
};

// What is kept of a typed card once readCard() accepts it. The full number and the security code
// are not carried further, so neither can reach the cards table.
struct NewCard
{
    std::string brand;
    std::string last4;
    int month = 0;
    int year = 0;
};

// Turns the stored brand word into display text. Anything unrecognised, including the "card" that
// detectBrand() falls back to, becomes "Card", as in "Card ending 1234".
std::string brandName(std::string_view brand)
{
    if (brand == "visa") {
        return "Visa";
    }
    if (brand == "mastercard") {
        return "Mastercard";
    }
    return brand == "amex" ? "American Express" : "Card";
}

std::vector<SavedCard> savedCards(Database &db, std::int64_t accountId)
{
    // The default card sorts first because the form preselects the first entry. The id breaks ties
    // between cards saved in the same second, which keeps the order stable.
    Statement rows = db.prepare("SELECT id, brand, last4 FROM cards WHERE account_id = ? ORDER BY is_default DESC, "
                                "created_at, id");
    rows.bindAll(accountId);
    std::vector<SavedCard> cards;
    while (rows.step()) {
        cards.push_back({ rows.text(0), brandName(rows.text(1)) + " ending " + rows.text(2) });
    }
    return cards;
}

// Luhn checksum: counting from the right, every second digit is doubled and the total must be a
// multiple of ten. For 4242 4242 4242 4242 each 2 stays 2 and each 4 becomes 8, giving 8 * 10 =
// 80, which passes. Expects digits only; an empty string would pass, so the caller checks the
// length first.
bool passesLuhn(const std::string &digits)
{
    int sum = 0;
    bool doubleIt = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int digit = *it - '0';
        // The doubling happens inside the condition, and short-circuiting skips it for the other
        // digits. Subtracting 9 equals adding the two digits of the product: 7 gives 14, then 5.
        if (doubleIt && (digit *= 2) > 9) {
            digit -= 9;
        }
        sum += digit;
        doubleIt = !doubleIt;
    }
    return sum % 10 == 0;
}

// Needs at least four digits, since std::stoi throws on an empty string; readCard() guarantees
// twelve.
std::string detectBrand(const std::string &digits)
{
    if (digits.starts_with("4")) {
        return "visa";
    }
    if (digits.starts_with("34") || digits.starts_with("37")) {
        return "amex";
    }
    const int two = std::stoi(digits.substr(0, 2));
    const int four = std::stoi(digits.substr(0, 4));
    // Mastercard numbers start with 51 to 55 or with 2221 to 2720, so the second range needs four
    // digits to decide.
    return (two >= 51 && two <= 55) || (four >= 2221 && four <= 2720) ? "mastercard" : "card";
}

// The typed card, or why it cannot be charged.
std::variant<NewCard, std::string> readCard(const httplib::Request &request)
{
    // Checks run from the number to the expiry date to the security code, and the first failure is
    // returned as the message shown above the form. Spaces and dashes are dropped from the number,
    // so "4242-4242 4242 4242" is accepted.
    std::string digits;
    for (const char c : request.get_param_value("number")) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (c != ' ' && c != '-') {
            return std::string("The card number may hold digits only");
        }
    }
    if (digits.size() < 12 || digits.size() > 19 || !passesLuhn(digits)) {
        return std::string("That card number is not valid");
    }
    // Group 1 is the month with its leading zero, group 2 a year of two or four digits. Being
    // static, the pattern is compiled once, on first use.
    static const std::regex kExpiry(R"(\s*(0[1-9]|1[0-2])\s*/\s*([0-9]{2}|[0-9]{4})\s*)");
    std::smatch expiry;
    const std::string expiryText = request.get_param_value("expiry");
    if (!std::regex_match(expiryText, expiry, kExpiry)) {
        return std::string("Enter the expiry date as MM/YY");
    }
    const int month = std::stoi(expiry[1].str());
    // A two-digit year is placed in this century, so "30" and "2030" both give 2030.
    const int year = expiry[2].length() == 2 ? 2000 + std::stoi(expiry[2].str()) : std::stoi(expiry[2].str());
    const std::time_t now = std::time(nullptr);
    std::tm today {};
    localtime_r(&now, &today);
    // Both dates become a count of months, with tm_year counted from 1900 and tm_mon from 0. A
    // card for 03/27 gives 2027 * 12 + 3 = 24327; in March 2027 today's side is also 24327 and the
    // card still works, while in April it is 24328 and the card is refused.
    if (year * 12 + month < (today.tm_year + 1900) * 12 + today.tm_mon + 1) {
        return std::string("This card is past its expiry date");
    }
    static const std::regex kCvc(R"([0-9]{3,4})");
    if (!std::regex_match(request.get_param_value("cvc"), kCvc)) {
        return std::string("Enter the 3 or 4 digit security code");
    }
    // The test number passes the Luhn check (8 + 2 = 10), so it gets this far. Testing it last
    // means a decline is reported only when all the other details are acceptable.
    if (digits == kDeclinedCard) {
        return std::string("Your card was declined. Try another card.");
    }
    return NewCard { detectBrand(digits), digits.substr(digits.size() - 4), month, year };
}

void sendCheckoutForm(SimState &sim, httplib::Response &response, const TopUpIntent &intent, const std::string &secret,
    const std::string &error)
{
    // Read in one transaction so that the store name and the cards come from the same state of the
    // database.
    const auto [storeName, cards] = sim.db.transaction([&] {
        return std::pair(loadStore(sim.db, intent.accountId).portalName, savedCards(sim.db, intent.accountId));
    });
    std::string body = "<div class=\"card\"><h1>Top up your wallet</h1><p>"
        + escapeHtml(storeName.empty() ? std::string("Your Halvane store") : storeName) + "</p><div class=\"amount\">"
        + escapeHtml(formatMoney(intent.amountCents)) + "</div>";
    if (!error.empty()) {
        body += "<p class=\"error\" role=\"alert\">" + escapeHtml(error) + "</p>";
    }
    body += "<form method=\"post\" action=\"/checkout/pay\">" + hiddenField("client_secret", secret);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Only the first card starts out checked; with no saved cards, the "new" choice below is
        // checked instead, so one option is always preselected.
        body += "<label><input type=\"radio\" name=\"card\" value=\"" + escapeHtml(cards[i].id) + "\""
            + (i == 0 ? " checked" : "") + ">" + escapeHtml(cards[i].label) + "</label>";
    }
    body += "<label><input type=\"radio\" name=\"card\" value=\"new\"" + std::string(cards.empty() ? " checked" : "")
        + ">A new card</label>"
          "<label for=\"number\">Card number</label><input id=\"number\" name=\"number\" "
          "inputmode=\"numeric\" autocomplete=\"cc-number\" placeholder=\"4242 4242 4242 4242\">"
          "<label for=\"expiry\">Expiry (MM/YY)</label><input id=\"expiry\" name=\"expiry\" "
          "autocomplete=\"cc-exp\" placeholder=\"12/30\">"
          "<label for=\"cvc\">Security code</label><input id=\"cvc\" name=\"cvc\" inputmode=\"numeric\" "
          "autocomplete=\"cc-csc\" placeholder=\"123\">"
          "<label><input type=\"checkbox\" name=\"save_card\" value=\"1\" checked>Save this card</label>"
          "<button type=\"submit\">Pay "
        + escapeHtml(formatMoney(intent.amountCents))
        + "</button></form></div><p>Test mode: 4242 4242 4242 4242 pays, 4000 0000 0000 0002 is declined; "
          "any future expiry and any 3 digits.</p>";
    // A form shown again after a failed attempt goes out as 402 Payment Required; the first
    // showing is 200.
    sendPage(response, error.empty() ? 200 : 402, "Top up your wallet", body);
}

// The intent behind a client secret, if it belongs to `accountId` and is still open;
// otherwise a notice has been sent.
std::optional<TopUpIntent> openIntent(
    SimState &sim, httplib::Response &response, const std::string &secret, std::int64_t accountId)
{
    const auto intent = sim.db.transaction([&] { return findTopUpIntent(sim.db, secret); });
    // An unknown secret and another account's secret get the same reply, so the page does not
    // reveal that someone else's payment exists.
    if (!intent || intent->accountId != accountId) {
        sendNotice(response, 404, "Payment not found", "This payment link does not match a top-up of your account.");
        return std::nullopt;
    }
    // This is an early answer only. Two windows can both pass it, which is why pay() also tests
    // the result of completeTopUp().
    if (intent->paid) {
        sendNotice(response, 409, "Already paid",
            "This top-up of " + formatMoney(intent->amountCents)
                + " was already paid. Start a new top-up "
                  "in Halvane to add more.");
        return std::nullopt;
    }
    return intent;
}

// Checks the session before the intent, because the intent is matched against the session's
// account.
void showCheckout(SimState &sim, const httplib::Request &request, httplib::Response &response)
{
    const std::string token = request.get_param_value("hv_token");
    const std::string secret = request.get_param_value("client_secret");
    const SessionLookup session = sim.db.transaction([&] { return lookupSession(sim.db, token); });
    if (session.state == SessionState::Expired) {
        sendNotice(response, 401, "Session expired",
            "Your Halvane session has expired. Sign in again in Halvane and start the top-up again.");
        return;
    }
    if (session.state != SessionState::Valid) {
        sendNotice(response, 401, "Not signed in", "Open this page from the Wallet tab of Halvane.");
        return;
    }
    if (const auto intent = openIntent(sim, response, secret, session.accountId)) {
        // The form carries the client secret but no hv_token, so pay() relies on browserAccount()
        // to know who is paying. The sign-in therefore has to go on the same response as the form.
        signInBrowser(sim, response, session.accountId);
        sendCheckoutForm(sim, response, *intent, secret, {});
    }
}

// Settles who pays, what is paid and with which card, then credits the wallet. Each failure sends
// its own reply and returns before anything is credited.
void pay(SimState &sim, const httplib::Request &request, httplib::Response &response)
{
    const auto account = browserAccount(sim, request);
    if (!account) {
        sendNotice(response, 401, "Payment session ended", "Start the top-up again from the Wallet tab of Halvane.");
        return;
    }
    const std::string secret = request.get_param_value("client_secret");
    const auto intent = openIntent(sim, response, secret, *account);
    if (!intent) {
        return;
    }
    const std::string choice = request.get_param_value("card");
    std::string label;
    std::optional<NewCard> newCard;
    // Typing a card number means paying with it, whichever radio button is left on.
    if (!choice.empty() && choice != "new" && request.get_param_value("number").empty()) {
        // Only this account's cards are searched, so a posted id that belongs to another account,
        // or to a card removed since the form was shown, is not found.
        const auto cards = sim.db.transaction([&] { return savedCards(sim.db, *account); });
        const auto found
            = std::find_if(cards.begin(), cards.end(), [&](const SavedCard &card) { return card.id == choice; });
        if (found == cards.end()) {
            sendCheckoutForm(sim, response, *intent, secret, "That saved card is no longer available");
            return;
        }
        label = found->label;
    } else {
        auto card = readCard(request);
        if (const auto *error = std::get_if<std::string>(&card)) {
            sendCheckoutForm(sim, response, *intent, secret, *error);
            return;
        }
        newCard = std::get<NewCard>(card);
        label = brandName(newCard->brand) + " ending " + newCard->last4;
    }
    // Browsers leave an unchecked box out of the post, so a missing save_card means no. A saved
    // card is never stored a second time, because newCard is empty then.
    const bool saveCard = newCard && request.get_param_value("save_card") == "1";
    // An empty amount means the intent was paid in the meantime; the card is then not saved
    // either.
    const auto credited = sim.db.transaction([&] {
        const auto amount = completeTopUp(sim.db, *intent, label);
        if (amount && saveCard) {
            // The account's first card becomes its default. This has to be asked before the
            // insert, which would otherwise find its own row.
            const bool first = !sim.db.integer("SELECT 1 FROM cards WHERE account_id = ?", *account);
            sim.db.execute("INSERT INTO cards (id, account_id, brand, last4, exp_month, exp_year, is_default, "
                           "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                "pm_" + randomToken(12), *account, newCard->brand, newCard->last4, newCard->month, newCard->year, first,
                nowSeconds());
        }
        return amount;
    });
    if (!credited) {
        sendNotice(response, 409, "Already paid", "This top-up was paid a moment ago in another window.");
        return;
    }
    // The credited amount includes any bonus, so the difference is the bonus alone: 6000 credited
    // on an intent of 5000 reports a bonus of 1000 cents.
    const std::int64_t bonus = *credited - intent->amountCents;
    sendNotice(response, 200, "Payment complete",
        formatMoney(intent->amountCents) + " was added to your wallet"
            + (bonus > 0 ? " with a " + formatMoney(bonus) + " first top-up bonus" : std::string())
            + ". Return to Halvane and press Refresh Balance.");
}

} // namespace

void addCheckoutPages(httplib::Server &server, SimState &sim, const PageWrapper &wrap)
{
    // The handlers hold sim by reference, so it must outlive the server.
    server.Post("/checkout/pay",
        wrap([&sim](const httplib::Request &request, httplib::Response &response) { pay(sim, request, response); }));
    // The client opens the payment page at the portal's root with a query that names it.
    server.Get("/", wrap([&sim](const httplib::Request &request, httplib::Response &response) {
        // The root path serves two purposes: only the value "1" opens the payment page, and
        // anything else gets the plain description.
        if (request.get_param_value("hv_stripe_mobile_checkout") == "1") {
            showCheckout(sim, request, response);
        } else {
            sendPage(response, 200, "portal-sim",
                "<div class=\"card\"><h1>Halvane portal (portal-sim)</h1><p>This local portal serves the "
                "Halvane client: the ajax endpoint /wp-admin/admin-ajax.php, the hosted card payment, "
                "the signed-in settings pages, the Google sign-in stand-in at /oauth/authorize and the "
                "update manifest /desktop-update.json.</p></div>");
        }
    }));
}
