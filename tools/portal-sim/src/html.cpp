/*
 * Builds the frame and small pieces of the portal's pages and ties a browser to an account through
 * a cookie. The body given to sendPage goes in unchanged, so whoever builds it has to escape the
 * values inside. signInBrowser stores a session and hands its token to the browser; browserAccount
 * reads the token back on later requests and looks the session up.
 */
#include "html.h"

#include "session_store.h"
#include "sim_state.h"

#include <httplib.h>

#include <cctype>

namespace {

constexpr std::string_view kCookieName = "hv_web";

constexpr std::string_view kStyle = R"(
body{margin:0;background:#121212;color:#fff;font-family:system-ui,-apple-system,"Segoe UI",sans-serif}
main{max-width:480px;margin:48px auto;padding:0 16px}
.card{background:#1e1e1e;border:1px solid #2c2c2c;border-radius:16px;padding:24px;margin-bottom:16px}
h1{font-size:22px;margin:0 0 8px}p{color:#aaa;line-height:1.5}
label{display:block;margin:12px 0 4px;color:#ccc;font-size:14px}
input,select{box-sizing:border-box;width:100%;padding:10px;border-radius:8px;border:1px solid #475569;
background:#121212;color:#fff;font-size:15px}
input[type=checkbox],input[type=radio]{width:auto;margin-right:8px}
input[type=color]{height:40px;padding:2px}
button{margin-top:16px;width:100%;padding:12px;border:0;border-radius:10px;font-size:16px;cursor:pointer;
background:linear-gradient(135deg,#6011ee,#7c3aed);color:#fff}
button.plain{background:#2c2c2c}
.error{color:#ef4444}.ok{color:#22c55e}.amount{font-size:36px;font-weight:700}
.logo{display:block;width:200px;margin:0 auto 24px}
)";

// Walks the header pair by pair, dropping the spaces after each semicolon: in "a=1; hv_web=abc"
// the second pass yields "abc". The first match wins, and an absent cookie gives the same empty
// string as one without a value.
std::string cookieValue(const httplib::Request &request, std::string_view name)
{
    const std::string header = request.get_header_value("Cookie");
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        if (end == std::string::npos) {
            end = header.size();
        }
        std::string_view pair(header.data() + start, end - start);
        while (!pair.empty() && pair.front() == ' ') {
            pair.remove_prefix(1);
        }
        // The length test keeps the index valid, and the '=' test rejects longer names that begin
        // the same, such as hv_web2.
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=') {
            return std::string(pair.substr(name.size() + 1));
        }
        start = end + 1;
    }
    return {};
}

} // namespace

// Makes a single pass over the input, so the ampersands it writes are not escaped again. Both
// quote characters are covered, which lets the result stand inside a quoted attribute, as
// hiddenField needs.
std::string escapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string encodeComponent(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    // The unsigned type keeps bytes above 127 positive, as isalnum and the digit index require:
    // the UTF-8 bytes of é come out as %C3%A9.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kDigits[c >> 4];
            encoded += kDigits[c & 0x0f];
        }
    }
    return encoded;
}

void sendPage(httplib::Response &response, int status, std::string_view title, std::string_view body)
{
    std::string page = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>"
        + escapeHtml(title) + " · Halvane portal</title><style>" + std::string(kStyle)
        + "</style></head><body><main>"
          "<img class=\"logo\" src=\"/wp-content/uploads/2025/08/logo.png\" alt=\"Halvane\">"
        + std::string(body) + "</main></body></html>";
    response.status = status;
    // Keeps pages made for one signed-in browser out of caches, and the page's address out of the
    // requests made from it.
    response.set_header("Cache-Control", "no-store");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_content(page, "text/html; charset=UTF-8");
}

void sendNotice(httplib::Response &response, int status, std::string_view heading, std::string_view message)
{
    sendPage(response, status, heading,
        "<div class=\"card\"><h1>" + escapeHtml(heading) + "</h1><p>" + escapeHtml(message) + "</p></div>");
}

std::string hiddenField(std::string_view name, std::string_view value)
{
    return "<input type=\"hidden\" name=\"" + escapeHtml(name) + "\" value=\"" + escapeHtml(value) + "\">";
}

// Opens its own transaction, as signInBrowser does, so neither may be called inside another one:
// the lock would be taken twice.
std::optional<std::int64_t> browserAccount(SimState &sim, const httplib::Request &request)
{
    const std::string token = cookieValue(request, kCookieName);
    return sim.db.transaction([&] { return lookupWebSession(sim.db, token); });
}

void signInBrowser(SimState &sim, httplib::Response &response, std::int64_t accountId)
{
    const std::string token = sim.db.transaction([&] { return openWebSession(sim.db, accountId); });
    // The session is committed before its token is sent. Max-Age drops the cookie after 30
    // minutes, and browserAccount does not renew it.
    response.set_header(
        "Set-Cookie", std::string(kCookieName) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=1800");
}
