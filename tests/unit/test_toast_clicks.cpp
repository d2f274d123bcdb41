// The whole way of a toast on a real notification server (dunst, started by
// tests/support/with-toast-server.sh): a new portal notification reaches the
// server, and a click on it there switches the home screen's tab.

#include "dbus_toast_presenter.h"
#include "desktop_notification_service.h"
#include "shell_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString kServer = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kDunstControl = QStringLiteral("org.dunstproject.cmd0");

// Blocks until the server replies. A failed call comes back as an error message rather than an
// exception, so a caller that ignores the result won't notice it.
QDBusMessage dunstCall(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(kServer, kPath, kDunstControl, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

bool dunstRuns()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // The order matters: interface() is null without a connection, and a registered name only
    // shows that some notification server is running. An answer to Ping on dunst's own interface
    // shows that it is dunst.
    return bus.isConnected() && bus.interface()->isServiceRegistered(kServer).value()
        && dunstCall(QStringLiteral("Ping")).errorMessage().isEmpty();
}

// Takes bare JSON objects already separated by commas; empty input gives an empty list.
QByteArray notifications(const QByteArray &entries)
{
    return R"({"notifications": [)" + entries + "]}";
}

} // namespace

class TestToastClicks : public QObject
{
    Q_OBJECT

private slots:
    void clickOnAToastOpensItsTab();
};

void TestToastClicks::clickOnAToastOpensItsTab()
{
    if (!dunstRuns())
        QSKIP("no dunst notification server on this session bus");
    ShellFixture f;
    f.portal.runWrite(QStringLiteral("auth_token"), QStringLiteral("tok-1"));
    f.portal.portal.on(QStringLiteral("halvane_mobile_notifications"),
                       FakeReply::success(notifications(R"({"id": 1, "type": "announcement", "title": "Old"})")));
    auto presenter = std::make_shared<DBusToastPresenter>();
    int raised = 0;
    presenter->setActivateWindowHook([&] { ++raised; });
    DesktopNotificationService &toasts = DesktopNotificationService::instance();
    toasts.configure(f.portal.environment, presenter, 50ms);
    toasts.initialize();
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    QObject *home = f.shell.homeController();
    // The store's load, the poller's record of what exists, then a check.
    QTRY_VERIFY(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_notifications")).size() >= 3);
    // Notification 1 was there from the first reply, so it must not raise a toast.
    QCOMPARE(presenter->openToasts(), 0);

    // Entry 1 is repeated, so only id 2 is new and the expected count is 1, not 2.
    f.portal.portal.on(QStringLiteral("halvane_mobile_notifications"),
                       FakeReply::success(notifications(
                           R"({"id": 1, "type": "announcement", "title": "Old"},)"
                           R"({"id": 2, "type": "low_balance", "title": "Low wallet balance", "message": "Top up"})")));
    QTRY_COMPARE(presenter->openToasts(), 1);
    // Tab 0 before the click makes the later 3 evidence that the click switched it.
    QCOMPARE(home->property("selectedTab").toInt(), 0);
    // The index must travel as an unsigned D-Bus integer; a plain int would be sent with a
    // different type signature. Index 0 is the only toast open.
    dunstCall(QStringLiteral("NotificationAction"), {uint(0)});
    QTRY_COMPARE(home->property("selectedTab").toInt(), 3);
    QCOMPARE(raised, 1);

    dunstCall(QStringLiteral("NotificationCloseAll"));
    // The service is a singleton that outlives this function, while the environment belongs to the
    // local fixture, so both are replaced before the fixture is destroyed.
    toasts.configure(nullptr, nullptr);
}

QTEST_MAIN(TestToastClicks)
#include "test_toast_clicks.moc"
