#pragma once

// Checks of the values people type, shared by the ajax actions and the
// browser pages.

#include <string_view>

[[nodiscard]] bool isEmailAddress(std::string_view text);
[[nodiscard]] bool isUsername(std::string_view text);
// A storefront label under the base domain: 3 to 30 of a-z, 0-9 and inner hyphens.
[[nodiscard]] bool isSubdomainLabel(std::string_view text);
[[nodiscard]] bool isDomainName(std::string_view text);
// "#" and six hex digits.
[[nodiscard]] bool isHexColor(std::string_view text);
// Loopback http address the Google stand-in may send a browser back to.
[[nodiscard]] bool isLoopbackRedirect(std::string_view uri);
