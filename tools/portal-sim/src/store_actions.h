#pragma once

// The store's settings, products, setup status and the links into the
// portal's browser pages.

#include "action_context.h"

[[nodiscard]] ActionTable storeActions();
