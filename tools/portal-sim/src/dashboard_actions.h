#pragma once

// The dashboard: figures, recent activity and the store's settings.

#include "action_context.h"

[[nodiscard]] ActionTable dashboardActions();
