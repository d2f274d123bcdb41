#pragma once

// The prepaid wallet: balance, transactions and the card top-up that credits it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Database;

struct Wallet
{
    std::int64_t balanceCents = 0;
    std::int64_t profitCents = 0;
    bool autoTopUpEnabled = false;
    std::int64_t autoTopUpThresholdCents = 0;
    bool firstTopUpDone = false;
};

inline constexpr std::int64_t kFirstTopUpBonusCents = 1000;

[[nodiscard]] Wallet loadWallet(Database &db, std::int64_t accountId);
[[nodiscard]] std::int64_t walletBalance(Database &db, std::int64_t accountId);

// Adds a signed amount to the balance and records it; answers the new balance.
std::int64_t recordTransaction(Database &db, std::int64_t accountId, std::string_view description,
    std::int64_t amountCents, std::int64_t createdAt);

struct TopUpIntent
{
    std::int64_t id = 0;
    std::int64_t accountId = 0;
    std::int64_t amountCents = 0;
    bool paid = false;
};

[[nodiscard]] std::optional<TopUpIntent> findTopUpIntent(Database &db, std::string_view clientSecret);

// Credits a paid intent (once), adds the first top-up bonus when due, and
// marks the first top-up done. Answers the amount credited, bonus included,
// or nothing when the intent was paid already.
std::optional<std::int64_t> completeTopUp(Database &db, const TopUpIntent &intent, std::string_view cardLabel);
