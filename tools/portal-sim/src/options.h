#pragma once

// The command line of portal-sim: every knob the demo and the tests turn.

#include <optional>
#include <string>
#include <vector>

struct Options
{
    int port = 8787; // 0 lets the system pick a free one
    std::string dbPath; // empty: a fresh temporary file, removed at exit
    bool seed = false; // fill the demo account with a lived-in store
    std::string demoEmail = "demo@halvane.test";
    std::string demoPassword = "demo-pass-2025";
    double tokenTtlSeconds = 7 * 24 * 3600;
    double notifyEverySeconds = 0; // 0: no generated notifications
    double staffReplyAfterSeconds = 30; // 0: staff never answer
    double linkTtlSeconds = 300; // one-time browser links
    std::string latestVersion = "1.0.0";
    std::string downloadFile; // served as the installer when set
    std::string storefrontDomain = "halvane.store";
    std::string googleEmail = "alex.rivera@example.com";
    std::string googleName = "Alex Rivera";
};

// What parsing the command line came to: options to run with, or text to
// print and an exit code (help, or a usage error).
struct ParsedOptions
{
    std::optional<Options> options;
    std::string message;
    int exitCode = 0;
};

[[nodiscard]] ParsedOptions parseOptions(const std::vector<std::string> &arguments);
[[nodiscard]] std::string helpText();
