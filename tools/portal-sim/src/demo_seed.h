#pragma once

// The demo account: always present with the password from the options, and,
// with --seed, a lived-in store (once per database).

class Database;
struct Options;

void ensureDemoAccount(Database &db, const Options &options);
