#pragma once

// The reseller's clients and the services they bought.

#include "action_context.h"

[[nodiscard]] ActionTable clientActions();
