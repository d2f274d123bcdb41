#pragma once

// The wallet, the top-up request and the saved cards.

#include "action_context.h"

[[nodiscard]] ActionTable walletActions();
