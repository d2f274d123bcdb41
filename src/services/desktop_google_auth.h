#pragma once

// Google sign-in on the desktop: the system browser shows Google's page, and a
// listener on the loopback address receives the ID token it redirects back with.

#include "url_opener.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

struct GoogleSignInSettings
{
    QString clientId;
    QUrl authEndpoint;
    // The pages show the portal's logo from here.
    QUrl portalOrigin;
    quint16 port = 8420;
    std::chrono::milliseconds timeLimit{180'000};
    // A connection whose whole request head has not come this long after it
    // opened is closed, however it trickles in, and no more than this many
    // are held open at once: a local program cannot tie up the listener for
    // the browser's real redirect.
    std::chrono::milliseconds headLimit{10'000};
    int maxConnections = 16;
};

class DesktopGoogleAuth
{
public:
    DesktopGoogleAuth(GoogleSignInSettings settings, std::shared_ptr<UrlOpener> opener);

    // The Google ID token, or nothing; never throws.
    [[nodiscard]] QCoro::Task<std::optional<QString>> signIn() const;

    // The loopback listener's reading of what one connection sent so far.
    struct RequestHead
    {
        enum class State { Incomplete, TooLarge, Complete };
        State state = State::Incomplete;
        QByteArray method;
        QByteArray target;
    };
    // A browser's request head is a few hundred bytes; anything this big is not one.
    static constexpr qsizetype kMaxRequestHead = 16'384;
    [[nodiscard]] static RequestHead readRequestHead(const QByteArray &received);

    // The listener's answer to one request, and whether it ends the sign-in
    // (with the token when one fitting the nonce came).
    struct ListenerAnswer
    {
        QByteArray page;
        bool ends = false;
        std::optional<QString> token;
    };
    [[nodiscard]] static ListenerAnswer answerFor(const RequestHead &request, const QString &nonce,
                                                  const QUrl &portalOrigin);

    [[nodiscard]] static QUrl authorizationUrl(const GoogleSignInSettings &settings, const QString &nonce);
    // True when the token's payload carries exactly this nonce.
    [[nodiscard]] static bool tokenMatchesNonce(const QString &idToken, const QString &nonce);
    [[nodiscard]] static QString makeNonce();
    [[nodiscard]] static QByteArray successPage(const QUrl &portalOrigin);
    // Google puts the token in the address's fragment, which never reaches the
    // listener; this page reads it in the browser and sends it to /callback.
    [[nodiscard]] static QByteArray relayPage(const QUrl &portalOrigin);

private:
    GoogleSignInSettings m_settings;
    std::shared_ptr<UrlOpener> m_opener;
};
