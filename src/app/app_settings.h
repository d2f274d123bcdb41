#pragma once

// The settings compiled into this build of the program.

#include "portal_settings.h"

[[nodiscard]] PortalSettings productionSettings();
