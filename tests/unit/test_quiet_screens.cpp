// What a screen draws when nobody asked for it: a list makes its first row
// current only when the keyboard arrives on the list itself (a click into its
// header leaves the view and the focus where they are), and the bell holds
// its bounce while a page covers it.

#include "shell_fixture.h"
#include "task_runner.h"

#include <QQuickItem>
#include <QTest>

namespace {

const QString kWallet = QStringLiteral("halvane_mobile_wallet");
const QString kCards = QStringLiteral("halvane_mobile_get_cards");
const QString kNotifications = QStringLiteral("halvane_mobile_notifications");
const QString kClients = QStringLiteral("halvane_mobile_clients");

QByteArray clientsReply(int count)
{
    QByteArray list;
    for (int i = 1; i <= count; ++i) {
        if (!list.isEmpty())
            list += ',';
        list += QStringLiteral(R"({"id": %1, "name": "Client %1", "email": "c%1@example.com",
                                   "active_services_count": 1, "created_at": "2026-12-15T15:30:00Z"})")
                    .arg(i)
                    .toUtf8();
    }
    return R"({"clients": [)" + list + "]}";
}

// A wallet with this many transactions and no saved cards.
QByteArray walletReply(int transactions)
{
    QByteArray list;
    for (int i = 0; i < transactions; ++i) {
        if (!list.isEmpty())
            list += ',';
        list += QStringLiteral(R"({"description": "Purchase %1", "amount": -1.5, "type": "purchase",
                                   "balance_after": 100, "created_at": "2026-03-03T19:05:00Z"})")
                    .arg(i + 1)
                    .toUtf8();
    }
    return R"({"balance": 100, "profit_balance": 0, "auto_topup": {"enabled": false}, "transactions": [)" + list + "]}";
}

// {"notifications": [...]} with `unread` unread entries.
QByteArray notificationsReply(int unread)
{
    QByteArray list;
    for (int i = 0; i < unread; ++i) {
        if (!list.isEmpty())
            list += ',';
        list += QStringLiteral(R"({"id": %1, "type": "low_balance", "title": "Balance %1", "message": "Top up",
                                   "created_at": "2026-12-15T10:00:00Z", "is_read": false})")
                    .arg(i + 1)
                    .toUtf8();
    }
    return R"({"notifications": [)" + list + "]}";
}

// Whether the item lies within the list's viewport, wholly.
bool inView(const QQuickItem *list, const QQuickItem *item)
{
    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return shown.contains(at);
}

} // namespace

class TestQuietScreens : public QObject
{
    Q_OBJECT

private slots:
    void keyboardArrivesOnTheFirstRow();
    void clickInAListHeaderLeavesTheView();
    void coveredBellHoldsItsBounce();
};

void TestQuietScreens::keyboardArrivesOnTheFirstRow()
{
    ShellFixture f;
    f.portal.signIn();
    f.portal.portal.on(kClients, FakeReply::success(clientsReply(3)));
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    click(f.shell.view(), f.shell.findItem(QStringLiteral("tab1")));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = f.shell.findItem(QStringLiteral("listRows"))) && list->property("count").toInt() == 3);
    // The load alone makes no row current: the view took a model that had rows.
    QCOMPARE(list->property("currentIndex").toInt(), -1);

    // From the search box, Tab past the order's controls to the list: the
    // first row is current and has the keyboard, so Enter would open it.
    QTest::keyClick(f.shell.view(), Qt::Key_F, Qt::ControlModifier);
    for (int i = 0; i < 10 && !list->hasActiveFocus(); ++i)
        QTest::keyClick(f.shell.view(), Qt::Key_Tab);
    QVERIFY(list->hasActiveFocus());
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    auto *first = list->property("currentItem").value<QQuickItem *>();
    QVERIFY(first && first->hasActiveFocus());
    QVERIFY(inView(list, first));
    QCOMPARE(ShellWindow::findItemBelow(first, QStringLiteral("clientName"))->property("text").toString(),
        QStringLiteral("Client 1"));
}

void TestQuietScreens::clickInAListHeaderLeavesTheView()
{
    ShellFixture f;
    f.portal.signIn();
    f.portal.portal.on(kWallet, FakeReply::success(walletReply(30)));
    f.portal.portal.on(kCards, FakeReply::success(R"({"cards": []})"));
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    // Short enough that the wallet's header fills the list's whole height:
    // making the first row current would scroll the view down to it.
    f.shell.view()->resize(1280, 560);
    QQuickItem *walletTab = f.shell.findItem(QStringLiteral("tab3"));
    QTRY_VERIFY(centreOf(walletTab).y() < 560);
    click(f.shell.view(), walletTab);
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = f.shell.findItem(QStringLiteral("listRows"))) && list->property("count").toInt() == 30);
    QQuickItem *field = f.shell.findItem(QStringLiteral("customAmountField"));
    QVERIFY(field && waitUntilAtRest(field));
    const qreal top = list->property("contentY").toReal();
    // Shown is not chosen: no row is current before the keyboard asks.
    QCOMPARE(list->property("currentIndex").toInt(), -1);

    // A click into the header's amount field: the field keeps the keyboard,
    // and the view neither moves nor picks a row.
    click(f.shell.view(), field);
    auto *input = field->property("input").value<QQuickItem *>();
    QTRY_VERIFY(input->hasActiveFocus());
    QTest::qWait(50);
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    QCOMPARE(list->property("contentY").toReal(), top);
    QTest::keyClick(f.shell.view(), Qt::Key_2);
    QTest::keyClick(f.shell.view(), Qt::Key_5);
    QVERIFY(input->hasActiveFocus());
    QCOMPARE(input->property("text").toString(), QStringLiteral("25"));
}

void TestQuietScreens::coveredBellHoldsItsBounce()
{
    ShellFixture f;
    f.portal.portal.on(kNotifications, FakeReply::success(notificationsReply(1)));
    QVERIFY(f.openSignedIn());
    QQuickItem *home = f.shell.screen();
    auto *homeBell = ShellWindow::findItemBelow(home, QStringLiteral("notificationBell"));
    QVERIFY(homeBell);
    auto *homeBounce = homeBell->findChild<QObject *>(QStringLiteral("bellBounce"));
    QTRY_VERIFY(!homeBounce->property("running").toBool());

    // The menu's "Change Password" covers the home screen with a page of its own bell.
    click(f.shell.view(), f.shell.findItem(QStringLiteral("menuButton")));
    QObject *menu = f.shell.find(QStringLiteral("accountMenu"));
    auto *changePassword = f.shell.find<QQuickItem>(QStringLiteral("changePasswordItem"));
    QVERIFY(menu && changePassword);
    QTRY_VERIFY(menu->property("opened").toBool() && changePassword->isVisible() && changePassword->width() > 0);
    click(f.shell.view(), changePassword);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("changePasswordScreen")));
    QTRY_VERIFY(!homeBell->isVisible());
    auto *pageBell = ShellWindow::findItemBelow(f.shell.screen(), QStringLiteral("notificationBell"));
    QVERIFY(pageBell && pageBell != homeBell);
    auto *pageBounce = pageBell->findChild<QObject *>(QStringLiteral("bellBounce"));
    QTRY_VERIFY(!pageBounce->property("running").toBool());

    // One more unread: the bell in sight bounces, the covered one waits.
    f.portal.portal.on(kNotifications, FakeReply::success(notificationsReply(2)));
    QVERIFY(runTask(f.context->stores()->notifications()->refresh()).ok());
    QVERIFY(pageBounce->property("running").toBool());
    QVERIFY(!pageBounce->property("paused").toBool());
    QVERIFY(homeBounce->property("running").toBool());
    QVERIFY(homeBounce->property("paused").toBool());

    // Back on the home screen, its bell bounces, to the end.
    QTest::keyClick(f.shell.view(), Qt::Key_Left, Qt::AltModifier);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    QTRY_VERIFY(homeBell->isVisible());
    QVERIFY(!homeBounce->property("paused").toBool());
    QTRY_VERIFY(!homeBounce->property("running").toBool());
}

QTEST_MAIN(TestQuietScreens)
#include "test_quiet_screens.moc"
