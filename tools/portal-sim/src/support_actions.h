#pragma once

// Support tickets and their conversations with the portal's staff.

#include "action_context.h"

[[nodiscard]] ActionTable supportActions();
