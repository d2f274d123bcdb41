/*
 * Each check compares the whole text with a fixed pattern, so anything before or after the
 * expected form makes it fail. The patterns are built on a function's first call and reused after
 * that.
 */
#include "validation.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>

namespace {

bool matches(std::string_view text, const std::regex &pattern)
{
    return std::regex_match(text.begin(), text.end(), pattern);
}

} // namespace

bool isEmailAddress(std::string_view text)
{
    static const std::regex kPattern(R"([^@\s<>"]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+)");
    return text.size() <= 100 && matches(text, kPattern);
}

bool isUsername(std::string_view text)
{
    static const std::regex kPattern(R"([A-Za-z0-9._-]{3,32})");
    return matches(text, kPattern);
}

bool isSubdomainLabel(std::string_view text)
{
    static const std::regex kPattern(R"([a-z0-9]([a-z0-9-]{1,28})[a-z0-9])");
    return matches(text, kPattern);
}

bool isDomainName(std::string_view text)
{
    // A label is one character, or up to 1 + 61 + 1 = 63 with no hyphen at either end. At least
    // one dot is needed, so a bare "localhost" fails.
    static const std::regex kPattern(R"(([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?\.)+[a-z]{2,63})", std::regex::icase);
    return text.size() <= 253 && matches(text, kPattern);
}

bool isHexColor(std::string_view text)
{
    static const std::regex kPattern(R"(#[0-9A-Fa-f]{6})");
    return matches(text, kPattern);
}

bool isLoopbackRedirect(std::string_view uri)
{
    // No user info, no fragment: the host must really be this machine.
    static const std::regex kPattern(R"(http://(localhost|127\.0\.0\.1|\[::1\])(:[0-9]{1,5})?(/[^#\s@]*)?)");
    return uri.size() <= 500 && matches(uri, kPattern);
}
