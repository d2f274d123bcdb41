/*
 * Turns the command line into an Options value, or into a message and an exit code. One table,
 * entries, drives both parsing and help: each row holds the option's value name, its help and a
 * function that checks the text and stores it. Those functions report bad input by throwing
 * std::invalid_argument, which parseOptions catches and turns into exit code 2. A new option
 * therefore needs just a new row, besides its field in Options.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <regex>
#include <stdexcept>

namespace {

struct OptionEntry
{
    // Also the word shown after the option in the help and in the "needs a value" message.
    std::string argument; // empty for a flag
    std::string help;
    // Gets empty text for a flag. It may throw only std::invalid_argument for bad input, since
    // parseOptions catches nothing else.
    std::function<void(Options &, const std::string &)> apply;
};

// Accepts a complete, finite number that is not negative; zero passes only where it means "off" or
// "never". So "0.5" is taken, while "5s" fails because parsing stops before the end.
double parseSeconds(const std::string &name, const std::string &text, bool allowZero)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", hence the isfinite test.
    if (error != std::errc {} || end != text.data() + text.size() || !std::isfinite(value) || value < 0
        || (!allowZero && value == 0)) {
        throw std::invalid_argument(
            name + " needs a number of seconds" + (allowZero ? "" : " above 0") + ", got '" + text + "'");
    }
    return value;
}

// Both ways of being too large are refused: 70000 fits an int but exceeds 65535, and 99999999999
// makes from_chars report an error. Port 0 is let through to mean a free port.
int parsePort(const std::string &text)
{
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size() || value < 0 || value > 65535) {
        throw std::invalid_argument("--port needs a number from 0 to 65535, got '" + text + "'");
    }
    return value;
}

// An empty value must not slip in where emptiness has a meaning of its own: main takes an empty
// dbPath as the request for a temporary file.
std::string requireText(const std::string &name, const std::string &text)
{
    if (text.empty()) {
        throw std::invalid_argument(name + " must not be empty");
    }
    return text;
}

// In the order --help lists them.
const std::vector<std::pair<std::string, OptionEntry>> &entries()
{
    // Built on first use and shared afterwards by the parser and the help. Defaults quoted in the
    // help texts are plain words here, so a changed default must be changed in the text as well.
    static const std::vector<std::pair<std::string, OptionEntry>> kEntries = {
        { "--port",
            { "PORT", "TCP port on 127.0.0.1 (default 8787; 0 picks a free one)",
                [](Options &o, const std::string &v) { o.port = parsePort(v); } } },
        { "--db",
            { "FILE", "SQLite file holding the portal's state (default: a fresh temporary file, removed at exit)",
                [](Options &o, const std::string &v) { o.dbPath = requireText("--db", v); } } },
        { "--seed",
            { "",
                "fill the demo account with a configured store, clients, tickets, wallet history, cards "
                "and notifications (once per database)",
                [](Options &o, const std::string &) { o.seed = true; } } },
        { "--demo-email",
            { "EMAIL", "e-mail address of the demo account (default demo@halvane.test)",
                [](Options &o, const std::string &v) { o.demoEmail = requireText("--demo-email", v); } } },
        { "--demo-password",
            { "PASSWORD", "password of the demo account (default demo-pass-2025, at least 6 characters)",
                [](Options &o, const std::string &v) {
                    // Counts bytes, not characters, so a letter that takes two bytes in UTF-8
                    // counts twice.
                    if (v.size() < 6) {
                        throw std::invalid_argument("--demo-password needs at least 6 characters");
                    }
                    o.demoPassword = v;
                } } },
        { "--token-ttl",
            { "SECONDS", "lifetime of a session token (default 604800); later use says \"expired\"",
                [](Options &o, const std::string &v) { o.tokenTtlSeconds = parseSeconds("--token-ttl", v, false); } } },
        { "--notify-every",
            { "SECONDS",
                "add a notification to every account this often, cycling through every "
                "type (default 0 = off; fractions allowed)",
                [](Options &o, const std::string &v) {
                    o.notifyEverySeconds = parseSeconds("--notify-every", v, true);
                } } },
        { "--staff-reply-after",
            { "SECONDS", "support staff answer a ticket message this long after it (default 30; 0 = never)",
                [](Options &o, const std::string &v) {
                    o.staffReplyAfterSeconds = parseSeconds("--staff-reply-after", v, true);
                } } },
        { "--link-ttl",
            { "SECONDS", "lifetime of the one-time browser links (default 300)",
                [](Options &o, const std::string &v) { o.linkTtlSeconds = parseSeconds("--link-ttl", v, false); } } },
        { "--latest-version",
            { "VERSION", "version named by /desktop-update.json (default 1.0.0)",
                [](Options &o, const std::string &v) {
                    // It becomes part of the download's address and file name.
                    static const std::regex kVersion(R"([0-9A-Za-z.+-]{1,40})");
                    // The whole text must match, with 1 to 40 characters. "1.2.0-rc.1" passes;
                    // "1/2" fails, as does empty text.
                    if (!std::regex_match(v, kVersion)) {
                        throw std::invalid_argument("--latest-version takes letters, digits, '.', "
                                                    "'+' and '-' only");
                    }
                    o.latestVersion = v;
                } } },
        { "--download-file",
            { "FILE", "file served as the installer download (default: a short text about this build)",
                [](Options &o, const std::string &v) { o.downloadFile = requireText("--download-file", v); } } },
        { "--storefront-domain",
            { "DOMAIN", "domain under which storefront subdomains live (default halvane.store)",
                [](Options &o, const std::string &v) {
                    o.storefrontDomain = requireText("--storefront-domain", v);
                } } },
        { "--google-email",
            { "EMAIL", "e-mail address offered by the Google sign-in stand-in (default alex.rivera@example.com)",
                [](Options &o, const std::string &v) { o.googleEmail = requireText("--google-email", v); } } },
        { "--google-name",
            { "NAME", "display name offered by the Google sign-in stand-in (default Alex Rivera)",
                [](Options &o, const std::string &v) { o.googleName = requireText("--google-name", v); } } },
    };
    return kEntries;
}

} // namespace

std::string helpText()
{
    std::string text = "Usage: portal-sim [OPTION]...\n"
                       "A local portal for the Halvane demo and end-to-end tests. It listens on 127.0.0.1 only;\n"
                       "its first line of output is \"portal-sim listening on http://127.0.0.1:PORT\".\n\n"
                       "Options:\n";
    for (const auto &[name, entry] : entries()) {
        std::string head = "  " + name + (entry.argument.empty() ? "" : " " + entry.argument);
        // Pads the left part to 32 columns, or by two spaces if it is longer, so the help never
        // touches the option. "  --port PORT" has 13 characters and gets 19 spaces.
        head.resize(std::max<size_t>(head.size() + 2, 32), ' ');
        text += head + entry.help + "\n";
    }
    // Added by hand because parseOptions handles --help itself, outside the table.
    text += "  --help                        show this text and exit\n";
    return text;
}

// Goes through the arguments from left to right and stops at the first problem or at --help,
// whichever comes first. A repeated option is applied again, so the last value wins. Options are
// returned only if everything was accepted; otherwise the caller gets a message and the exit code,
// 0 for help and 2 for an error.
ParsedOptions parseOptions(const std::vector<std::string> &arguments)
{
    Options options;
    try {
        for (size_t i = 0; i < arguments.size(); ++i) {
            std::string name = arguments[i];
            std::optional<std::string> inlineValue;
            // Splits at the first "=" only, so "--db=a=b" gives the name "--db" and the value
            // "a=b".
            if (const auto equals = name.find('='); equals != std::string::npos) {
                inlineValue = name.substr(equals + 1);
                name.resize(equals);
            }
            if (name == "--help" || name == "-h") {
                return { std::nullopt, helpText(), 0 };
            }
            const auto found
                = std::find_if(entries().begin(), entries().end(), [&](const auto &entry) { return entry.first == name; });
            if (found == entries().end()) {
                throw std::invalid_argument("unknown option '" + name + "'");
            }
            const OptionEntry &entry = found->second;
            std::string value;
            if (!entry.argument.empty()) {
                // An empty inline value still counts as given: "--db=" does not take the next
                // argument, but reaches requireText and is refused there.
                if (inlineValue) {
                    value = *inlineValue;
                } else if (i + 1 < arguments.size()) {
                    // Moves the index past the value, so that the loop does not read it as an
                    // option. It is taken whole, and a "=" in it is not split.
                    value = arguments[++i];
                } else {
                    throw std::invalid_argument(name + " needs a value (" + entry.argument + ")");
                }
            } else if (inlineValue) {
                // Also refuses "--seed=", since an empty inline value is still a value.
                throw std::invalid_argument(name + " takes no value");
            }
            entry.apply(options, value);
        }
    } catch (const std::invalid_argument &error) {
        return { std::nullopt, std::string("portal-sim: ") + error.what() + "\nTry 'portal-sim --help'.\n", 2 };
    }
    return { options, {}, 0 };
}
