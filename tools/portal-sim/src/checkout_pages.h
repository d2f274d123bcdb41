#pragma once

// The hosted card-payment page that completes a wallet top-up.

#include "page_routes.h"

struct SimState;

void addCheckoutPages(httplib::Server &server, SimState &sim, const PageWrapper &wrap);
