/*
 * Plays the sign-in page in two steps. GET checks the request and shows the chooser, with the
 * request's fields hidden in its form; POST checks those fields again and redirects with a token
 * or an error. No sign-in is remembered between the steps, so all that the second needs must
 * travel in the form. The token is issued by the idTokens of the shared SimState, with its origin
 * as issuer.
 */
#include "oauth_pages.h"

#include "action_context.h"
#include "crypto.h"
#include "html.h"
#include "sim_state.h"
#include "time_util.h"
#include "validation.h"

#include <httplib.h>

#include <array>
#include <variant>

namespace {

constexpr std::int64_t kIdTokenSeconds = 3600;
// Each field that readRequest checks must be listed here, or the POST would be refused after the
// GET had passed.
constexpr std::array<std::string_view, 7> kCarriedFields
    = { "client_id", "redirect_uri", "response_type", "scope", "nonce", "state", "prompt" };

struct AuthRequest
{
    std::string clientId;
    std::string redirectUri;
    std::string nonce;
    std::string state;
};

// The request, or why it is refused. Like Google, a bad redirect URI gets an
// error page rather than a redirect, so nothing leaves for an unknown address.
std::variant<AuthRequest, std::string> readRequest(const httplib::Request &request)
{
    // A missing parameter reads as empty text, so the checks below cover absent and empty fields
    // alike.
    AuthRequest auth { request.get_param_value("client_id"), request.get_param_value("redirect_uri"),
        request.get_param_value("nonce"), request.get_param_value("state") };
    if (auth.clientId.empty() || auth.clientId.size() > 200) {
        return std::string("The request names no client_id.");
    }
    if (!isLoopbackRedirect(auth.redirectUri)) {
        return std::string("redirect_uri must be an http address on this machine (localhost or 127.0.0.1).");
    }
    if (request.get_param_value("response_type") != "id_token") {
        return std::string("Only response_type=id_token is supported.");
    }
    // The added spaces make this a whole-word search: "email openid" matches, "openid2" does not.
    const std::string scope = " " + request.get_param_value("scope") + " ";
    if (scope.find(" openid ") == std::string::npos) {
        return std::string("The scope must include openid.");
    }
    if (auth.nonce.empty() || auth.nonce.size() > 200) {
        return std::string("The request needs a nonce.");
    }
    // An empty state is allowed; answerChooser then leaves it out of the redirect.
    if (auth.state.size() > 500) {
        return std::string("The state is too long.");
    }
    return auth;
}

void showChooser(SimState &sim, const httplib::Request &request, httplib::Response &response)
{
    const auto auth = readRequest(request);
    if (const auto *error = std::get_if<std::string>(&auth)) {
        sendNotice(response, 400, "Sign-in request refused", *error);
        return;
    }
    std::string fields;
    for (const std::string_view name : kCarriedFields) {
        fields += hiddenField(name, request.get_param_value(std::string(name)));
    }
    const Options &options = sim.options;
    sendPage(response, 200, "Choose an account",
        "<div class=\"card\"><h1>Choose an account</h1><p>to continue to Halvane</p>"
        "<form method=\"post\" action=\""
            + escapeHtml(request.path) + "\">" + fields + "<button type=\"submit\" name=\"choice\" value=\"account\">"
            + escapeHtml(options.googleName) + " &middot; " + escapeHtml(options.googleEmail)
            + "</button><button class=\"plain\" type=\"submit\" name=\"choice\" value=\"cancel\">Cancel"
              "</button></form></div><p>Google sign-in stand-in of portal-sim.</p>");
}

// Issues a token valid for one hour from now. The client's nonce is copied in, so that the client
// can match the token to its own request.
std::string idTokenFor(SimState &sim, const AuthRequest &auth)
{
    const std::int64_t now = nowSeconds();
    const Options &options = sim.options;
    // The subject is "sim-" and the first 21 hex digits of the hash of the lower-cased e-mail, so
    // one address gives the same subject on every run, however it is capitalised.
    return sim.idTokens.issue({ { "iss", sim.origin }, { "aud", auth.clientId },
        { "sub", "sim-" + sha256Hex(toLower(options.googleEmail)).substr(0, 21) }, { "email", options.googleEmail },
        { "email_verified", true }, { "name", options.googleName }, { "nonce", auth.nonce }, { "iat", now },
        { "exp", now + kIdTokenSeconds } });
}

void answerChooser(SimState &sim, const httplib::Request &request, httplib::Response &response)
{
    // The fields come from the browser again, so they are checked as in the first step before a
    // redirect is built from them.
    const auto parsed = readRequest(request);
    if (const auto *error = std::get_if<std::string>(&parsed)) {
        sendNotice(response, 400, "Sign-in request refused", *error);
        return;
    }
    const AuthRequest &auth = std::get<AuthRequest>(parsed);
    // Any choice other than "cancel" counts as consent, including a missing one.
    std::string fragment = request.get_param_value("choice") == "cancel"
        ? "error=access_denied"
        : "id_token=" + idTokenFor(sim, auth) + "&authuser=0&prompt=select_account";
    if (!auth.state.empty()) {
        // Encoded so that an "&" or "=" within the state cannot split the fragment.
        fragment += "&state=" + encodeComponent(auth.state);
    }
    // The redirect address may carry a token, which no cache should keep.
    response.set_header("Cache-Control", "no-store");
    response.set_redirect(auth.redirectUri + "#" + fragment, 302);
}

} // namespace

void addOAuthPages(httplib::Server &server, SimState &sim, const PageWrapper &wrap)
{
    // Both our own path and the path of Google's endpoint, so either can be configured.
    for (const char *path : { "/oauth/authorize", "/o/oauth2/v2/auth" }) {
        // The handlers hold sim by reference, so it must outlive the server.
        server.Get(path, wrap([&sim](const httplib::Request &request, httplib::Response &response) {
            showChooser(sim, request, response);
        }));
        server.Post(path, wrap([&sim](const httplib::Request &request, httplib::Response &response) {
            answerChooser(sim, request, response);
        }));
    }
}
