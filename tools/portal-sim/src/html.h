#pragma once

// Server-rendered pages of the portal: escaping, the shared frame, and the
// browser's signed-in cookie.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib
struct SimState;

// Every value put into a page goes through this.
[[nodiscard]] std::string escapeHtml(std::string_view text);
// A query or fragment component: unreserved characters stay, the rest is %XX.
[[nodiscard]] std::string encodeComponent(std::string_view text);

// `body` is markup already; `title` is escaped here.
void sendPage(httplib::Response &response, int status, std::string_view title, std::string_view body);
// A page that only says something: heading and message are escaped.
void sendNotice(httplib::Response &response, int status, std::string_view heading, std::string_view message);

[[nodiscard]] std::string hiddenField(std::string_view name, std::string_view value);

// The account the browser is signed in as through a one-time link or the checkout.
[[nodiscard]] std::optional<std::int64_t> browserAccount(SimState &sim, const httplib::Request &request);
void signInBrowser(SimState &sim, httplib::Response &response, std::int64_t accountId);
