#pragma once

// Sign-in, registration, Google sign-in, password reset and change, sign-out.

#include "action_context.h"

[[nodiscard]] ActionTable accountActions();
