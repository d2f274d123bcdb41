#pragma once

// Thin wrappers over OpenSSL: randomness, digests, HMAC and the encodings
// that tokens travel in.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Bytes from the operating system's CSPRNG; throws when it cannot deliver.
[[nodiscard]] std::string randomBytes(std::size_t count);
// A random token of `bytes` bytes written as lower-case hex.
[[nodiscard]] std::string randomToken(std::size_t bytes = 32);

[[nodiscard]] std::string toHex(std::string_view bytes);
// Tokens are stored only as this digest, so the database file holds no live credential.
[[nodiscard]] std::string sha256Hex(std::string_view data);
[[nodiscard]] std::string hmacSha256(std::string_view key, std::string_view data);
[[nodiscard]] std::string pbkdf2Sha256(
    std::string_view password, std::string_view salt, int iterations, std::size_t length);

[[nodiscard]] bool constantTimeEquals(std::string_view a, std::string_view b);

[[nodiscard]] std::string base64UrlEncode(std::string_view bytes);
[[nodiscard]] std::optional<std::string> base64UrlDecode(std::string_view text);
