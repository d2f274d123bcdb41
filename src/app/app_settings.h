#pragma once

// The settings compiled into this build of the program, and the portal
// environment the running program shares between its services.

#include "portal_environment.h"
#include "portal_settings.h"

#include <chrono>

// The vault entries of the program are kept under this service name.
inline constexpr auto kVaultService = "halvane";
// The demo build keeps its own entries, so it never touches a real session.
inline constexpr auto kDemoVaultService = "halvane-demo";

// The periods of the signed-in screens and the browser sign-in's listener;
// tests shorten the periods and pick a free port.
struct ShellSettings
{
    std::chrono::milliseconds notificationRefresh{60'000};
    std::chrono::milliseconds updateCheckDelay{2'000};
    std::chrono::milliseconds updateCheckLimit{10'000};
    std::chrono::milliseconds notificationPoll{30'000};
    quint16 googleSignInPort = 8420;
    std::chrono::milliseconds googleSignInLimit{180'000};
};

// Everything the host hands the application library at start.
struct AppConfig
{
    PortalSettings portal;
    QString vaultService = QString::fromLatin1(kVaultService);
    ShellSettings timings;
};

[[nodiscard]] PortalSettings productionSettings();
[[nodiscard]] AppConfig productionConfig();
// portal-sim on 127.0.0.1 at this port, with its Google stand-in.
[[nodiscard]] AppConfig demoConfig(quint16 port);

// The settings over the operating system's vault.
[[nodiscard]] PortalEnvironmentPtr createPortalEnvironment(const AppConfig &config = productionConfig());
