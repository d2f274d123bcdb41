// Text from outside shows as typed. Every field the portal fills (names,
// e-mails, subjects, messages, a card's digits, the portal's error message)
// and the update manifest's version carry markup with an image on a local
// listener. On each screen that shows such text, the listener hears nothing
// but the test's own sentinel, and every text item that shows the markup is
// plain and says the same characters to screen readers.

#include "accessible_tree.h"
#include "filled_portal.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>

using namespace std::chrono_literals;

namespace {

// A web server that only listens: the path of every request it hears.
class Listener : public QObject
{
public:
    // Port 0 lets the system pick a free port, so test runs side by side do not collide. image()
    // reads the number back with serverPort().
    Listener()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the loop takes
            // them until none is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Counted on connecting, before a request line has come: a client that connects
                // and sends nothing still shows in this number, though not in paths.
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // TCP may deliver the request line in pieces. Returning leaves the bytes in
                    // the socket's buffer until a later readyRead completes the line.
                    if (!socket->canReadLine())
                        return;
                    // "GET /x.png HTTP/1.1"
                    paths.append(QString::fromLatin1(socket->readLine()).section(QLatin1Char(' '), 1, 1));
                    // Hangs up without an answer. The image then fails to load, which does no
                    // harm: the request alone is what the tests look at.
                    socket->disconnectFromHost();
                });
                // A pending socket is a child of the server and would otherwise live as long as
                // the listener.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    [[nodiscard]] QString image(const QString &name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(name);
    }

    int connections = 0;
    QStringList paths;

private:
    QTcpServer m_server;
};

// A bare Text item in the window's own engine, which does render markup: once
// its image request has been heard, one that a screen made before it would
// have been heard too.
bool sentinelHeard(QQuickView *view, Listener &listener)
{
    QQmlComponent component(view->engine());
    // The item sets no textFormat, so Text falls back to AutoText, which recognises the tag and
    // fetches the image. With plain text here the sentinel would never be requested.
    component.setData(QStringLiteral("import QtQuick\nText { text: '<img src=\"%1\">' }")
                          .arg(listener.image(QStringLiteral("sentinel.png")))
                          .toUtf8(),
        QUrl(QStringLiteral("qrc:/test/Sentinel.qml")));
    // create() hands the object to the caller, and a visual parent does not own its children:
    // hence the delete below. The cast gives null when the component failed to compile, which
    // counts as not heard.
    auto *sentinel = qobject_cast<QQuickItem *>(component.create());
    if (!sentinel)
        return false;
    sentinel->setParentItem(view->contentItem());
    // The listener lives on this thread and hears only while events are processed. qWaitFor runs
    // the event loop until the path is there or its time is up; on a timeout the result is false.
    const bool heard = QTest::qWaitFor([&] { return listener.paths.contains(QStringLiteral("/sentinel.png")); });
    delete sentinel;
    return heard;
}

PortalTexts allMarkup(const QString &markup)
{
    // Fields left out of this list keep their default and are not tested for markup, so a new text
    // field of PortalTexts has to be added here as well.
    PortalTexts texts;
    for (QString *field : { &texts.userName, &texts.activity, &texts.storeName, &texts.currency, &texts.productName,
             &texts.clientName, &texts.clientEmail, &texts.billingCycle, &texts.ticketSubject, &texts.ownMessage,
             &texts.staffMessage, &texts.notificationTitle, &texts.notificationMessage, &texts.transaction,
             &texts.cardBrand, &texts.cardLast4, &texts.cnameTarget, &texts.portalError })
        *field = markup;
    return texts;
}

enum class Screen {
    Clients,
    ClientDetail,
    Tickets,
    Conversation,
    Notifications,
    Dashboard,
    Wallet,
    DeleteCardDialog,
    UpdateDialog,
    MessageBar,
    SignInError,
};

} // namespace

// The macro specialises a Qt template and so has to stand at global scope, outside the unnamed
// namespace that holds the enum.
Q_DECLARE_METATYPE(Screen)

class TestMarkupText : public QObject
{
    Q_OBJECT

private slots:
    void sentinelShowsTheListenerWouldHear();
    void portalTextShowsAsTyped_data();
    void portalTextShowsAsTyped();
};

// The control for the test below: silence there means something only if markup that is rendered
// does reach the listener.
void TestMarkupText::sentinelShowsTheListenerWouldHear()
{
    Listener listener;
    ShellFixture f;
    QVERIFY(f.open());
    QVERIFY(sentinelHeard(f.shell.view(), listener));
    QCOMPARE(listener.paths, QStringList { QStringLiteral("/sentinel.png") });
}

void TestMarkupText::portalTextShowsAsTyped_data()
{
    QTest::addColumn<Screen>("screen");
    // How many text items on the screen show the markup, at least.
    QTest::addColumn<int>("shown");

    // The numbers are lower bounds, compared with >= at the end, so a screen may repeat a text
    // without breaking its row.
    QTest::newRow("clients: name and e-mail") << Screen::Clients << 2;
    QTest::newRow("client detail: title, name, e-mail, billing") << Screen::ClientDetail << 4;
    QTest::newRow("tickets: subject") << Screen::Tickets << 1;
    QTest::newRow("conversation: title and both messages") << Screen::Conversation << 3;
    QTest::newRow("notifications sheet: title and message") << Screen::Notifications << 2;
    QTest::newRow("dashboard: greeting, activity, store name, currency, product, DNS target") << Screen::Dashboard << 6;
    QTest::newRow("wallet: transaction and card digits") << Screen::Wallet << 2;
    // One more than the wallet's 2: the dialog opens over the same tab, whose transaction and card
    // digits still count, and adds its question.
    QTest::newRow("delete card dialog: its question") << Screen::DeleteCardDialog << 3;
    QTest::newRow("update dialog: the version") << Screen::UpdateDialog << 1;
    QTest::newRow("message bar: the portal's error") << Screen::MessageBar << 1;
    QTest::newRow("sign-in form: the portal's error") << Screen::SignInError << 1;
}

void TestMarkupText::portalTextShowsAsTyped()
{
    QFETCH(Screen, screen);
    QFETCH(int, shown);

    Listener listener;
    const QString markup = QStringLiteral("<img src=\"%1\"><b>Eve</b>").arg(listener.image(QStringLiteral("x.png")));
    // The update check runs only where its dialog is the screen: elsewhere the
    // dialog would cover what the test clicks.
    FilledShell f(allMarkup(markup), ShellSettings { .updateCheckDelay = screen == Screen::UpdateDialog ? 10ms : 1h });
    // The empty action answers the update check's manifest request. The version starts with 2,
    // above the running 1.0.0, so that the dialog opens.
    f.portal.portal.on(QString(),
        FakeReply::raw(
            QJsonDocument(QJsonObject { { "version", "2." + markup }, { "url", "https://dl.example/h.msi" } })
                .toJson()));
    f.portal.portal.on(QStringLiteral("halvane_mobile_login"), FakeReply::failure(markup));

    if (screen == Screen::SignInError) {
        QVERIFY(f.open());
        QVERIFY(f.shell.waitForScreen(QStringLiteral("loginScreen")));
        f.shell.type(QStringLiteral("emailField"), QStringLiteral("ann@example.com"));
        f.shell.type(QStringLiteral("passwordField"), QStringLiteral("secret1"));
        click(f.view(), f.item(QStringLiteral("signInButton")));
        QVERIFY(f.waitForShown(QStringLiteral("errorLine")));
    } else {
        QVERIFY(f.openSignedIn());
    }
    switch (screen) {
    case Screen::Clients:
    case Screen::ClientDetail:
    case Screen::MessageBar:
        QVERIFY(f.showTab(1));
        QVERIFY(f.waitForShown(QStringLiteral("clientRow")));
        if (screen == Screen::ClientDetail) {
            QVERIFY(f.openFirst(QStringLiteral("clientRow"), QStringLiteral("clientDetailScreen")));
            QVERIFY(f.waitForShown(QStringLiteral("serviceCard")));
        } else if (screen == Screen::MessageBar) {
            click(f.view(), f.item(QStringLiteral("addClientButton")));
            QVERIFY(f.waitForShown(QStringLiteral("messageBar")));
        }
        break;
    case Screen::Tickets:
    case Screen::Conversation:
        QVERIFY(f.showTab(2));
        QVERIFY(f.waitForShown(QStringLiteral("ticketCard")));
        if (screen == Screen::Conversation) {
            QVERIFY(f.openFirst(QStringLiteral("ticketCard"), QStringLiteral("ticketDetailScreen")));
            // Both bubbles, the client's own message and the staff's, must exist before the
            // sentinel is made; one created later could ask for its image unheard.
            QTRY_COMPARE(visibleItems(f.shell.screen(), QStringLiteral("messageBubble")).size(), 2);
        }
        break;
    case Screen::Notifications:
        QVERIFY(f.openNotifications());
        QVERIFY(f.waitForShown(QStringLiteral("notificationRow")));
        break;
    case Screen::Dashboard:
        QVERIFY(f.waitForShown(QStringLiteral("activityTile")));
        QVERIFY(f.waitForShown(QStringLiteral("productSwitch_vpn")));
        // The DNS target is shown for a custom domain, so one is saved first to bring the sixth
        // text on screen.
        QVERIFY(f.saveCustomDomain(QStringLiteral("shop.nora.com")));
        break;
    case Screen::Wallet:
    case Screen::DeleteCardDialog:
        QVERIFY(f.showTab(3));
        QVERIFY(f.waitForShown(QStringLiteral("transactionTile")));
        QVERIFY(f.waitForShown(QStringLiteral("cardRow")));
        if (screen == Screen::DeleteCardDialog)
            QVERIFY(f.askToDeleteFirstCard());
        break;
    case Screen::UpdateDialog: {
        QObject *dialog = f.shell.find(QStringLiteral("updateDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        break;
    }
    case Screen::SignInError:
        break;
    }

    // This has to come after the waits above: the sentinel vouches only for items that existed
    // before it.
    QVERIFY(sentinelHeard(f.view(), listener));
    QCOMPARE(listener.paths, QStringList { QStringLiteral("/sentinel.png") });
    // Catches a connection opened for the markup's image even if no request line was read from it.
    QCOMPARE(listener.connections, 1);

    // Each text showing the markup is plain, and readers hear it as typed.
    QHash<QObject *, AccessibleNode> reached;
    // Keyed by object so that the loop below can look up a text item or one of its parents
    // directly.
    for (const AccessibleNode &node : accessibleTree(f.view()))
        reached.insert(node.object, node);
    int showing = 0;
    for (QQuickItem *text : drawnTexts(f.view())) {
        // Contains rather than equals, since the markup may be part of a longer text, such as the
        // version "2." followed by it.
        if (!text->property("text").toString().contains(markup))
            continue;
        ++showing;
        QVERIFY2(text->property("textFormat").toInt() == Qt::PlainText, qPrintable(describeText(text)));
        // A text inside a button or row may have no accessible node of its own. The search climbs
        // to the nearest parent that has one, and that node's name must carry the markup; reaching
        // the top without a node fails.
        QQuickItem *holder = text;
        while (holder && !reached.contains(holder))
            holder = holder->parentItem();
        QVERIFY2(holder && reached[holder].name.contains(markup), qPrintable(describeText(text)));
    }
    // Without this the loop would pass when no text showed the markup at all.
    QVERIFY2(showing >= shown, qPrintable(QString::number(showing)));
}

QTEST_MAIN(TestMarkupText)
#include "test_markup_text.moc"
