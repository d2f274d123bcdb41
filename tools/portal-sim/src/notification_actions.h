#pragma once

// The notification list behind the bell and the desktop toasts.

#include "action_context.h"

[[nodiscard]] ActionTable notificationActions();
