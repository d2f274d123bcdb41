/*
 * Sends form posts and plain requests to a sim on this machine, and reads replies whose keys and
 * types may vary. ajax() yields the reply envelope, succeeded() and failureMessage() judge it, and
 * firstOf() finds a field under one of several names. Its pointer then goes to looseNumber(),
 * looseTrue() or textOf(), which accept null, so a missing field needs no check in between.
 */
#include "portal_client.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

constexpr int kConnectSeconds = 5;
constexpr int kReadSeconds = 15;

} // namespace

PortalClient::PortalClient(int port)
    : m_http("127.0.0.1", port)
{
    m_http.set_connection_timeout(kConnectSeconds);
    m_http.set_read_timeout(kReadSeconds);
    // A redirect comes back as it is, so a test can look at its status and headers.
    m_http.set_follow_location(false);
}

Json PortalClient::ajax(const std::string &action, httplib::Params fields, const std::string &token)
{
    // Params is a multimap, so this adds an entry and does not replace an "action" already among
    // the fields.
    fields.emplace("action", action);
    httplib::Headers headers;
    if (!token.empty()) {
        headers.emplace("X-HV-TOKEN", token);
    }
    const auto result = m_http.Post("/wp-admin/admin-ajax.php", headers, fields);
    if (!result) {
        return nullptr;
    }
    // With exceptions off, a body that is not JSON gives a discarded value. It is no object, so
    // succeeded() answers false for it.
    return Json::parse(result->body, nullptr, false);
}

httplib::Result PortalClient::get(const std::string &target, const httplib::Headers &headers)
{
    return m_http.Get(target, headers);
}

httplib::Result PortalClient::post(
    const std::string &path, const httplib::Params &fields, const httplib::Headers &headers)
{
    return m_http.Post(path, headers, fields);
}

std::string PortalClient::signIn(const std::string &email, const std::string &password)
{
    const Json reply = ajax("halvane_mobile_login", { { "email", email }, { "password", password } });
    return succeeded(reply) ? textOf(firstOf(reply["data"], { "token" })) : std::string();
}

std::string PortalClient::registerFresh(const std::string &tag, const std::string &password)
{
    const Json reply = ajax("halvane_mobile_register",
        { { "name", "Test " + tag }, { "email", tag + "@example.com" }, { "username", tag },
            { "password", password } });
    return succeeded(reply) ? textOf(firstOf(reply["data"], { "token" })) : std::string();
}

bool succeeded(const Json &reply)
{
    // Strict on purpose of the comparison: only a real boolean true counts, not 1 or "true", and
    // data must be an object.
    return reply.is_object() && reply.value("success", Json()) == Json(true) && reply["data"].is_object();
}

std::string failureMessage(const Json &reply)
{
    // Empty for a success and also for a reply that is no envelope, so a lost connection never
    // looks like a particular refusal.
    if (!reply.is_object() || reply.value("success", Json()) == Json(true) || !reply["data"].is_object()) {
        return {};
    }
    return textOf(firstOf(reply["data"], { "message" }));
}

// The pointer leads into the given object, which must outlive it; do not pass a temporary and keep
// the result. Earlier keys win when several are present.
const Json *firstOf(const Json &object, std::initializer_list<const char *> keys)
{
    if (!object.is_object()) {
        return nullptr;
    }
    for (const char *key : keys) {
        const auto found = object.find(key);
        if (found != object.end() && !found->is_null()) {
            return &*found;
        }
    }
    return nullptr;
}

std::optional<double> looseNumber(const Json *value)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_number()) {
        return value->get<double>();
    }
    if (!value->is_string()) {
        return std::nullopt;
    }
    const std::string text = value->get<std::string>();
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must use up the whole text: "12.50" gives 12.5, while "12,50", " 5" and an empty
    // text give nothing.
    if (error != std::errc {} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

bool looseTrue(const Json *value)
{
    if (value == nullptr) {
        return false;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    // Integers only, so 1.0 stored as a floating-point value falls through to false.
    if (value->is_number_integer()) {
        return value->get<std::int64_t>() == 1;
    }
    if (value->is_string()) {
        std::string text = value->get<std::string>();
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text == "1" || text == "true";
    }
    return false;
}

std::string textOf(const Json *value)
{
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

std::string cookieFrom(const httplib::Result &result)
{
    if (!result) {
        return {};
    }
    const std::string header = result->get_header_value("Set-Cookie");
    // Drops the attributes: "sid=abc; Path=/" becomes "sid=abc". Without a semicolon the whole
    // header is kept.
    return header.substr(0, header.find(';'));
}

std::string parameterOf(const std::string &text, const std::string &name)
{
    // Starts at whichever of the two marks comes first, so "/cb?code=a" and "/cb#code=a" both give
    // "a" for code.
    const std::size_t start = text.find_first_of("?#");
    if (start == std::string::npos) {
        return {};
    }
    httplib::Params params;
    httplib::detail::parse_query_text(text.substr(start + 1), params);
    const auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}
