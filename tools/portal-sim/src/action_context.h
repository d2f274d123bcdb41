#pragma once

// What an action of the ajax endpoint receives and how it fails.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace httplib {
struct Request;
}
struct SimState;

// A failure the portal reports to the client as {"success": false, "data": {"message": ...}}.
class ActionError : public std::runtime_error
{
public:
    explicit ActionError(const std::string &message, int status = 400)
        : std::runtime_error(message)
        , m_status(status)
    {
    }
    [[nodiscard]] int status() const { return m_status; }

private:
    int m_status;
};

// The form fields of one request, with the checks every action applies.
class Form
{
public:
    explicit Form(const httplib::Request &request);

    [[nodiscard]] bool has(const std::string &name) const;
    [[nodiscard]] std::optional<std::string> optional(const std::string &name) const;
    // Present, any value; "Missing field: name" otherwise.
    [[nodiscard]] std::string text(const std::string &name) const;
    // Present and not blank; answered without surrounding white space.
    [[nodiscard]] std::string trimmed(const std::string &name, std::size_t maxLength = 200) const;
    // A positive whole number in decimal digits.
    [[nodiscard]] std::int64_t id(const std::string &name) const;
    // "1"/"0" as the client sends booleans ("true"/"false" accepted too).
    [[nodiscard]] bool flag(const std::string &name) const;

private:
    const httplib::Request &m_request;
};

struct ActionContext
{
    SimState &sim;
    const Form &form;
    std::int64_t accountId = 0; // set for actions that need a session
    std::string token; // the session token the request carried, if any
};

using ActionHandler = std::function<nlohmann::json(ActionContext &)>;

struct ActionEntry
{
    bool needsSession = true;
    // Slow actions (password hashing) take the database lock themselves, for
    // the short parts only, so other requests are not held up meanwhile.
    bool locksItself = false;
    ActionHandler handler;
};

using ActionTable = std::map<std::string, ActionEntry>;

// The common case: a signed-in reseller, the whole action in one transaction.
[[nodiscard]] inline ActionEntry sessionAction(ActionHandler handler)
{
    return { .needsSession = true, .locksItself = false, .handler = std::move(handler) };
}

[[nodiscard]] std::string trim(std::string_view text);
[[nodiscard]] std::string toLower(std::string_view text);
