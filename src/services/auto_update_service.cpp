/*
 * Looks for a newer release in a manifest on the portal's own origin and opens its download
 * address in the browser. checkForUpdate deals with the transfer, under a time and a size limit,
 * and passes the body to readManifest, which checks the fields and compares versions; a failure on
 * that path comes out as no update. The address is not judged there but in downloadUpdate, so an
 * offered update may still be refused when the user asks for it.
 */
#include "auto_update_service.h"

#include "json_coercion.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>

namespace {

// Uses deleteLater because the coroutine can be resumed from one of the reply's own signals, where
// deleting it directly would destroy an object still in use.
struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply != nullptr)
            reply->deleteLater();
    }
};

// Has three outcomes: the text, an empty string for a missing or null key, and nothing for a value
// of another type. readManifest turns down the last two alike.
std::optional<QString> textValue(const Json &manifest, const char *key)
{
    const auto it = manifest.find(key);
    if (it == manifest.end() || it->is_null())
        return QString();
    if (!it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

AutoUpdateService::AutoUpdateService(PortalEnvironmentPtr environment, std::shared_ptr<UrlOpener> opener,
                                     std::chrono::milliseconds timeLimit)
    : m_environment(std::move(environment))
    , m_opener(std::move(opener))
    , m_timeLimit(timeLimit)
{
}

QUrl AutoUpdateService::manifestUrl() const
{
    QUrl url = m_environment->settings().origin;
    url.setPath(QStringLiteral("/desktop-update.json"));
    return url;
}

QString AutoUpdateService::runningVersion() const
{
    return m_environment->settings().version;
}

QCoro::Task<std::optional<UpdateInfo>> AutoUpdateService::checkForUpdate() const
{
    // Copies: the service may be gone before the answer comes.
    const PortalEnvironmentPtr environment = m_environment;
    const QString running = runningVersion();
    const auto timeLimit = m_timeLimit;

    // A plain GET: no session header, and no cookies either way.
    QNetworkRequest request(manifestUrl());
    // A redirect to another origin fails the request, which ends the check without an update.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(environment->network().get(request));

    // Stop reading as soon as the answer is too big for a manifest.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [reply = reply.get()](qint64 received, qint64 total) {
                         // The total is -1 while the length is unknown, so the received count
                         // needs its own test. A declared length over 65536 stops the transfer
                         // early. Aborting finishes the reply with an error, which wakes the wait
                         // below.
                         if (received > kMaxManifestBytes || total > kMaxManifestBytes)
                             reply->abort();
                     });

    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeLimit);
    if (!finished) {
        reply->abort();
        co_return std::nullopt;
    }
    // Exactly 200 is required: a 204, for instance, is no network error but brings no manifest.
    if (reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    // Reads one byte past the limit so that a body of 65536 bytes passes and a longer one shows
    // itself by its size.
    const QByteArray body = reply->read(kMaxManifestBytes + 1);
    if (body.size() > kMaxManifestBytes)
        co_return std::nullopt;

    // Uses the copied version and a static method, since this object may no longer exist after the
    // wait.
    co_return readManifest(body, running);
}

std::optional<UpdateInfo> AutoUpdateService::readManifest(const QByteArray &body, const QString &running)
{
    const std::optional<Json> manifest = readJson(body);
    if (!manifest || !manifest->is_object())
        return std::nullopt;
    const auto version = textValue(*manifest, "version");
    const auto url = textValue(*manifest, "url");
    if (!version || !url || version->isEmpty() || url->isEmpty())
        return std::nullopt;
    // Equal versions offer nothing either: "1.2" against a running "1.2.0" compares as the same
    // three numbers.
    if (!isNewer(*version, running))
        return std::nullopt;
    return UpdateInfo{*version, *url};
}

std::array<qint64, 3> AutoUpdateService::versionParts(const QString &version)
{
    std::array<qint64, 3> parts{0, 0, 0};
    const QStringList pieces = version.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qsizetype(parts.size()) && i < pieces.size(); ++i) {
        bool ok = false;
        // A piece that fails to parse or overflows becomes 0, so "1.10.3-beta" gives {1, 10, 0}.
        const qint64 value = pieces[i].toLongLong(&ok, 10);
        parts[size_t(i)] = ok ? value : 0;
    }
    return parts;
}

// Comparing numbers rather than text makes 1.10.0 newer than 1.9.5, because 10 is greater than 9.
bool AutoUpdateService::isNewer(const QString &latest, const QString &current)
{
    // Lexicographic on the three numbers: the first differing part decides.
    return versionParts(latest) > versionParts(current);
}

bool AutoUpdateService::isDownloadableUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // http only for the local demo portal.
    const QString host = url.host().toLower();
    // QHostAddress parses numeric addresses and looks up no names, which is why localhost has its
    // own test. Any other host name gives a null address, which is not loopback.
    return scheme == QLatin1String("http")
           && (host == QLatin1String("localhost") || QHostAddress(host).isLoopback());
}

bool AutoUpdateService::downloadUpdate(const QString &url) const
{
    // Surrounding spaces are dropped first; strict parsing then makes a malformed address invalid
    // instead of repairing it, and isDownloadableUrl turns it down.
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    if (!m_opener || !isDownloadableUrl(address) || !m_opener->canOpen(address))
        return false;
    return m_opener->open(address);
}

QString AutoUpdateService::updateMessage(const UpdateInfo &update) const
{
    // Both values go into a single arg call, so a "%2" inside the manifest's version text is not
    // itself replaced.
    return QStringLiteral("A new version (%1) is available. You are on %2.").arg(update.version, runningVersion());
}
