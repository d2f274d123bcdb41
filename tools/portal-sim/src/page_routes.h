#pragma once

// How the browser pages are added to the server: every handler is wrapped so
// that it is timed and logged (by path, never by query, which may hold keys).

#include <functional>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

using PageHandler = std::function<void(const httplib::Request &, httplib::Response &)>;
using PageWrapper = std::function<PageHandler(PageHandler)>;
