/*
 * Signs claims into compact tokens and checks such tokens again, using the one key the issuer
 * holds.
 */
#include "id_token.h"

#include "crypto.h"

namespace {

constexpr std::size_t kKeyBytes = 32;

} // namespace

IdTokenIssuer::IdTokenIssuer()
    : m_key(randomBytes(kKeyBytes))
{
}

std::string IdTokenIssuer::issue(const nlohmann::json &claims) const
{
    const nlohmann::json header = { { "alg", "HS256" }, { "typ", "JWT" } };
    const std::string signingInput = base64UrlEncode(header.dump()) + "." + base64UrlEncode(claims.dump());
    return signingInput + "." + base64UrlEncode(sign(signingInput));
}

std::optional<nlohmann::json> IdTokenIssuer::verify(std::string_view token, std::int64_t nowSeconds) const
{
    const auto firstDot = token.find('.');
    const auto lastDot = token.rfind('.');
    // Two separate dots are needed; with one or none, a part is missing.
    if (firstDot == std::string_view::npos || firstDot == lastDot) {
        return std::nullopt;
    }
    const std::string_view signingInput = token.substr(0, lastDot);
    const auto signature = base64UrlDecode(token.substr(lastDot + 1));
    // Checked over the encoded text before the other parts are decoded, so JSON without a matching
    // signature is never parsed.
    if (!signature || !constantTimeEquals(*signature, sign(signingInput))) {
        return std::nullopt;
    }
    const auto header = base64UrlDecode(token.substr(0, firstDot));
    const auto payload = base64UrlDecode(signingInput.substr(firstDot + 1));
    if (!header || !payload) {
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value, which the is_object tests below
    // turn down.
    const auto headerJson = nlohmann::json::parse(*header, nullptr, false);
    auto claims = nlohmann::json::parse(*payload, nullptr, false);
    if (!headerJson.is_object() || headerJson.value("alg", "") != "HS256" || !claims.is_object()) {
        return std::nullopt;
    }
    const auto expiry = claims.find("exp");
    // The token is expired from its "exp" second on: with 1000 it passes at 999 and fails at 1000.
    if (expiry == claims.end() || !expiry->is_number_integer() || expiry->get<std::int64_t>() <= nowSeconds) {
        return std::nullopt;
    }
    return claims;
}

std::string IdTokenIssuer::sign(std::string_view signingInput) const
{
    return hmacSha256(m_key, signingInput);
}
