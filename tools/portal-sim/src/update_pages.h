#pragma once

// The update manifest, the download it names, and the logo the portal's
// pages (and the client's sign-in pages) show.

#include "page_routes.h"

struct SimState;

void addUpdatePages(httplib::Server &server, SimState &sim, const PageWrapper &wrap);
