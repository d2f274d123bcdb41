/*
 * Turns a password into a record of four fields joined by '$' (scheme, iteration count, salt,
 * hash) and checks passwords against such records. Verification takes the cost, the salt and the
 * hash length from the record, so one made with another count still verifies. A malformed record
 * gives false, like a wrong password.
 */
#include "password_hash.h"

#include "crypto.h"

#include <charconv>
#include <vector>

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kIterations = 600000; // OWASP's figure for PBKDF2-HMAC-SHA256
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr int kMaxIterations = 10000000;

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // On the last part end is npos, and npos - start still covers all that is left. Empty
        // parts are kept: "a$$b" gives three.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

} // namespace

std::string hashPassword(std::string_view password)
{
    const std::string salt = randomBytes(kSaltBytes);
    const std::string hash = pbkdf2Sha256(password, salt, kIterations, kHashBytes);
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + base64UrlEncode(salt) + "$"
        + base64UrlEncode(hash);
}

bool verifyPassword(std::string_view password, std::string_view stored)
{
    const auto parts = split(stored, '$');
    if (parts.size() != 4 || parts[0] != kScheme) {
        return false;
    }
    int iterations = 0;
    const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // from_chars stops at the first non-digit, so the end test is what refuses "600000x".
    if (error != std::errc {} || end != parts[1].data() + parts[1].size() || iterations < 1
        || iterations > kMaxIterations) {
        return false;
    }
    const auto salt = base64UrlDecode(parts[2]);
    const auto expected = base64UrlDecode(parts[3]);
    if (!salt || !expected || expected->empty()) {
        return false;
    }
    return constantTimeEquals(pbkdf2Sha256(password, *salt, iterations, expected->size()), *expected);
}

void burnPasswordCheck(std::string_view password)
{
    // Static, so after the first call only the verification is paid for.
    static const std::string kDecoy = hashPassword("decoy password nobody has");
    (void)verifyPassword(password, kDecoy);
}
