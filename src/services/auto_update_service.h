#pragma once

// The update check: reads the portal's update manifest and, when it names a
// release newer than the running one, hands back what the "Update Available"
// dialog shows. The download goes through the system browser.

#include "portal_environment.h"
#include "url_opener.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

struct UpdateInfo
{
    QString version;
    // The installer's download address, as the manifest wrote it.
    QString url;
};

class AutoUpdateService
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{10'000};
    // A manifest is a few lines; anything bigger is not one.
    static constexpr qint64 kMaxManifestBytes = 64 * 1024;

    // The running version is the settings' version; the opener is the one
    // the rest of the program opens addresses with.
    AutoUpdateService(PortalEnvironmentPtr environment, std::shared_ptr<UrlOpener> opener,
                      std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

    // The newer release, or nothing; every failure ends the check silently.
    [[nodiscard]] QCoro::Task<std::optional<UpdateInfo>> checkForUpdate() const;

    // The manifest's release when it is newer than running; nothing for a
    // manifest that is not a JSON object with a version and an address.
    [[nodiscard]] static std::optional<UpdateInfo> readManifest(const QByteArray &body, const QString &running);

    // True when latest is newer than current (each read as three numbers).
    [[nodiscard]] static bool isNewer(const QString &latest, const QString &current);
    [[nodiscard]] bool isNewer(const QString &latest) const { return isNewer(latest, runningVersion()); }
    // "1.2" -> {1, 2, 0}; a piece that is not a number counts as 0, pieces
    // after the third are ignored.
    [[nodiscard]] static std::array<qint64, 3> versionParts(const QString &version);

    // Opens an https address (or http on a loopback host) in the browser;
    // anything else opens nothing. True when the browser was given it.
    bool downloadUpdate(const QString &url) const;
    [[nodiscard]] static bool isDownloadableUrl(const QUrl &url);

    // "A new version (1.2.0) is available. You are on 1.0.0."
    [[nodiscard]] QString updateMessage(const UpdateInfo &update) const;

    [[nodiscard]] QUrl manifestUrl() const;
    [[nodiscard]] QString runningVersion() const;

private:
    PortalEnvironmentPtr m_environment;
    std::shared_ptr<UrlOpener> m_opener;
    std::chrono::milliseconds m_timeLimit;
};
