#pragma once

// Reseller accounts, and the store, products and wallet every new one gets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Database;

struct Account
{
    std::int64_t id = 0;
    std::string email;
    std::string username;
    std::string name;
    std::optional<std::string> passwordHash; // none for accounts made by Google sign-in
};

struct NewAccount
{
    std::string email;
    std::string username;
    std::string name;
    std::optional<std::string> passwordHash;
    std::optional<std::string> googleSub;
};

// By e-mail address or user name, as WordPress signs in with either.
[[nodiscard]] std::optional<Account> findAccountByLogin(Database &db, std::string_view login);
[[nodiscard]] std::optional<Account> findAccount(Database &db, std::int64_t id);
[[nodiscard]] std::optional<Account> findAccountByGoogleSub(Database &db, std::string_view sub);

// Creates the account with a store whose onboarding is pending, every product
// off, an empty wallet awaiting its first top-up and a welcome notification.
std::int64_t createAccount(Database &db, const NewAccount &account);

// `base` made unique among user names by a numeric suffix.
[[nodiscard]] std::string uniqueUsername(Database &db, std::string_view base);

void linkGoogleAccount(Database &db, std::int64_t accountId, std::string_view sub);
void setPasswordHash(Database &db, std::int64_t accountId, std::string_view hash);
