#pragma once

// A reseller's store: its settings row, how far its setup has come, and the
// shapes in which the portal reports them.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

class Database;

struct Store
{
    std::string portalName;
    std::string subdomain; // empty until chosen
    std::string customDomain;
    std::string currencyCode;
    std::string currencySymbol;
    std::int64_t profitMargin = 20;
    std::string primaryColor;
    std::string secondaryColor;
    bool storefrontActive = false;
    bool supportChat = false;
    bool stripeConnected = false;
    bool manualPayment = false;
    bool onboardingComplete = false;
    bool colorsChosen = false;
    bool marginChosen = false;
};

[[nodiscard]] Store loadStore(Database &db, std::int64_t accountId);

// The storefront's host: the custom domain, else the subdomain under the base
// domain, else empty.
[[nodiscard]] std::string storeHost(const Store &store, const std::string &storefrontDomain);

// The settings as the dashboard reply carries them, in the account's shape:
// under "store_settings", under "store", or spread over the reply itself.
void putStoreSettings(
    nlohmann::json &data, const Store &store, std::int64_t accountId, const std::string &storefrontDomain);

[[nodiscard]] nlohmann::json setupStatus(Database &db, std::int64_t accountId);
[[nodiscard]] bool anyProductActive(Database &db, std::int64_t accountId);
