/*
 * Puts the ajax endpoint and the browser pages on one loopback-only HTTP server. The constructor
 * fills the action router and registers every route; after that the caller must bind, then listen.
 * Ajax posts go to the router, while the page modules receive a wrapper that times and logs each
 * handler. Handlers for errors and exceptions cover requests that no page completed.
 */
#include "sim_server.h"

#include "account_actions.h"
#include "checkout_pages.h"
#include "client_actions.h"
#include "dashboard_actions.h"
#include "html.h"
#include "notification_actions.h"
#include "oauth_pages.h"
#include "portal_pages.h"
#include "request_log.h"
#include "sim_state.h"
#include "store_actions.h"
#include "support_actions.h"
#include "update_pages.h"
#include "wallet_actions.h"

#include <sys/socket.h>

namespace {

constexpr std::size_t kMaxBody = 1024 * 1024;
constexpr char kLoopback[] = "127.0.0.1";

PageHandler logged(PageHandler handler)
{
    return [handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        const RequestTimer timer;
        // If the handler throws, the line below is skipped and the exception handler logs the
        // request instead. A status below zero means that the handler set none, which httplib
        // sends as 200.
        handler(request, response);
        // The path only: queries carry link keys, tokens and client secrets.
        logLine(request.method + " " + request.path + " " + std::to_string(response.status < 0 ? 200 : response.status)
            + " " + timer.elapsed());
    };
}

} // namespace

SimServer::SimServer(SimState &sim)
    : m_sim(sim)
    , m_router(sim)
{
    m_router.add(accountActions());
    m_router.add(dashboardActions());
    m_router.add(storeActions());
    m_router.add(clientActions());
    m_router.add(walletActions());
    m_router.add(supportActions());
    m_router.add(notificationActions());
    addRoutes();
}

void SimServer::addRoutes()
{
    m_server.set_payload_max_length(kMaxBody);
    // httplib's default adds SO_REUSEPORT, which would let a second sim share the port and split the traffic.
    m_server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    m_server.Post("/wp-admin/admin-ajax.php",
        [this](const httplib::Request &request, httplib::Response &response) { m_router.handle(request, response); });
    const PageWrapper wrap = logged;
    addCheckoutPages(m_server, m_sim, wrap);
    addPortalPages(m_server, m_sim, wrap);
    addOAuthPages(m_server, m_sim, wrap);
    addUpdatePages(m_server, m_sim, wrap);
    m_server.set_error_handler([](const httplib::Request &request, httplib::Response &response) {
        // httplib calls this for pages' own error answers too; the empty-body test leaves their
        // text in place and avoids a second log line.
        if (response.status == 404 && response.body.empty()) {
            sendNotice(response, 404, "Not found", "The portal has no page at this address.");
            logLine(request.method + " " + request.path + " 404");
        }
    });
    m_server.set_exception_handler(
        [](const httplib::Request &request, httplib::Response &response, std::exception_ptr error) {
            std::string what = "unknown error";
            try {
                // Rethrowing is how an exception_ptr is read. The text goes to the log only; the
                // browser gets a general notice.
                std::rethrow_exception(std::move(error));
            } catch (const std::exception &exception) {
                what = exception.what();
            } catch (...) {
            }
            sendNotice(response, 500, "Something went wrong", "The portal could not complete this page.");
            logLine(request.method + " " + request.path + " 500 (" + what + ")");
        });
}

int SimServer::bind(int port)
{
    // The system's choice is known only from the return value, so callers must use that, not the
    // port they passed.
    if (port == 0) {
        return m_server.bind_to_any_port(kLoopback);
    }
    return m_server.bind_to_port(kLoopback, port) ? port : -1;
}

void SimServer::listen()
{
    // Blocks the calling thread, so stop() has to come from another one.
    m_server.listen_after_bind();
}

void SimServer::stop()
{
    m_server.stop();
}
