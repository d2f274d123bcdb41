#pragma once

// Talks to a portal-sim over loopback HTTP the way the desktop client does,
// and reads its loosely typed replies the way the client does.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

using Json = nlohmann::json;

class PortalClient
{
public:
    explicit PortalClient(int port);

    // The parsed reply envelope of an ajax action; a JSON null when the
    // request or the parsing failed.
    Json ajax(const std::string &action, httplib::Params fields = {}, const std::string &token = {});
    httplib::Result get(const std::string &target, const httplib::Headers &headers = {});
    httplib::Result post(const std::string &path, const httplib::Params &fields, const httplib::Headers &headers = {});

    // Signs in and answers the token, or empty.
    std::string signIn(const std::string &email, const std::string &password);
    // Registers a fresh account named after `tag`; answers its token, or empty.
    std::string registerFresh(const std::string &tag, const std::string &password);

private:
    httplib::Client m_http;
};

[[nodiscard]] bool succeeded(const Json &reply);
[[nodiscard]] std::string failureMessage(const Json &reply);

// The value of the first key that is present and not null.
[[nodiscard]] const Json *firstOf(const Json &object, std::initializer_list<const char *> keys);
// A number, or a text holding one; nothing for anything else.
[[nodiscard]] std::optional<double> looseNumber(const Json *value);
// true, 1, "1" or "true" in any case.
[[nodiscard]] bool looseTrue(const Json *value);
[[nodiscard]] std::string textOf(const Json *value);

// The session cookie a response set, as a Cookie header value.
[[nodiscard]] std::string cookieFrom(const httplib::Result &result);
// The query-or-fragment parameter `name` of an address, decoded.
[[nodiscard]] std::string parameterOf(const std::string &text, const std::string &name);
