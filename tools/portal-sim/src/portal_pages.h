#pragma once

// The portal's own pages reached through one-time links: branding and
// add-client settings, and the payment-provider connection.

#include "page_routes.h"

struct SimState;

void addPortalPages(httplib::Server &server, SimState &sim, const PageWrapper &wrap);
