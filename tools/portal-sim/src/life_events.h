#pragma once

// Things that happen to a store while the reseller watches: each call adds the
// next notification in the cycle of types, and changes the store to match
// (a new client appears, an installing service goes live).

#include <cstdint>
#include <string>

class Database;

// Answers the type of the notification added.
std::string addLifeEvent(Database &db, std::int64_t accountId);
