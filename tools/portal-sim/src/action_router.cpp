/*
 * Answers the portal's ajax requests. handle() cleans the action name, finds its entry and lets
 * run() check the session and call the handler, under the database lock unless the entry locks for
 * itself. The handler's data or the error thrown on the way becomes one JSON envelope, and the
 * outcome is logged with the time taken.
 */
#include "action_router.h"

#include "request_log.h"
#include "session_store.h"
#include "sim_state.h"

#include <httplib.h>

namespace {

constexpr std::size_t kMaxEchoedName = 60;

void reply(httplib::Response &response, int status, const nlohmann::json &body)
{
    response.status = status;
    response.set_content(body.dump(), "application/json; charset=UTF-8");
}

nlohmann::json failure(const std::string &message)
{
    return { { "success", false }, { "data", { { "message", message } } } };
}

// Action names are echoed in messages and the log; keep them short and printable.
std::string printable(std::string_view text)
{
    // Spaces, control characters and bytes above ASCII become '?', so "get stores" turns into
    // "get?stores". The result is plain ASCII, which matters because dump() throws on invalid
    // UTF-8. The lookup uses this cleaned name too, so registered names must be printable and at
    // most 60 characters long.
    std::string clean;
    for (const unsigned char c : text.substr(0, kMaxEchoedName)) {
        clean += (c >= 0x21 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    return clean;
}

} // namespace

ActionRouter::ActionRouter(SimState &sim)
    : m_sim(sim)
{
}

// merge() keeps an entry that is already there, so the first registration of a name wins.
void ActionRouter::add(ActionTable actions)
{
    m_actions.merge(actions);
}

void ActionRouter::handle(const httplib::Request &request, httplib::Response &response) const
{
    const RequestTimer timer;
    const Form form(request);
    const std::string action = printable(form.optional("action").value_or(""));
    const auto log = [&](const std::string &outcome) {
        logLine("POST /wp-admin/admin-ajax.php " + (action.empty() ? std::string("(no action)") : action) + " "
            + outcome + " " + timer.elapsed());
    };
    try {
        if (action.empty()) {
            throw ActionError("Missing field: action");
        }
        const auto found = m_actions.find(action);
        if (found == m_actions.end()) {
            throw ActionError("Unknown action: " + action);
        }
        ActionContext context { m_sim, form, 0, request.get_header_value("X-HV-TOKEN") };
        const nlohmann::json data = run(found->second, context);
        // A handler without data returns null, which is sent as an empty object.
        reply(response, 200, { { "success", true }, { "data", data.is_null() ? nlohmann::json::object() : data } });
        log("ok");
    } catch (const ActionError &error) {
        // ActionError derives from std::exception, so its handler must stay ahead of the general
        // one to keep its own status and message.
        reply(response, error.status(), failure(error.what()));
        log("failed (" + std::to_string(error.status()) + ": " + error.what() + ")");
    } catch (const std::exception &error) {
        // The client gets a general message; the actual error text goes to the log only.
        reply(response, 500, failure("The portal could not complete the request"));
        log(std::string("error (") + error.what() + ")");
    }
}

nlohmann::json ActionRouter::run(const ActionEntry &entry, ActionContext &context) const
{
    if (entry.needsSession) {
        // This transaction ends before the handler starts, so a handler that locks for itself does
        // not open one inside it.
        context.accountId = m_sim.db.transaction([&] { return authenticate(context.token); });
    }
    if (entry.locksItself) {
        return entry.handler(context);
    }
    return m_sim.db.transaction([&] { return entry.handler(context); });
}

std::int64_t ActionRouter::authenticate(const std::string &token) const
{
    const SessionLookup session = lookupSession(m_sim.db, token);
    switch (session.state) {
    case SessionState::Valid:
        return session.accountId;
    case SessionState::Expired:
        throw ActionError("Your session has expired. Please sign in again.", 401);
    case SessionState::Unknown:
        break;
    }
    // Reached for unknown sessions only. Both texts use 401, as does an expired session.
    throw ActionError(
        token.empty() ? "Request unauthorized: sign in first" : "Request unauthorized: unknown session", 401);
}
