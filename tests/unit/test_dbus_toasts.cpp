// Toasts on the session bus, against a real freedesktop notification server
// (dunst, started by tests/support/with-toast-server.sh) and against a bus
// where no server runs. The server tests skip when dunst is not there.

#include "dbus_toast_presenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kServer = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// dunst's own control interface: what it holds, and clicks as a user would.
const QString kDunstControl = QStringLiteral("org.dunstproject.cmd0");

bool serverRuns()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(kServer).value();
}

QDBusMessage dunstCall(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(kServer, kPath, kDunstControl, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

// The toasts dunst has closed, newest first, as field -> value.
QList<QVariantMap> dunstHistory()
{
    const QDBusReply<QList<QVariantMap>> reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(kServer, kPath, kDunstControl, QStringLiteral("NotificationListHistory")));
    return reply.isValid() ? reply.value() : QList<QVariantMap>{};
}

// Stands in for a notification server on a bus where none runs: records
// every Notify call it answers.
class RecordingServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString appName;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    QList<Call> calls;

public slots:
    uint Notify(const QString &appName, uint, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        calls.append({appName, icon, summary, body, actions, hints, timeout});
        return uint(calls.size());
    }
};

} // namespace

class TestDBusToasts : public QObject
{
    Q_OBJECT

private:
    static bool dunstRuns() { return serverRuns() && dunstCall(QStringLiteral("Ping")).errorMessage().isEmpty(); }

    int m_closedSignals = 0;

private slots:
    void onNotificationClosed(uint, uint) { ++m_closedSignals; }

    void initTestCase()
    {
        qDBusRegisterMetaType<QList<QVariantMap>>();
    }

    void cleanup()
    {
        if (serverRuns())
            dunstCall(QStringLiteral("NotificationCloseAll"));
    }

    // The server gets our application name, the title as it is (a summary
    // is plain text) and the body escaped, so that both show as written.
    void toastReachesTheServer()
    {
        if (!dunstRuns())
            QSKIP("no dunst notification server on this session bus");
        DBusToastPresenter presenter;
        QVERIFY(presenter.initialize(QStringLiteral("Halvane")));
        const QString title = QStringLiteral("Sale <b>& more</b>");
        const QString body = QStringLiteral("Paid $5 <i>now</i> & then > before");
        presenter.show(title, body, QStringLiteral("storefront_sale"));
        QTRY_COMPARE(presenter.openToasts(), 1);

        dunstCall(QStringLiteral("NotificationCloseAll"));
        QVariantMap received;
        QTRY_VERIFY(!(received = dunstHistory().value(0)).isEmpty());
        QCOMPARE(received.value(QStringLiteral("appname")).toString(), QStringLiteral("Halvane"));
        QCOMPARE(received.value(QStringLiteral("summary")).toString(), title);
        QCOMPARE(received.value(QStringLiteral("body")).toString(), escapeToastMarkup(body));
        QCOMPARE(received.value(QStringLiteral("default_action_name")).toString(), QStringLiteral("default"));
    }

    // A click on our toast hands its type code to the handler and then brings
    // the window forward; a click on another program's toast does neither.
    void clickReachesTheHandler()
    {
        if (!dunstRuns())
            QSKIP("no dunst notification server on this session bus");
        DBusToastPresenter presenter;
        QVERIFY(presenter.initialize(QStringLiteral("Halvane")));
        QStringList clicks;
        int activations = 0;
        presenter.setClickHandler([&](const QString &typeCode) {
            QCOMPARE(activations, 0);
            clicks.append(typeCode);
        });
        presenter.setActivateWindowHook([&] { ++activations; });

        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
        QDBusMessage foreign = QDBusMessage::createMethodCall(kServer, kPath, kServer, QStringLiteral("Notify"));
        foreign << QStringLiteral("Other") << uint(0) << QString() << QStringLiteral("Not ours") << QString()
                << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << QVariantMap() << -1;
        const QDBusReply<uint> foreignId = other.call(foreign);
        QVERIFY2(foreignId.isValid(), qPrintable(foreignId.error().message()));
        dunstCall(QStringLiteral("NotificationAction"), {uint(0)});
        // dunst sends the click before it answers this, and the bus keeps
        // the order: the signal has reached us once the events are processed.
        QVERIFY(dunstCall(QStringLiteral("Ping")).errorMessage().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(clicks.isEmpty());
        QCOMPARE(activations, 0);
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
        dunstCall(QStringLiteral("NotificationCloseAll"));

        presenter.show(QStringLiteral("Wallet low"), QStringLiteral("Top up"), QStringLiteral("low_balance"));
        QTRY_COMPARE(presenter.openToasts(), 1);
        dunstCall(QStringLiteral("NotificationAction"), {uint(0)});
        QTRY_COMPARE(clicks, QStringList{QStringLiteral("low_balance")});
        QCOMPARE(activations, 1);
        // Once the server closes it, the toast is forgotten.
        dunstCall(QStringLiteral("NotificationCloseAll"));
        QTRY_COMPARE(presenter.openToasts(), 0);
    }

    // Hundreds of toasts at once: show() returns without waiting for the
    // server, and every answer is taken in later on the event loop.
    void burstIsTakenAsynchronously()
    {
        if (!dunstRuns())
            QSKIP("no dunst notification server on this session bus");
        DBusToastPresenter presenter;
        QVERIFY(presenter.initialize(QStringLiteral("Halvane")));
        constexpr int kBurst = 300;
        for (int i = 0; i < kBurst; ++i)
            presenter.show(QStringLiteral("Toast %1").arg(i), QStringLiteral("Body %1").arg(i),
                           QStringLiteral("announcement"));
        QCOMPARE(presenter.openToasts(), 0);
        QCOMPARE(presenter.queuedToasts(), kBurst - DBusToastPresenter::kMaxCallsInFlight);
        QTRY_COMPARE_WITH_TIMEOUT(presenter.openToasts(), kBurst, 30000);
        QCOMPARE(presenter.queuedToasts(), 0);
    }

    // No server on the bus: toasts are dropped without a warning or an error.
    void noServerDropsToastsQuietly()
    {
        if (serverRuns())
            QSKIP("a notification server runs on this bus");
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        DBusToastPresenter presenter;
        QVERIFY(presenter.initialize(QStringLiteral("Halvane")));
        for (int i = 0; i < 50; ++i)
            presenter.show(QStringLiteral("Toast %1").arg(i), QString(), QStringLiteral("renewal"));
        // The bus answers in order: once this returns, the refusals are in.
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(kServer).isValid());
        QTest::qWait(100);
        QCOMPARE(presenter.openToasts(), 0);

        // No session bus at all: nothing to connect to, nothing sent.
        DBusToastPresenter detached(QDBusConnection(QStringLiteral("halvane-no-bus")));
        QVERIFY(!detached.initialize(QStringLiteral("Halvane")));
        detached.show(QStringLiteral("Lost"), QString(), QStringLiteral("renewal"));
        QCOMPARE(detached.openToasts(), 0);
    }

    // Servers that broadcast clicks to every listener: a click on a toast we
    // did not send is not ours to handle. Here the test owns the server name.
    void clicksOnOtherToastsAreIgnored()
    {
        if (serverRuns())
            QSKIP("a notification server runs on this bus");
        DBusToastPresenter presenter;
        QVERIFY(presenter.initialize(QStringLiteral("Halvane")));
        QStringList clicks;
        int activations = 0;
        presenter.setClickHandler([&](const QString &typeCode) { clicks.append(typeCode); });
        presenter.setActivateWindowHook([&] { ++activations; });
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.connect(kServer, kPath, kServer, QStringLiteral("NotificationClosed"), this,
                            SLOT(onNotificationClosed(uint, uint))));

        QDBusConnection server = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
        QVERIFY(server.registerService(kServer));
        QTRY_VERIFY(bus.interface()->isServiceRegistered(kServer).value());
        QDBusMessage click = QDBusMessage::createSignal(kPath, kServer, QStringLiteral("ActionInvoked"));
        click << uint(7) << QStringLiteral("default");
        QDBusMessage closed = QDBusMessage::createSignal(kPath, kServer, QStringLiteral("NotificationClosed"));
        closed << uint(7) << uint(2);
        QVERIFY(server.send(click));
        QVERIFY(server.send(closed));
        // Signals from one sender arrive in order: the click came first.
        QTRY_COMPARE(m_closedSignals, 1);
        QVERIFY(clicks.isEmpty());
        QCOMPARE(activations, 0);
        server.unregisterService(kServer);
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
    }

    // The whole call as a server sees it: icon and desktop entry name the
    // program, a clickable default action, the server's own time-out.
    void notifyCallIsComplete()
    {
        if (serverRuns())
            QSKIP("a notification server runs on this bus");
        QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("rec"));
        RecordingServer server;
        QVERIFY(serverBus.registerObject(kPath, &server, QDBusConnection::ExportAllSlots));
        QVERIFY(serverBus.registerService(kServer));

        DBusToastPresenter presenter;
        QVERIFY(presenter.initialize(QStringLiteral("Halvane")));
        presenter.show(QStringLiteral("New client"), QStringLiteral("Ann & Bob <ann@example.com>"),
                       QStringLiteral("new_client"));
        QTRY_COMPARE(presenter.openToasts(), 1);
        QCOMPARE(server.calls.size(), 1);
        const RecordingServer::Call &call = server.calls[0];
        QCOMPARE(call.appName, QStringLiteral("Halvane"));
        QCOMPARE(call.icon, QStringLiteral("halvane"));
        QCOMPARE(call.summary, QStringLiteral("New client"));
        QCOMPARE(call.body, QStringLiteral("Ann &amp; Bob &lt;ann@example.com&gt;"));
        QCOMPARE(call.actions.value(0), QStringLiteral("default"));
        QCOMPARE(call.actions.size(), 2);
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("halvane"));
        QCOMPARE(call.timeout, -1);

        serverBus.unregisterService(kServer);
        serverBus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("rec"));
    }

    // The session bus is reached at the first toast; at the start the
    // presenter only looks for where the session keeps it.
    void sessionBusIsLookedForNotConnected_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("busFile");
        QTest::addColumn<bool>("found");
        QTest::newRow("an address") << QByteArray("unix:path=/nonexistent/halvane-bus") << false << true;
        QTest::newRow("the runtime folder's bus") << QByteArray() << true << true;
        QTest::newRow("neither") << QByteArray() << false << false;
    }

    void sessionBusIsLookedForNotConnected()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, busFile);
        QFETCH(bool, found);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        if (busFile) {
            QFile bus(runtime.filePath(QStringLiteral("bus")));
            QVERIFY(bus.open(QIODevice::WriteOnly));
        }
        const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        DBusToastPresenter presenter;
        const bool initialized = presenter.initialize(QStringLiteral("Halvane"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedAddress);
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        QCOMPARE(initialized, found);
    }
};

QTEST_GUILESS_MAIN(TestDBusToasts)
#include "test_dbus_toasts.moc"
