/*
 * Runs one browser sign-in, from a loopback HTTP listener to an ID token. A sign-in starts the
 * listener, sends the browser to the authorization address with a fresh nonce, and suspends until
 * the listener signals its end. The token comes back in the address's fragment, so a request to
 * "/" gets a relay page whose script repeats it as a query to "/callback". Each request is
 * collected until its head is complete, then answered, and the nonce check decides whether a token
 * is kept. The listener must have its port before the address is built, and its nonce before the
 * browser opens.
 */
#include "desktop_google_auth.h"

#include <QCoroSignal>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

const QString kLogoPath = QStringLiteral("/wp-content/uploads/2025/08/logo.png");

using Answer = DesktopGoogleAuth::ListenerAnswer;

// An empty page still goes out as 200, with a length of 0 and no content type; that is the reply
// to a path or method the listener does not serve. The length counts bytes, which holds because
// the page is already UTF-8.
QByteArray response(const Answer &answer)
{
    QByteArray head = "HTTP/1.1 200 OK\r\n"
                      "Connection: close\r\n"
                      "Cache-Control: no-store\r\n"
                      // The pages carry the ID token in their own address.
                      "Referrer-Policy: no-referrer\r\n"
                      "Content-Length: "
                      + QByteArray::number(answer.page.size()) + "\r\n";
    if (!answer.page.isEmpty())
        head += "Content-Type: text/html; charset=utf-8\r\n";
    return head + "\r\n" + answer.page;
}

// Receives the browser's redirect for one sign-in, then is closed. The first
// request that ends the sign-in decides its result; later ones are still
// answered but change nothing.
class SignInListener : public QObject
{
    Q_OBJECT

public:
    explicit SignInListener(const GoogleSignInSettings &settings)
        : m_portalOrigin(settings.portalOrigin)
        , m_headLimit(settings.headLimit)
        , m_maxConnections(settings.maxConnections)
    {
        // Both servers share the same handlers, so the rest of the class need not know which
        // loopback address a connection used. A failed accept on either one ends the sign-in
        // without a token.
        for (QTcpServer *server : {&m_server, &m_server6}) {
            connect(server, &QTcpServer::newConnection, this, [this, server] { onNewConnection(*server); });
            connect(server, &QTcpServer::acceptError, this, [this] { finish(std::nullopt); });
        }
        m_timeLimit.setSingleShot(true);
        connect(&m_timeLimit, &QTimer::timeout, this, [this] { finish(std::nullopt); });
    }

    // The sockets are children, which the QObject base deletes only after this class's members are
    // gone, so they are cut off here while those members still exist.
    ~SignInListener() override { close(); }

    // The redirect names "localhost", which a browser may reach over either
    // loopback address: both are ours, or another program listening on the
    // other one would receive the token. A machine without IPv6 has only one.
    [[nodiscard]] bool listen(quint16 port)
    {
        if (!m_server.listen(QHostAddress::LocalHost, port))
            return false;
        // Binds the port the first server really got, not the one asked for: with port 0 the first
        // may get 50123, and the second must then take 50123 too.
        if (m_server6.listen(QHostAddress::LocalHostIPv6, m_server.serverPort()))
            return true;
        // Only a missing IPv6 is tolerated. Any other error, such as the port being taken on that
        // side, fails the whole call.
        const auto error = m_server6.serverError();
        return error == QAbstractSocket::UnsupportedSocketOperationError
            || error == QAbstractSocket::SocketAddressNotAvailableError;
    }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    void expectNonce(const QString &nonce) { m_nonce = nonce; }
    void startTimeLimit(std::chrono::milliseconds limit) { m_timeLimit.start(limit); }
    [[nodiscard]] bool isDone() const { return m_done; }
    [[nodiscard]] const std::optional<QString> &token() const { return m_token; }

    // Drops every connection still open: a browser tab left waiting must not
    // keep the port.
    void close()
    {
        m_timeLimit.stop();
        m_server.close();
        m_server6.close();
        const auto sockets = findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly);
        for (QTcpSocket *socket : sockets) {
            // Cut the signals to this listener first, so that nothing abort() sets off can reach
            // onReadyRead() or finish().
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
    }

signals:
    void finished();

private:
    void onNewConnection(QTcpServer &server)
    {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            // The new socket still belongs to the server here and is not counted: with a limit of
            // 16 and 16 open, this one is refused.
            if (openConnections() >= m_maxConnections) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            socket->setParent(this);
            // Outlives a single readyRead, because a request head may arrive in several pieces.
            auto head = std::make_shared<QByteArray>();
            // Started once: bytes that keep coming do not move it.
            auto *deadline = new QTimer(socket);
            deadline->setSingleShot(true);
            connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
            deadline->start(m_headLimit);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, head, deadline] {
                // Stopped once the answer is on its way, so that a slow reader is not cut off in
                // the middle of the page.
                if (onReadyRead(socket, *head))
                    deadline->stop();
            });
            // An aborted socket reports no disconnection; both end its life.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // An error can be reported while the socket is still in use; only one that has left it
            // unconnected ends its life here.
            connect(socket, &QTcpSocket::errorOccurred, socket, [socket] {
                if (socket->state() == QAbstractSocket::UnconnectedState)
                    socket->deleteLater();
            });
        }
    }

    // Counts by state rather than by number of children, since an aborted socket stays a child
    // until its deferred deletion runs.
    [[nodiscard]] int openConnections() const
    {
        int open = 0;
        for (const QTcpSocket *socket : findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly))
            open += socket->state() != QAbstractSocket::UnconnectedState ? 1 : 0;
        return open;
    }

    // True once the head is complete and answered.
    bool onReadyRead(QTcpSocket *socket, QByteArray &head)
    {
        head += socket->readAll();
        // Read anew from the whole buffer each time, because the blank line ending the head may be
        // split between two reads.
        const auto request = DesktopGoogleAuth::readRequestHead(head);
        if (request.state == DesktopGoogleAuth::RequestHead::State::TooLarge) {
            socket->abort();
            return false;
        }
        if (request.state == DesktopGoogleAuth::RequestHead::State::Incomplete)
            return false;
        // One request per connection: whatever follows the head is ignored.
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        const Answer answer = DesktopGoogleAuth::answerFor(request, m_nonce, m_portalOrigin);
        // The relay page does not end the sign-in, so the listener stays open for the "/callback"
        // request that follows on another connection.
        if (answer.ends) {
            // Completing after the page is out: closing the listener drops
            // whatever is still unsent.
            connect(socket, &QTcpSocket::disconnected, this, [this, token = answer.token] { finish(token); });
        }
        socket->write(response(answer));
        socket->flush();
        // Closes only after the written bytes have gone out; the disconnected signal that follows
        // is what completes an ending answer.
        socket->disconnectFromHost();
        return true;
    }

    // The first call wins: a time limit that expires after a token has come changes nothing. The
    // result is stored before the signal, because the waiting coroutine resumes inside the emit
    // and reads it there.
    void finish(std::optional<QString> token)
    {
        if (m_done)
            return;
        m_done = true;
        m_token = std::move(token);
        m_timeLimit.stop();
        emit finished();
    }

    QTcpServer m_server;
    QTcpServer m_server6;
    QTimer m_timeLimit;
    QUrl m_portalOrigin;
    std::chrono::milliseconds m_headLimit;
    int m_maxConnections;
    QString m_nonce;
    bool m_done = false;
    std::optional<QString> m_token;
};

// The waiting coroutine resumes inside the listener's own event, so the
// listener is closed at once but deleted only after that event.
struct ListenerCloser
{
    void operator()(SignInListener *listener) const
    {
        listener->close();
        listener->deleteLater();
    }
};

// A free function taking its arguments by value: they live in the coroutine's frame, so a sign-in
// under way does not depend on the DesktopGoogleAuth object that started it.
QCoro::Task<std::optional<QString>> runSignIn(GoogleSignInSettings settings, std::shared_ptr<UrlOpener> opener)
{
    try {
        // The deleter runs on every way out, exceptions included, so the port is released whatever
        // happens below.
        const std::unique_ptr<SignInListener, ListenerCloser> listener(new SignInListener(settings));
        if (!listener->listen(settings.port))
            co_return std::nullopt;
        // Port 0 asks for any free port; Google must redirect to the real one.
        settings.port = listener->port();
        const QString nonce = DesktopGoogleAuth::makeNonce();
        listener->expectNonce(nonce);
        const QUrl address = DesktopGoogleAuth::authorizationUrl(settings, nonce);
        if (!opener || !opener->canOpen(address) || !opener->open(address))
            co_return std::nullopt;
        listener->startTimeLimit(settings.timeLimit);
        // If the sign-in has already ended, finished() has been emitted and waiting for it now
        // would never resume.
        if (!listener->isDone())
            co_await qCoro(listener.get(), &SignInListener::finished);
        listener->close();
        co_return listener->token();
    } catch (...) {
        // The caller only learns that there is no token.
    }
    co_return std::nullopt;
}

// Encodes one name or value for a form-style query: "email profile openid" becomes
// "email+profile+openid", while a real "+" has already become "%2B" and cannot be mistaken for a
// blank.
QByteArray queryComponent(const QString &value)
{
    // Percent-encoding leaves only unreserved characters bare, so every "%20"
    // is an encoded blank.
    return QUrl::toPercentEncoding(value).replace("%20", "+");
}

// Every text a user may read is in the markup; the relay page's script only
// chooses which of its two blocks shows.
const QString kPageTemplate = QStringLiteral(
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"referrer\" content=\"no-referrer\">\n"
    "<title>Halvane</title>\n"
    "<style>\n"
    "body { margin: 0; min-height: 100vh; display: flex; flex-direction: column; align-items: center;\n"
    "       justify-content: center; text-align: center; background: #121212; color: #FFFFFF;\n"
    "       font-family: sans-serif; }\n"
    "img { width: 200px; margin-bottom: 24px; }\n"
    "h1 { margin: 0 0 12px; font-size: 24px; }\n"
    "p { margin: 0; color: #AAAAAA; }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<img src=\"%1\" alt=\"Logo\" referrerpolicy=\"no-referrer\">\n"
    "%2"
    "<script>\n%3</script>\n"
    "</body>\n"
    "</html>\n");

// The texts go into the markup unescaped, so callers must pass fixed text or escape it first.
QString block(const QString &id, const QString &headingColor, const QString &heading, const QString &message,
              bool hidden = false)
{
    return QStringLiteral("<div id=\"%1\"%2>\n<h1 style=\"color: %3\">%4</h1>\n<p>%5</p>\n</div>\n")
        .arg(id, hidden ? QStringLiteral(" hidden") : QString(), headingColor, heading, message);
}

// Only the logo address is escaped here; blocks and script are inserted as given and must already
// be valid. Trailing slashes are cut from the origin because kLogoPath starts with one.
QByteArray page(const QUrl &portalOrigin, const QString &blocks, const QString &script)
{
    // StripTrailingSlash keeps a lone "/" path, which would double the slash.
    QString origin = portalOrigin.toString(QUrl::FullyEncoded);
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    // One multi-argument arg(): a "%" inside the logo address stays as it is.
    return kPageTemplate.arg((origin + kLogoPath).toHtmlEscaped(), blocks, script).toUtf8();
}

} // namespace

DesktopGoogleAuth::DesktopGoogleAuth(GoogleSignInSettings settings, std::shared_ptr<UrlOpener> opener)
    : m_settings(std::move(settings))
    , m_opener(std::move(opener))
{
}

// Each call has its own listener and nonce. With a fixed port two calls cannot overlap: the second
// finds the port taken and yields nothing.
QCoro::Task<std::optional<QString>> DesktopGoogleAuth::signIn() const
{
    return runSignIn(m_settings, m_opener);
}

// Expects everything received so far, not just the latest piece. The limit covers the head with
// its closing blank line, so 16,380 bytes plus those 4 still pass. It is tested before
// completeness, so a head that never ends is stopped as well.
DesktopGoogleAuth::RequestHead DesktopGoogleAuth::readRequestHead(const QByteArray &received)
{
    const qsizetype end = received.indexOf("\r\n\r\n");
    const qsizetype headSize = end < 0 ? received.size() : end + 4;
    if (headSize > kMaxRequestHead)
        return {RequestHead::State::TooLarge, {}, {}};
    if (end < 0)
        return {};
    // "GET /callback HTTP/1.1" gives the method "GET" and the target "/callback". Missing parts
    // come back empty, so a malformed line simply matches no method.
    const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
    return {RequestHead::State::Complete, requestLine.value(0), requestLine.value(1)};
}

// Depends on nothing but its arguments. A token is handed back only if it fits the nonce; "/"
// without such a token gets the relay page and leaves the sign-in open. Side requests, such as one
// for "/favicon.ico", get the empty answer and do not end it either.
DesktopGoogleAuth::ListenerAnswer DesktopGoogleAuth::answerFor(const RequestHead &request, const QString &nonce,
                                                               const QUrl &portalOrigin)
{
    if (request.method != "GET")
        return {};
    const QUrl url(QString::fromUtf8(request.target));
    const QString path = url.path();
    const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("id_token"), QUrl::FullyDecoded);
    const bool tokenFits = !token.isEmpty() && tokenMatchesNonce(token, nonce);
    const std::optional<QString> accepted = tokenFits ? std::optional(token) : std::nullopt;
    if (path.isEmpty() || path == QLatin1String("/")) {
        if (tokenFits)
            return {successPage(portalOrigin), true, accepted};
        return {relayPage(portalOrigin), false, std::nullopt};
    }
    if (path == QLatin1String("/callback"))
        return {successPage(portalOrigin), true, accepted};
    return {};
}

// The settings must already hold the port really bound, as it is written into the redirect
// address; a 0 would be sent as it stands.
QUrl DesktopGoogleAuth::authorizationUrl(const GoogleSignInSettings &settings, const QString &nonce)
{
    const std::pair<QString, QString> parameters[] = {
        {QStringLiteral("client_id"), settings.clientId},
        {QStringLiteral("redirect_uri"), QStringLiteral("http://localhost:%1").arg(settings.port)},
        {QStringLiteral("response_type"), QStringLiteral("id_token")},
        {QStringLiteral("scope"), QStringLiteral("email profile openid")},
        {QStringLiteral("nonce"), nonce},
        {QStringLiteral("prompt"), QStringLiteral("select_account")},
    };
    QByteArray query;
    for (const auto &[name, value] : parameters) {
        if (!query.isEmpty())
            query += '&';
        query += queryComponent(name) + '=' + queryComponent(value);
    }
    QUrl url = settings.authEndpoint;
    // Replaces any query the endpoint already had. The text is pure ASCII after encoding, so
    // Latin-1 loses nothing.
    url.setQuery(QString::fromLatin1(query));
    return url;
}

// An ID token is three parts joined by dots, with the claims as base64url JSON in the middle one.
// Whatever cannot be split, decoded or parsed counts as no match.
bool DesktopGoogleAuth::tokenMatchesNonce(const QString &idToken, const QString &nonce)
{
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    // Without the abort flag, invalid characters would be skipped and a damaged payload might
    // still decode to something.
    const auto payload = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!payload)
        return false;
    QJsonParseError error{};
    const QJsonDocument claims = QJsonDocument::fromJson(*payload, &error);
    if (error.error != QJsonParseError::NoError || !claims.isObject())
        return false;
    const QJsonValue value = claims.object().value(QLatin1String("nonce"));
    // The type test matters: a missing or numeric claim turns into an empty string, which would
    // equal an empty nonce.
    return value.isString() && value.toString() == nonce;
}

// Draws 64 bits from the operating system's generator rather than a seeded one, written as up to
// 20 decimal digits.
QString DesktopGoogleAuth::makeNonce()
{
    return QString::number(QRandomGenerator::system()->generate64());
}

// The script tries to close the tab after two seconds. Browsers may refuse that for a tab no
// script opened, so the text also asks the user to do it.
QByteArray DesktopGoogleAuth::successPage(const QUrl &portalOrigin)
{
    return page(portalOrigin,
                block(QStringLiteral("done"), QStringLiteral("#22C55E"), QStringLiteral("Sign-in successful!"),
                      QStringLiteral("You can close this tab and return to Halvane.")),
                QStringLiteral("setTimeout(function(){window.close();},2000);\n"));
}

// The script drops the leading "#" and reads the rest as a query: "#id_token=abc" leads to
// "/callback?id_token=abc". Using replace() keeps the relay address, token included, out of the
// tab's history. Without a token it only swaps the two blocks and sends nothing, so the sign-in
// stays open.
QByteArray DesktopGoogleAuth::relayPage(const QUrl &portalOrigin)
{
    return page(portalOrigin,
                block(QStringLiteral("waiting"), QStringLiteral("#FFFFFF"), QStringLiteral("Completing sign-in..."),
                      QStringLiteral("Please wait..."))
                    + block(QStringLiteral("failed"), QStringLiteral("#FFFFFF"), QStringLiteral("Sign-in failed"),
                            QStringLiteral("No token received. Please try again."), true),
                QStringLiteral("var token = new URLSearchParams(location.hash.substring(1)).get('id_token');\n"
                               "if (token) {\n"
                               "    location.replace('/callback?id_token=' + encodeURIComponent(token));\n"
                               "} else {\n"
                               "    document.getElementById('waiting').hidden = true;\n"
                               "    document.getElementById('failed').hidden = false;\n"
                               "}\n"));
}

#include "desktop_google_auth.moc"
