#pragma once

// The HTTP side of portal-sim: the ajax endpoint and the browser pages on one
// cpp-httplib server bound to 127.0.0.1.

#include "action_router.h"

#include <httplib.h>

struct SimState;

class SimServer
{
public:
    explicit SimServer(SimState &sim);

    // Binds 127.0.0.1:port (0 picks a free port); answers the port, or -1.
    [[nodiscard]] int bind(int port);
    // Serves until stop() is called.
    void listen();
    void stop();

private:
    void addRoutes();

    SimState &m_sim;
    ActionRouter m_router;
    httplib::Server m_server;
};
