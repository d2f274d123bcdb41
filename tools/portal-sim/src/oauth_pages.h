#pragma once

// A stand-in for Google's authorisation page (OpenID Connect implicit flow,
// response type id_token): a one-button account chooser that sends the
// browser back to a loopback redirect URI with a signed ID token in the fragment.

#include "page_routes.h"

struct SimState;

void addOAuthPages(httplib::Server &server, SimState &sim, const PageWrapper &wrap);
