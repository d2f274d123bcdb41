// Desktop Google sign-in: the address handed to the browser, the nonce check,
// and the loopback listener driven by real HTTP requests.

#include "desktop_google_auth.h"
#include "loopback.h"
#include "task_runner.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;

namespace {

const QUrl kEndpoint(QStringLiteral("https://accounts.example/o/oauth2/v2/auth"));
const QUrl kPortal(QStringLiteral("https://portal.example/"));


bool hasIpv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

bool portIsFree(quint16 port)
{
    QTcpServer probe;
    QTcpServer probe6;
    return probe.listen(QHostAddress::LocalHost, port)
        && (!hasIpv6Loopback() || probe6.listen(QHostAddress::LocalHostIPv6, port));
}

// The words a reader sees in each block of a page, and whether the block
// starts hidden; scripts and styles are not text.
struct Block
{
    QString text;
    bool hidden = false;
    bool operator==(const Block &) const = default;
};

QMap<QString, Block> readableBlocks(const QByteArray &html)
{
    QMap<QString, Block> blocks;
    static const QRegularExpression div(QStringLiteral(R"re(<div id="(\w+)"( hidden)?>(.*?)</div>)re"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    auto matches = div.globalMatch(QString::fromUtf8(html));
    while (matches.hasNext()) {
        const auto match = matches.next();
        QString text = match.captured(3);
        blocks.insert(match.captured(1), {text.replace(tag, QStringLiteral(" ")).simplified(), match.hasCaptured(2)});
    }
    return blocks;
}

QString nonceOf(const QUrl &address)
{
    return QUrlQuery(address).queryItemValue(QStringLiteral("nonce"));
}

// Stands in for the system browser: records what it is asked, and lets the
// test act as the browser once the address is opened.
class RecordingUrlOpener final : public UrlOpener
{
public:
    [[nodiscard]] bool canOpen(const QUrl &url) const override
    {
        asked.append(url);
        return allowed;
    }

    bool open(const QUrl &url) override
    {
        opened.append(url);
        if (opens && onOpen)
            onOpen(url);
        return opens;
    }

    bool allowed = true;
    bool opens = true;
    std::function<void(const QUrl &)> onOpen;
    mutable QList<QUrl> asked;
    QList<QUrl> opened;
};

struct Page
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentType;
    QByteArray connection;
    QByteArray contentLength;
    QByteArray referrerPolicy;
    QByteArray body;
};

// Fetches addresses on the listener one after another, as a browser tab would.
class Browser
{
public:
    explicit Browser(quint16 port) : m_port(port) {}

    void visit(const QStringList &targets)
    {
        m_queue = targets;
        fetchNext();
    }

    QList<Page> pages;

private:
    void fetchNext()
    {
        if (m_queue.isEmpty())
            return;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(m_queue.takeFirst()));
        QNetworkReply *reply = m_network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            Page page;
            page.error = reply->error();
            page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            page.contentType = reply->rawHeader("Content-Type");
            page.connection = reply->rawHeader("Connection");
            page.contentLength = reply->rawHeader("Content-Length");
            page.referrerPolicy = reply->rawHeader("Referrer-Policy");
            page.body = reply->readAll();
            pages.append(page);
            reply->deleteLater();
            fetchNext();
        });
    }

    QNetworkAccessManager m_network;
    quint16 m_port;
    QStringList m_queue;
};

// A raw connection, for requests a browser would not send the way we need.
class RawClient
{
public:
    RawClient()
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
    }

    void send(quint16 port, const QByteArray &request)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.write(request);
    }

    // Connected and written before the event loop runs again, so the
    // listener finds the whole request waiting.
    bool sendNow(quint16 port, const QByteArray &request)
    {
        send(port, request);
        return socket.waitForConnected(5000) && socket.waitForBytesWritten(5000);
    }

    [[nodiscard]] bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }

    QTcpSocket socket;
    QByteArray received;
};

QByteArray getRequest(const QString &target)
{
    return "GET " + target.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
}

struct SignInFixture
{
    explicit SignInFixture(std::chrono::milliseconds timeLimit = 30s)
    {
        settings.clientId = QStringLiteral("client-1.apps.example");
        settings.authEndpoint = kEndpoint;
        settings.portalOrigin = kPortal;
        settings.port = port;
        settings.timeLimit = timeLimit;
    }

    [[nodiscard]] DesktopGoogleAuth auth() const { return {settings, opener}; }

    // A sign-in that should end by itself is given far less than its time
    // limit: one that hangs on to the end shows up as unfinished.
    [[nodiscard]] Outcome<std::optional<QString>> run() const { return runTask(auth().signIn(), 5s); }

    quint16 port = freeLoopbackPort();
    GoogleSignInSettings settings;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
};

} // namespace

class TestDesktopGoogleAuth : public QObject
{
    Q_OBJECT

private slots:
    void authorizationAddress_data();
    void authorizationAddress();
    void noncesAreRandomDigits();
    void nonceCheck_data();
    void nonceCheck();
    void pagesShowThePortalLogo_data();
    void pagesShowThePortalLogo();
    void pagesSayWhatHappens();
    void browserFlow_data();
    void browserFlow();
    void concurrentCallbacksAreAllAnswered();
    void oversizedRequestIsDropped();
    void takenPortEndsAtOnce_data();
    void takenPortEndsAtOnce();
    void bothLoopbackAddressesAreServed();
    void silentAndSurplusConnectionsAreClosed();
    void tricklingConnectionIsClosedAtItsDeadline();
    void refusedAddress_data();
    void refusedAddress();
    void timeLimitDropsOpenConnections();
};

// Each row: the client id and port, and the query the browser is sent to.
void TestDesktopGoogleAuth::authorizationAddress_data()
{
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("production port") << "123-abc.apps.googleusercontent.com" << 8420
                                     << QByteArray("client_id=123-abc.apps.googleusercontent.com"
                                                   "&redirect_uri=http%3A%2F%2Flocalhost%3A8420"
                                                   "&response_type=id_token&scope=email+profile+openid"
                                                   "&nonce=42&prompt=select_account");
    QTest::newRow("reserved characters in the id") << "a b+c&d=e/f" << 5555
                                                   << QByteArray("client_id=a+b%2Bc%26d%3De%2Ff"
                                                                 "&redirect_uri=http%3A%2F%2Flocalhost%3A5555"
                                                                 "&response_type=id_token&scope=email+profile+openid"
                                                                 "&nonce=42&prompt=select_account");
}

void TestDesktopGoogleAuth::authorizationAddress()
{
    QFETCH(QString, clientId);
    QFETCH(int, port);
    QFETCH(QByteArray, query);
    GoogleSignInSettings settings;
    settings.clientId = clientId;
    settings.authEndpoint = kEndpoint;
    settings.port = static_cast<quint16>(port);

    const QUrl address = DesktopGoogleAuth::authorizationUrl(settings, QStringLiteral("42"));
    QCOMPARE(address.query(QUrl::FullyEncoded).toLatin1(), query);
    QCOMPARE(address.adjusted(QUrl::RemoveQuery), kEndpoint);
    QCOMPARE(address.toEncoded(), kEndpoint.toEncoded() + '?' + query);
}

void TestDesktopGoogleAuth::noncesAreRandomDigits()
{
    const QString first = DesktopGoogleAuth::makeNonce();
    const QString second = DesktopGoogleAuth::makeNonce();
    for (const QString &nonce : {first, second}) {
        QVERIFY(!nonce.isEmpty());
        QVERIFY2(std::all_of(nonce.cbegin(), nonce.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }),
                 qPrintable(nonce));
    }
    QVERIFY(first != second);
}

void TestDesktopGoogleAuth::nonceCheck_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("matches");
    const QByteArray header = base64Url(R"({"alg":"RS256"})");
    // 28 bytes, so its base64 form ends in padding.
    const QByteArray payload = R"({"sub":"12","nonce":"98765"})";
    // Its base64 form holds both "+" and "/".
    const QByteArray symbols = R"({"nonce":"98765","x":"???>>>"})";
    auto withPayload = [&](const QByteArray &encoded) { return QString::fromLatin1(header + '.' + encoded + ".sig"); };
    QTest::newRow("right nonce") << idTokenFor("98765") << true;
    QTest::newRow("wrong nonce") << idTokenFor("98766") << false;
    QTest::newRow("nonce as a number") << jwt(R"({"nonce":98765})") << false;
    QTest::newRow("no nonce") << jwt(R"({"sub":"1"})") << false;
    QTest::newRow("payload not an object") << jwt(R"(["98765"])") << false;
    QTest::newRow("payload not JSON") << jwt("nonce=98765") << false;
    QTest::newRow("payload nested 100,000 deep")
        << jwt(R"({"nonce":"98765","x":)" + QByteArray("[").repeated(100'000) + QByteArray("]").repeated(100'000) + "}")
        << false;
    QTest::newRow("not a JWT") << "98765" << false;
    QTest::newRow("two parts") << QString::fromLatin1(header + '.' + base64Url(payload)) << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("bad base64") << withPayload("e30*!") << false;
    QTest::newRow("padding absent") << withPayload(base64Url(payload)) << true;
    QTest::newRow("padding present") << withPayload(payload.toBase64(QByteArray::Base64UrlEncoding)) << true;
    QTest::newRow("url alphabet") << withPayload(base64Url(symbols)) << true;
    QTest::newRow("standard alphabet") << withPayload(symbols.toBase64()) << false;
}

void TestDesktopGoogleAuth::nonceCheck()
{
    QFETCH(QString, token);
    QFETCH(bool, matches);
    QCOMPARE(DesktopGoogleAuth::tokenMatchesNonce(token, QStringLiteral("98765")), matches);
}

// Each row: the portal's origin and the logo address the pages carry.
void TestDesktopGoogleAuth::pagesShowThePortalLogo_data()
{
    QTest::addColumn<QUrl>("origin");
    QTest::addColumn<QByteArray>("logo");
    QTest::newRow("trailing slash") << QUrl("https://portal.example/")
                                    << QByteArray("https://portal.example/wp-content/uploads/2025/08/logo.png");
    QTest::newRow("bare origin") << QUrl("http://127.0.0.1:8080")
                                 << QByteArray("http://127.0.0.1:8080/wp-content/uploads/2025/08/logo.png");
    QTest::newRow("site under a path, escaped")
        << QUrl("https://portal.example/a&b/")
        << QByteArray("https://portal.example/a&amp;b/wp-content/uploads/2025/08/logo.png");
}

void TestDesktopGoogleAuth::pagesShowThePortalLogo()
{
    QFETCH(QUrl, origin);
    QFETCH(QByteArray, logo);
    const QByteArray image = "<img src=\"" + logo + "\"";
    const QByteArray success = DesktopGoogleAuth::successPage(origin);
    const QByteArray relay = DesktopGoogleAuth::relayPage(origin);
    for (const QByteArray &page : {success, relay}) {
        QVERIFY2(page.contains(image), page.constData());
        // The token is in the page's own address: the logo request must not carry it.
        QVERIFY(page.contains(R"(<meta name="referrer" content="no-referrer">)"));
    }
}

// What a user reads on each page: the success page says so at once; the
// relay page asks to wait and holds the failure for a redirect without a token.
void TestDesktopGoogleAuth::pagesSayWhatHappens()
{
    const QByteArray success = DesktopGoogleAuth::successPage(kPortal);
    const QByteArray relay = DesktopGoogleAuth::relayPage(kPortal);
    QCOMPARE(readableBlocks(success),
             (QMap<QString, Block>{{"done", {"Sign-in successful! You can close this tab and return to Halvane."}}}));
    QCOMPARE(readableBlocks(relay),
             (QMap<QString, Block>{{"waiting", {"Completing sign-in... Please wait..."}},
                                   {"failed", {"Sign-in failed No token received. Please try again.", true}}}));
}

// Each row: what the browser asks for in turn ({good} is a token with the
// opened address's nonce, {wrong} one with another), the page each gets,
// and whether the sign-in ends with the good token.
void TestDesktopGoogleAuth::browserFlow_data()
{
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("relay, icon, callback") << QStringList{"/", "/favicon.ico", "/callback?id_token={good}"}
                                           << QStringList{"relay", "empty", "success"} << true;
    QTest::newRow("token straight to the root") << QStringList{"/?id_token={good}"} << QStringList{"success"} << true;
    QTest::newRow("root with a wrong token waits for the callback")
        << QStringList{"/?id_token={wrong}", "/?id_token=", "/callback?authuser=0&id_token={good}&prompt=none"}
        << QStringList{"relay", "relay", "success"} << true;
    QTest::newRow("callback with a wrong nonce") << QStringList{"/callback?id_token={wrong}"}
                                                 << QStringList{"success"} << false;
    QTest::newRow("callback without a token") << QStringList{"/favicon.ico", "/callback"}
                                              << QStringList{"empty", "success"} << false;
    QTest::newRow("callback with a malformed token") << QStringList{"/callback?id_token=abc.%25%25.def"}
                                                     << QStringList{"success"} << false;
}

void TestDesktopGoogleAuth::browserFlow()
{
    QFETCH(QStringList, targets);
    QFETCH(QStringList, pages);
    QFETCH(bool, signedIn);
    SignInFixture f;
    Browser browser(f.port);
    QString good;
    f.opener->onOpen = [&](const QUrl &address) {
        good = idTokenFor(nonceOf(address));
        const QString wrong = idTokenFor(nonceOf(address) + '0');
        browser.visit(targets.replaceInStrings("{good}", good).replaceInStrings("{wrong}", wrong));
    };

    const auto outcome = f.run();
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, signedIn ? std::optional(good) : std::nullopt);
    QCOMPARE(f.opener->opened.size(), 1);
    QCOMPARE(f.opener->asked, f.opener->opened);
    QCOMPARE(nonceOf(f.opener->opened.front()).isEmpty(), false);
    QVERIFY2(f.opener->opened.front().toEncoded().contains(
                 "redirect_uri=http%3A%2F%2Flocalhost%3A" + QByteArray::number(f.port) + '&'),
             f.opener->opened.front().toEncoded().constData());

    QTRY_COMPARE(browser.pages.size(), pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const Page &page = browser.pages[i];
        const QByteArray kind = pages[i].toLatin1();
        QCOMPARE(page.error, QNetworkReply::NoError);
        QCOMPARE(page.status, 200);
        QCOMPARE(page.connection, QByteArray("close"));
        QCOMPARE(page.contentLength, QByteArray::number(page.body.size()));
        QCOMPARE(page.referrerPolicy, QByteArray("no-referrer"));
        if (kind == "empty") {
            QVERIFY(page.body.isEmpty());
            continue;
        }
        QCOMPARE(page.contentType, QByteArray("text/html; charset=utf-8"));
        QVERIFY2(page.body.contains(kind == "relay" ? "Completing sign-in..." : "Sign-in successful!"),
                 kind.constData());
    }
    QVERIFY2(portIsFree(f.port), "the listener is closed once the sign-in ends");
}

// Two callbacks waiting together: the one handled first ends the sign-in, and
// the other is still answered before the listener closes. Which one the event
// dispatcher hands over first is its own choice, so either token may win.
void TestDesktopGoogleAuth::concurrentCallbacksAreAllAnswered()
{
    SignInFixture f;
    RawClient first;
    RawClient second;
    QStringList tokens;
    f.opener->onOpen = [&](const QUrl &address) {
        tokens = {idTokenFor(nonceOf(address), QStringLiteral("first")),
                  idTokenFor(nonceOf(address), QStringLiteral("second"))};
        QVERIFY(first.sendNow(f.port, getRequest("/callback?id_token=" + tokens[0])));
        QVERIFY(second.sendNow(f.port, getRequest("/callback?id_token=" + tokens[1])));
    };

    const auto outcome = f.run();
    QVERIFY(outcome.ok());
    QVERIFY(outcome.value->has_value());
    QVERIFY2(tokens.contains(**outcome.value), qPrintable(**outcome.value));
    QTRY_VERIFY(first.closed() && second.closed());
    for (const RawClient *client : {&first, &second}) {
        QVERIFY(client->received.startsWith("HTTP/1.1 200"));
        QVERIFY(client->received.contains("Sign-in successful!"));
    }
}

void TestDesktopGoogleAuth::oversizedRequestIsDropped()
{
    SignInFixture f;
    Browser browser(f.port);
    QString good;
    RawClient oversized; // last: its socket may still report the drop while it goes
    f.opener->onOpen = [&](const QUrl &address) {
        good = idTokenFor(nonceOf(address));
        const QByteArray request = "GET /callback?id_token=" + good.toLatin1() + " HTTP/1.1\r\nHost: localhost\r\n"
                                   + "X-Padding: " + QByteArray(16'384, 'a') + "\r\n\r\n";
        oversized.send(f.port, request);
        // Only once the big request is dropped does the real callback follow.
        QObject::connect(&oversized.socket, &QTcpSocket::disconnected, &oversized.socket,
                         [&] { browser.visit({"/callback?id_token=" + good}); });
    };

    const auto outcome = f.run();
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, good);
    QVERIFY2(oversized.received.isEmpty(), oversized.received.constData());
}

// A port taken on either loopback address is taken: the browser may reach
// "localhost" over either, and the other program would get the token.
void TestDesktopGoogleAuth::takenPortEndsAtOnce_data()
{
    QTest::addColumn<bool>("ipv6");
    QTest::newRow("127.0.0.1") << false;
    if (hasIpv6Loopback())
        QTest::newRow("::1") << true;
}

void TestDesktopGoogleAuth::takenPortEndsAtOnce()
{
    QFETCH(bool, ipv6);
    SignInFixture f;
    QTcpServer taken;
    QVERIFY(taken.listen(ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost, f.port));

    const auto outcome = f.run();
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, std::nullopt);
    QVERIFY(f.opener->asked.isEmpty());
    QVERIFY(f.opener->opened.isEmpty());
}

void TestDesktopGoogleAuth::bothLoopbackAddressesAreServed()
{
    if (!hasIpv6Loopback())
        QSKIP("this machine has no IPv6 loopback");
    SignInFixture f;
    RawClient overIpv6;
    QString good;
    f.opener->onOpen = [&](const QUrl &address) {
        good = idTokenFor(nonceOf(address));
        overIpv6.socket.connectToHost(QHostAddress::LocalHostIPv6, f.port);
        overIpv6.socket.write(getRequest("/callback?id_token=" + good));
    };

    const auto outcome = f.run();
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, good);
    QTRY_VERIFY(overIpv6.closed());
    QVERIFY(overIpv6.received.contains("Sign-in successful!"));
    QVERIFY(portIsFree(f.port));
}

// Connections beyond the cap are dropped at once and silent ones at the
// deadline of their request head, while the sign-in goes on waiting for the
// real redirect.
void TestDesktopGoogleAuth::silentAndSurplusConnectionsAreClosed()
{
    SignInFixture f;
    f.settings.maxConnections = 2;
    f.settings.headLimit = 1s;
    RawClient silent[2];
    RawClient surplus;
    Browser browser(f.port);
    QString good;
    bool surplusDroppedFirst = false;
    f.opener->onOpen = [&](const QUrl &address) {
        good = idTokenFor(nonceOf(address));
        for (RawClient &client : silent)
            client.send(f.port, {});
        QVERIFY(silent[0].socket.waitForConnected(5000) && silent[1].socket.waitForConnected(5000));
        surplus.send(f.port, {});
        QObject::connect(&surplus.socket, &QTcpSocket::disconnected, &surplus.socket,
                         [&] { surplusDroppedFirst = !silent[0].closed() && !silent[1].closed(); });
        // The redirect comes once the silent ones are gone.
        QObject::connect(&silent[1].socket, &QTcpSocket::disconnected, &silent[1].socket,
                         [&] { browser.visit({"/callback?id_token=" + good}); });
    };

    const auto outcome = f.run();
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, good);
    QVERIFY(surplusDroppedFirst);
    for (const RawClient *client : {&silent[0], &silent[1], &surplus})
        QVERIFY(client->received.isEmpty());
}

// A local program that holds the only slot by sending one byte of its head
// at a time, each long before the last would have gone quiet, still loses
// the slot when its head's deadline passes; the browser's redirect then gets in.
void TestDesktopGoogleAuth::tricklingConnectionIsClosedAtItsDeadline()
{
    SignInFixture f;
    f.settings.maxConnections = 1;
    f.settings.headLimit = 400ms;
    RawClient trickling;
    QTimer drip;
    const QByteArray slowHead = getRequest(QStringLiteral("/favicon.ico"));
    qsizetype sent = 0;
    QObject::connect(&drip, &QTimer::timeout, &trickling.socket, [&] {
        if (sent < slowHead.size())
            trickling.socket.write(slowHead.mid(sent++, 1));
    });
    Browser browser(f.port);
    QString good;
    f.opener->onOpen = [&](const QUrl &address) {
        good = idTokenFor(nonceOf(address));
        QVERIFY(trickling.sendNow(f.port, slowHead.left(1)));
        sent = 1;
        drip.start(40ms);
        QObject::connect(&trickling.socket, &QTcpSocket::disconnected, &trickling.socket,
                         [&] { browser.visit({"/callback?id_token=" + good}); });
    };

    const auto outcome = f.run();
    drip.stop();
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, good);
    QVERIFY2(sent < slowHead.size(), "the head was still coming in when the slot was taken back");
    QVERIFY(trickling.received.isEmpty());
}

void TestDesktopGoogleAuth::refusedAddress_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<qsizetype>("opened");
    QTest::newRow("not a browser address") << false << qsizetype(0);
    QTest::newRow("browser does not start") << true << qsizetype(1);
}

void TestDesktopGoogleAuth::refusedAddress()
{
    QFETCH(bool, allowed);
    QFETCH(qsizetype, opened);
    SignInFixture f;
    f.opener->allowed = allowed;
    f.opener->opens = false;

    const auto outcome = f.run();
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, std::nullopt);
    QCOMPARE(f.opener->asked.size(), 1);
    QCOMPARE(f.opener->opened.size(), opened);
    QVERIFY(portIsFree(f.port));
}

void TestDesktopGoogleAuth::timeLimitDropsOpenConnections()
{
    SignInFixture f(300ms);
    RawClient stalled;
    f.opener->onOpen = [&](const QUrl &) { stalled.send(f.port, "GET /callback?id_token="); };

    const auto outcome = f.run();
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome.value, std::nullopt);
    QTRY_VERIFY(stalled.closed());
    QVERIFY(stalled.received.isEmpty());
    QVERIFY(portIsFree(f.port));
}

QTEST_GUILESS_MAIN(TestDesktopGoogleAuth)
#include "test_desktop_google_auth.moc"
