#pragma once

// Salted, slow password hashes (PBKDF2-HMAC-SHA256). The stored form names
// its parameters, so the cost can rise without invalidating older hashes.

#include <string>
#include <string_view>

[[nodiscard]] std::string hashPassword(std::string_view password);
[[nodiscard]] bool verifyPassword(std::string_view password, std::string_view stored);

// Spends the time of one verification, so that an unknown e-mail address
// answers as slowly as a wrong password and does not reveal who has an account.
void burnPasswordCheck(std::string_view password);
