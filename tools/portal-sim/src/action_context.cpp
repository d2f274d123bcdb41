/*
 * Reads the form fields of a request and turns missing or malformed ones into an ActionError that
 * names the field. The stricter readers build on text(), which insists only that the field was
 * sent. The two string helpers at the end work byte by byte and are used by other files too.
 */
#include "action_context.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

// Keeps a reference, so the request must outlive the form.
Form::Form(const httplib::Request &request)
    : m_request(request)
{
}

bool Form::has(const std::string &name) const
{
    return m_request.has_param(name);
}

std::optional<std::string> Form::optional(const std::string &name) const
{
    if (!has(name)) {
        return std::nullopt;
    }
    return m_request.get_param_value(name);
}

std::string Form::text(const std::string &name) const
{
    if (!has(name)) {
        throw ActionError("Missing field: " + name);
    }
    return m_request.get_param_value(name);
}

// The limit applies after trimming and counts bytes. A field of blanks only is refused as empty.
std::string Form::trimmed(const std::string &name, std::size_t maxLength) const
{
    std::string value = trim(text(name));
    if (value.empty()) {
        throw ActionError("The field " + name + " must not be empty");
    }
    if (value.size() > maxLength) {
        throw ActionError("The field " + name + " is too long (at most " + std::to_string(maxLength) + " characters)");
    }
    return value;
}

std::int64_t Form::id(const std::string &name) const
{
    const std::string value = text(name);
    // Eighteen digits stay below the int64 maximum of about 9.2e18, so stoll cannot overflow. A
    // sign is not a digit, so "-5" fails here, while "0" is caught by the comparison below.
    const bool digits = !value.empty() && value.size() <= 18
        && std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!digits || std::stoll(value) <= 0) {
        throw ActionError("Invalid " + name + ": expected a positive whole number");
    }
    return std::stoll(value);
}

// Case and surrounding blanks are ignored, so " TRUE " is true; other text, such as "yes", throws
// instead of counting as false.
bool Form::flag(const std::string &name) const
{
    const std::string value = toLower(trim(text(name)));
    if (value == "1" || value == "true") {
        return true;
    }
    if (value == "0" || value == "false") {
        return false;
    }
    throw ActionError("Invalid " + name + ": expected 1 or 0");
}

std::string trim(std::string_view text)
{
    // The parameter is unsigned because isspace is undefined for negative values, which a plain
    // char above 0x7f can have.
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string toLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}
