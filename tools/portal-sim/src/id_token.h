#pragma once

// ID tokens of the Google sign-in stand-in: JSON Web Tokens signed with
// HMAC-SHA256 under a key made at start, so only tokens this run issued verify.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class IdTokenIssuer
{
public:
    IdTokenIssuer();

    [[nodiscard]] std::string issue(const nlohmann::json &claims) const;
    // The claims of a token this issuer signed whose "exp" lies after now;
    // nothing for any other text.
    [[nodiscard]] std::optional<nlohmann::json> verify(std::string_view token, std::int64_t nowSeconds) const;

private:
    [[nodiscard]] std::string sign(std::string_view signingInput) const;

    std::string m_key;
};
