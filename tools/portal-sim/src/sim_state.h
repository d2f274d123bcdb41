#pragma once

// What every request handler shares: the options, the state, the signing key
// of the Google stand-in and the address the sim is reached at.

#include "database.h"
#include "id_token.h"
#include "options.h"

#include <string>

struct SimState
{
    Options options;
    Database &db;
    IdTokenIssuer idTokens;
    std::string origin; // http://127.0.0.1:PORT, known once bound
};
