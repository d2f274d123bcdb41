/*
 * Wraps OpenSSL's random, digest, HMAC and key derivation calls in functions that take and return
 * strings, and converts bytes to hex and unpadded base64url. Strings serve as byte buffers here
 * and may contain zero bytes, so lengths are always passed explicitly. A failing OpenSSL call
 * throws std::runtime_error, while malformed base64url input gives an empty optional.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace {

// A character's position is its six-bit value; base64UrlValue() is the inverse and has to change
// together with it.
constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

const unsigned char *bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

int base64UrlValue(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '-') {
        return 62;
    }
    if (c == '_') {
        return 63;
    }
    return -1;
}

} // namespace

std::string randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    // RAND_bytes reports success only with 1. Any other result must not pass, or the zero-filled
    // buffer would be returned as if it were random.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the random number generator failed");
    }
    return bytes;
}

std::string randomToken(std::size_t bytes)
{
    return toHex(randomBytes(bytes));
}

std::string toHex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The loop variable is unsigned because char may be signed: a byte such as 0xff would
    // otherwise shift to a negative index. 0x3f gives "3f".
    for (const unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

std::string sha256Hex(std::string_view data)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    // The buffer fits the largest digest, so only the first length bytes count: 32 for SHA-256, or
    // 64 hex characters.
    return toHex({ reinterpret_cast<const char *>(digest.data()), length });
}

std::string hmacSha256(std::string_view key, std::string_view data)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac {};
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytesOf(data), data.size(), mac.data(), &length)
        == nullptr) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    // Returns the 32 raw bytes, not hex, unlike sha256Hex().
    return { reinterpret_cast<const char *>(mac.data()), length };
}

std::string pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, std::size_t length)
{
    std::string derived(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytesOf(salt),
            static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(length),
            reinterpret_cast<unsigned char *>(derived.data()))
        != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return derived;
}

bool constantTimeEquals(std::string_view a, std::string_view b)
{
    // The sizes must match before CRYPTO_memcmp reads both buffers. Its running time does not
    // depend on where the contents differ, though a difference in length does return early.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string base64UrlEncode(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes form a 24-bit number that is cut into four groups of six, highest first:
        // "Man" is 0x4d616e, giving 19, 22, 5, 46 and so "TWFu".
        const unsigned value = (static_cast<unsigned char>(bytes[i]) << 16)
            | (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) {
            text += kBase64Url[(value >> shift) & 0x3f];
        }
    }
    // One leftover byte becomes two characters and two bytes become three, without padding: "M"
    // encodes as "TQ".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) {
            value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        text += kBase64Url[(value >> 18) & 0x3f];
        text += kBase64Url[(value >> 12) & 0x3f];
        if (rest == 2) {
            text += kBase64Url[(value >> 6) & 0x3f];
        }
    }
    return text;
}

std::optional<std::string> base64UrlDecode(std::string_view text)
{
    // Unpadded input only, as JSON Web Tokens carry it.
    if (text.size() % 4 == 1) {
        // A single leftover character carries six bits, too few for a byte, so no valid encoding
        // has this length.
        return std::nullopt;
    }
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int value = base64UrlValue(c);
        if (value < 0) {
            return std::nullopt;
        }
        // Bytes are taken out as soon as eight bits are waiting. For "TQ" the buffer is 19 * 64 +
        // 16 = 1232 with 12 bits; shifting by 4 gives 77, the letter M, and the four remaining
        // bits are dropped. Older bits that overflow the unsigned buffer were already used.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    return bytes;
}
