#pragma once

// The settings compiled into this build of the program, and the portal
// environment the running program shares between its services.

#include "portal_environment.h"
#include "portal_settings.h"

// The vault entries of the program are kept under this service name.
inline constexpr auto kVaultService = "halvane";

[[nodiscard]] PortalSettings productionSettings();

// The production settings over the operating system's vault.
[[nodiscard]] PortalEnvironmentPtr createPortalEnvironment();
