#pragma once

// The ajax endpoint: picks the action named by the "action" field, checks the
// session token, runs the action and wraps its answer in the portal's envelope.

#include "action_context.h"

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

class ActionRouter
{
public:
    explicit ActionRouter(SimState &sim);

    void add(ActionTable actions);
    void handle(const httplib::Request &request, httplib::Response &response) const;

private:
    [[nodiscard]] nlohmann::json run(const ActionEntry &entry, ActionContext &context) const;
    [[nodiscard]] std::int64_t authenticate(const std::string &token) const;

    SimState &m_sim;
    ActionTable m_actions;
};
