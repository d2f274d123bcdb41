/*
 * Serves the desktop app's update manifest, the download it points to, and the portal logo. The
 * manifest and the download route both take the file's name from downloadName, so the advertised
 * URL and the accepted one agree. The handlers hold a reference to the SimState, which must
 * outlive the server, and read it on each request, so the origin may be filled in after the routes
 * are added.
 */
#include "update_pages.h"

#include "html.h"
#include "logo_png.h"
#include "sim_state.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Gives the bare name without its directories: "/tmp/setup.exe" becomes "setup.exe". Without a
// file, version 1.2.0 gives "halvane-1.2.0-portal-sim.txt".
std::string downloadName(const Options &options)
{
    if (!options.downloadFile.empty()) {
        return std::filesystem::path(options.downloadFile).filename().string();
    }
    return "halvane-" + options.latestVersion + "-portal-sim.txt";
}

void sendDownload(SimState &sim, httplib::Response &response)
{
    const Options &options = sim.options;
    std::string content;
    std::string type = "application/octet-stream";
    if (options.downloadFile.empty()) {
        content = "Halvane " + options.latestVersion
            + "\n\nThis download comes from portal-sim, the local portal of the Halvane demo and tests.\n"
              "It serves a real installer when started with --download-file FILE.\n";
        type = "text/plain; charset=UTF-8";
    } else {
        // Opened anew for each request, so a file replaced while the sim runs is picked up, and
        // one that has gone gives a 404. Binary mode keeps the bytes unchanged; the whole file is
        // held in memory.
        std::ifstream file(options.downloadFile, std::ios::binary);
        if (!file) {
            sendNotice(response, 404, "Download missing", "The installer file is not available.");
            return;
        }
        std::ostringstream bytes;
        bytes << file.rdbuf();
        content = bytes.str();
    }
    response.set_header("Content-Disposition", "attachment; filename=\"" + downloadName(options) + "\"");
    response.set_content(content, type);
}

} // namespace

void addUpdatePages(httplib::Server &server, SimState &sim, const PageWrapper &wrap)
{
    server.Get("/desktop-update.json", wrap([&sim](const httplib::Request &, httplib::Response &response) {
        const nlohmann::json manifest = {
            { "version", sim.options.latestVersion },
            { "url", sim.origin + "/downloads/" + encodeComponent(downloadName(sim.options)) },
            { "notes", "Served by portal-sim." },
        };
        response.set_header("Cache-Control", "no-store");
        response.set_content(manifest.dump(), "application/json; charset=UTF-8");
    }));
    server.Get(R"(/downloads/([^/]+))", wrap([&sim](const httplib::Request &request, httplib::Response &response) {
        // The name may arrive percent-encoded or already decoded, so both forms are accepted. It
        // is only compared: the file that is read comes from the options, not from the request.
        if (request.matches[1].str() != encodeComponent(downloadName(sim.options))
            && request.matches[1].str() != downloadName(sim.options)) {
            sendNotice(response, 404, "Not found", "There is no such download.");
            return;
        }
        sendDownload(sim, response);
    }));
    server.Get("/wp-content/uploads/2025/08/logo.png", wrap([](const httplib::Request &, httplib::Response &response) {
        // Built on the first request and then reused; C++ guarantees that a local static is
        // initialised once even when requests arrive together.
        static const std::string kLogo = logoPng();
        response.set_header("Cache-Control", "max-age=86400");
        response.set_content(kLogo, "image/png");
    }));
}
