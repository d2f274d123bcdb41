// The unread count on the taskbar entry, as a task manager on the session
// bus hears it (a private bus from tests/support/with-toast-server.sh): the
// launcher-entry signal follows the notifications store and is cleared by
// sign-out. Without a session bus nothing breaks.

#include "app_context.h"
#include "dbus_launcher_entry.h"
#include "portal_fixture.h"
#include "task_runner.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

namespace {

const QString kNotifications = QStringLiteral("halvane_mobile_notifications");

// {"notifications": [...]} with `count` entries, the first `unread` unread.
QByteArray notificationsReply(int count, int unread)
{
    QByteArray list;
    for (int i = 0; i < count; ++i) {
        if (!list.isEmpty())
            list += ',';
        list += QStringLiteral(R"({"id": %1, "type": "renewal", "title": "T%1", "message": "M", "is_read": %2})")
                    .arg(i + 1)
                    .arg(i < unread ? "false" : "true")
                    .toUtf8();
    }
    return R"({"notifications": [)" + list + "]}";
}

// A task manager: another client of the bus that hears every Update.
class Listener : public QObject
{
    Q_OBJECT

public:
    Listener()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("task-manager")))
    {
        connected = m_bus.connect({}, {}, QString::fromLatin1(DBusLauncherEntry::kInterface), QStringLiteral("Update"),
                                  this, SLOT(onUpdate(QDBusMessage)));
    }
    ~Listener() override { QDBusConnection::disconnectFromBus(QStringLiteral("task-manager")); }

    bool connected = false;
    QList<QDBusMessage> updates;

    // The count and count-visible of the update at index.
    [[nodiscard]] std::pair<QVariant, bool> reading(qsizetype index) const
    {
        const QVariantMap properties = qdbus_cast<QVariantMap>(updates.at(index).arguments().at(1));
        return {properties.value(QStringLiteral("count")), properties.value(QStringLiteral("count-visible")).toBool()};
    }

private slots:
    void onUpdate(const QDBusMessage &message) { updates.append(message); }

private:
    QDBusConnection m_bus;
};

} // namespace

class TestLauncherEntry : public QObject
{
    Q_OBJECT

private slots:
    void countFollowsTheStoreAndSignOutClearsIt();
    void withoutSessionBusNothingBreaks();
};

void TestLauncherEntry::countFollowsTheStoreAndSignOutClearsIt()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("needs a session bus (run through with-toast-server.sh)");
    Listener listener;
    QVERIFY(listener.connected);
    PortalFixture portal;
    portal.signIn();
    AppContext context(portal.environment);
    context.showUnreadCountOn(std::make_shared<DBusLauncherEntry>(QStringLiteral("halvane")));
    NotificationsNotifier *store = context.stores()->notifications();

    // Two of three unread: the count shows.
    portal.portal.on(kNotifications, FakeReply::success(notificationsReply(3, 2)));
    QVERIFY(runTask(store->load()).ok());
    QTRY_COMPARE(listener.updates.size(), 1);
    const QDBusMessage first = listener.updates.front();
    QCOMPARE(first.path(), QStringLiteral("/halvane/LauncherEntry"));
    QCOMPARE(first.interface(), QStringLiteral("com.canonical.Unity.LauncherEntry"));
    QCOMPARE(first.member(), QStringLiteral("Update"));
    QCOMPARE(first.signature(), QStringLiteral("sa{sv}"));
    QCOMPARE(first.arguments().at(0).toString(), QStringLiteral("application://halvane.desktop"));
    const auto [count, visible] = listener.reading(0);
    // Task managers read the count as a 64-bit integer ("x").
    QCOMPARE(count.metaType(), QMetaType::fromType<qlonglong>());
    QCOMPARE(count.toLongLong(), 2);
    QVERIFY(visible);

    // All read: hidden. The same count again sends nothing, so the next
    // update is the rise to one.
    portal.portal.on(kNotifications, FakeReply::success(notificationsReply(3, 0)));
    QVERIFY(runTask(store->refresh()).ok());
    QVERIFY(runTask(store->refresh()).ok());
    portal.portal.on(kNotifications, FakeReply::success(notificationsReply(3, 1)));
    QVERIFY(runTask(store->refresh()).ok());
    QTRY_COMPARE(listener.updates.size(), 3);
    QCOMPARE(listener.reading(1), std::make_pair(QVariant::fromValue<qlonglong>(0), false));
    QCOMPARE(listener.reading(2), std::make_pair(QVariant::fromValue<qlonglong>(1), true));

    // Sign-out replaces the store: the entry shows no count.
    portal.portal.on(QStringLiteral("halvane_mobile_logout"), FakeReply::success());
    QVERIFY(runTask(context.stores()->auth()->logout()).ok());
    QTRY_COMPARE(listener.updates.size(), 4);
    QCOMPARE(listener.reading(3), std::make_pair(QVariant::fromValue<qlonglong>(0), false));
}

void TestLauncherEntry::withoutSessionBusNothingBreaks()
{
    if (QDBusConnection::sessionBus().isConnected())
        QSKIP("runs where no session bus can be reached");
    PortalFixture portal;
    portal.signIn();
    AppContext context(portal.environment);
    context.showUnreadCountOn(std::make_shared<DBusLauncherEntry>(QStringLiteral("halvane")));
    portal.portal.on(kNotifications, FakeReply::success(notificationsReply(2, 2)));
    QVERIFY(runTask(context.stores()->notifications()->load()).ok());
    QCOMPARE(context.stores()->notifications()->state().unreadCount(), 2);
}

QTEST_MAIN(TestLauncherEntry)
#include "test_launcher_entry.moc"
