// The Clients tab against a started portal-sim with its demo store: search a
// client by typing, open the detail with their services, and add a client
// through the portal's own page that the add button opens in the browser.

#include "recording_url_opener.h"
#include "shell_fixture.h"
#include "sim_portal.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QQuickItem>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

const QString kHome = QStringLiteral("homeScreen");

struct ClientsSim
{
    ClientsSim()
    {
        if (!sim.start())
            return;
        client = sim.makeClient();
        context.emplace(client.environment, ShellSettings{}, opener);
    }
    ~ClientsSim()
    {
        shell.close();
        context.reset();
    }

    [[nodiscard]] QList<QQuickItem *> shown(const QString &name) const { return visibleItems(shell.screen(), name); }
    [[nodiscard]] QStringList rowNames() const
    {
        QStringList names;
        for (QQuickItem *row : shown(QStringLiteral("clientRow")))
            names.append(ShellWindow::findItemBelow(row, QStringLiteral("clientName"))->property("text").toString());
        names.sort();
        return names;
    }
    void type(const QString &text) const
    {
        for (const QChar ch : text)
            QTest::keyClick(shell.view(), ch.toLatin1());
    }

    SimPortal sim;
    SimPortal::Client client;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::optional<AppContext> context;
    ShellWindow shell;
};

// What a browser does with a page: fetch it (following redirects, keeping
// cookies) and answer the final status and body.
std::pair<int, QByteArray> browse(QNetworkAccessManager &browser, QNetworkRequest request,
                                  const QByteArray &form = {})
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = nullptr;
    if (form.isNull()) {
        reply = browser.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        reply = browser.post(request, form);
    }
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10'000))
        return {0, {}};
    reply->deleteLater();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

} // namespace

class TestClientsE2e : public QObject
{
    Q_OBJECT

private slots:
    void searchOpenAndAddThroughThePortal();
};

void TestClientsE2e::searchOpenAndAddThroughThePortal()
{
    ClientsSim s;
    QVERIFY2(s.context, qPrintable(s.sim.why()));
    QVERIFY(signIn(s.client).success);
    QVERIFY(s.shell.open());
    QVERIFY(s.shell.waitForScreen(kHome, 10'000));
    click(s.shell.view(), s.shell.findItem(QStringLiteral("tab1")));
    QTRY_VERIFY_WITH_TIMEOUT(s.shown(QStringLiteral("clientRow")).size() >= 5, 10'000);

    // Typing narrows the list to the one client.
    QTest::keyClick(s.shell.view(), Qt::Key_F, Qt::ControlModifier);
    s.type(QStringLiteral("kim"));
    QTRY_COMPARE_WITH_TIMEOUT(s.rowNames(), QStringList{QStringLiteral("Daniel Kim")}, 10'000);

    // The detail: the header and both services with their states.
    click(s.shell.view(), s.shown(QStringLiteral("clientRow")).front());
    QVERIFY(s.shell.waitForScreen(QStringLiteral("clientDetailScreen")));
    QTRY_COMPARE_WITH_TIMEOUT(s.shown(QStringLiteral("serviceCard")).size(), 2, 10'000);
    QCOMPARE(s.shown(QStringLiteral("detailEmail")).front()->property("text").toString(),
             QStringLiteral("daniel@kimfitness.example"));
    QCOMPARE(s.shown(QStringLiteral("servicesHeading")).front()->property("text").toString(),
             QStringLiteral("Services (2)"));
    QStringList services;
    for (QQuickItem *card : s.shown(QStringLiteral("serviceCard"))) {
        services.append(ShellWindow::findItemBelow(card, QStringLiteral("serviceName"))->property("text").toString()
                        + ": "
                        + ShellWindow::findItemBelow(card, QStringLiteral("serviceStatus"))->property("label").toString());
    }
    services.sort();
    QCOMPARE(services, (QStringList{"Appointments: Active", "Social Media Automation: Installing"}));

    // Back on the list, the add button opens the portal's signed-in page.
    QTest::keyClick(s.shell.view(), Qt::Key_Left, Qt::AltModifier);
    QVERIFY(s.shell.waitForScreen(kHome));
    click(s.shell.view(), s.shell.findItem(QStringLiteral("addClientButton")));
    QTRY_COMPARE_WITH_TIMEOUT(s.opener->opened.size(), 1, 10'000);
    const QUrl link = s.opener->opened.front();
    QCOMPARE(link.host(), s.sim.origin().host());
    QCOMPARE(QUrlQuery(link).queryItemValue(QStringLiteral("section")), QStringLiteral("add-client"));

    // The browser adds a client there; a refresh of the list shows them.
    QNetworkAccessManager browser;
    browser.setCookieJar(new QNetworkCookieJar(&browser));
    const auto page = browse(browser, QNetworkRequest(link));
    QCOMPARE(page.first, 200);
    QVERIFY(page.second.contains("Add a client"));
    const auto added = browse(browser, QNetworkRequest(s.sim.origin().resolved(QUrl("/portal/add-client"))),
                              "name=Quinn+Kimball&email=quinn%40kimball.example&product=vpn");
    QCOMPARE(added.first, 200);
    QTRY_VERIFY(s.shown(QStringLiteral("clientRow")).size() >= 1);
    QTest::keyClick(s.shell.view(), Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(s.rowNames(), (QStringList{"Daniel Kim", "Quinn Kimball"}), 10'000);
}

QTEST_MAIN(TestClientsE2e)
#include "test_clients_e2e.moc"
