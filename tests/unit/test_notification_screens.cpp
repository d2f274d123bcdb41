// The notification bell, its sheet and tiles: the badge's count and bounce,
// the relative times, and dismissing by swipe, key, menu and "Clear All".

#include "desktop_notification_service.h"
#include "notification_presets.h"
#include "recording_toast_presenter.h"
#include "recording_url_opener.h"
#include "shell_fixture.h"
#include "task_runner.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// {"notifications": [...]} with `count` entries, the first `unread` unread.
QByteArray notificationsReply(int count, int unread)
{
    // With count 3 and unread 2 the ids are 1, 2 and 3; 1 and 2 are unread and 3 is read. A count
    // of 0 gives an empty array.
    QByteArray list;
    for (int i = 0; i < count; ++i) {
        if (!list.isEmpty())
            list += ',';
        // The first arg() fills both places marked %1, so the id and the number in the title
        // agree; the second fills is_read.
        list += QStringLiteral(R"({"id": %1, "type": "low_balance", "title": "Balance %1", "message": "Top up soon",
                                   "created_at": "2026-12-15T10:00:00Z", "is_read": %2})")
                    .arg(i + 1)
                    .arg(i < unread ? "false" : "true")
                    .toUtf8();
    }
    return R"({"notifications": [)" + list + "]}";
}

QByteArray oneNotification(int id, const char *type)
{
    // Leaves out is_read and created_at, so the tests that use it also rely on a notification
    // being accepted without them.
    return QStringLiteral(R"({"notifications": [{"id": %1, "type": "%2", "title": "T%1", "message": "M%1"}]})")
        .arg(id)
        .arg(QLatin1String(type))
        .toUtf8();
}

// A signed-in home screen over a fake portal that holds these notifications.
struct BellFixture : ShellFixture
{
    // The base class has built the portal by now, and no window is open yet, so the first load
    // already gets these notifications.
    explicit BellFixture(const QByteArray &notifications)
    {
        portal.portal.on(QStringLiteral("halvane_mobile_notifications"), FakeReply::success(notifications));
    }
    [[nodiscard]] QQuickItem *bell() const { return shell.findItem(QStringLiteral("notificationBell")); }
    // Counts what the store holds. The tests compare it with the list's own count to tell the data
    // from what is on screen.
    [[nodiscard]] qsizetype held() { return context->stores()->notifications()->state().notifications.size(); }

    // Clicks the bell; the sheet it opened, or null.
    [[nodiscard]] QObject *openSheet() const
    {
        QTest::mouseClick(shell.view(), Qt::LeftButton, {}, centreOf(bell()));
        // The sheet is read from the bell after the click, and then given time to finish opening,
        // so callers can use its geometry and focus at once. A sheet that never reports opened
        // gives null.
        auto *sheet = bell()->property("sheet").value<QObject *>();
        return sheet && QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }) ? sheet : nullptr;
    }
};

} // namespace

// Qt Test calls a slot ending in _data to fill the table of the slot with the same stem, which
// then runs once per row. Each test builds its own fixture; only the DesktopNotificationService
// instance outlives a test, so the tests that configure it also detach it.
class TestNotificationScreens : public QObject
{
    Q_OBJECT

private slots:
    void relativeTimes_data();
    void relativeTimes();
    void badgeTexts_data();
    void badgeTexts();
    void tilePresetsByType_data();
    void tilePresetsByType();
    void bellCountsAndBouncesOnlyOnARise();
    void sheetDismissesByKeyAndClearsAll();
    void sheetWhenEmptyAndItsDragLimits();
    void refusedDismissKeepsTheTile();
    void refreshKeepsPlaceFocusAndASwipe();
    void toastClicksSelectTheirTab();
    void signOutEndsThePollOfItsSession();
    void updateDialogOffersTheDownload_data();
    void updateDialogOffersTheDownload();
};

void TestNotificationScreens::relativeTimes_data()
{
    QTest::addColumn<int>("minutesAgo");
    QTest::addColumn<QString>("text");
    QTest::newRow("just now") << 0 << "0m ago";
    QTest::newRow("59 minutes") << 59 << "59m ago";
    QTest::newRow("60 minutes") << 60 << "1h ago";
    QTest::newRow("119 minutes") << 119 << "1h ago";
    // 23 * 60 + 59 is 1439 minutes, the last whole minute still told in hours: 1439 / 60 rounds
    // down to 23. One minute more and the date is shown.
    QTest::newRow("23 h 59 min") << 23 * 60 + 59 << "23h ago";
    // 2026-12-15 12:00 UTC is 07:00 in New York, the tests' zone.
    QTest::newRow("24 hours") << 24 * 60 << "Dec 14, 7:00 AM";
    // Minus three minutes puts the notification at 12:03:30 when now is 12:00:30. The age is held
    // at zero rather than shown as negative.
    QTest::newRow("a clock ahead of ours") << -3 << "0m ago";
}

void TestNotificationScreens::relativeTimes()
{
    QFETCH(int, minutesAgo);
    QFETCH(QString, text);
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0, 30), Qt::UTC);
    QCOMPARE(relativeTime(now.addSecs(-60LL * minutesAgo), now), text);
}

void TestNotificationScreens::badgeTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("99") << 99 << "99";
    // The first count that no longer shows as itself: 99 is the largest number the badge spells
    // out.
    QTest::newRow("100") << 100 << "99+";
    QTest::newRow("12345") << 12345 << "99+";
}

void TestNotificationScreens::badgeTexts()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(unreadBadgeText(count), text);
}

void TestNotificationScreens::tilePresetsByType_data()
{
    QTest::addColumn<NotificationType>("type");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<QString>("color");
    QTest::newRow("sale") << NotificationType::StorefrontSale << "storefront" << "#22c55e";
    QTest::newRow("new client") << NotificationType::NewClient << "person_add" << "#3b82f6";
    QTest::newRow("activated") << NotificationType::ServiceActivated << "check_circle" << "#3b82f6";
    QTest::newRow("payment failed") << NotificationType::PaymentFailed << "error" << "#ef4444";
    QTest::newRow("low balance") << NotificationType::LowBalance << "wallet" << "#f97316";
    QTest::newRow("renewal") << NotificationType::Renewal << "sync" << "#3b82f6";
    QTest::newRow("announcement") << NotificationType::Announcement << "campaign" << "#6011ee";
}

void TestNotificationScreens::tilePresetsByType()
{
    QFETCH(NotificationType, type);
    QFETCH(QString, glyph);
    QFETCH(QString, color);
    const NotificationPreset preset = notificationPreset(type);
    QCOMPARE(preset.glyph, glyph);
    // QColor::name() gives #rrggbb in lower case, so the colours in the table have to be written
    // that way.
    QCOMPARE(preset.color.name(), color);
    // The glyph is only a name to the preset. Looking for its file in the resources catches a name
    // that has no icon to draw.
    QVERIFY2(QFile::exists(QStringLiteral(":/qt/qml/Halvane/assets/icons/%1.svg").arg(glyph)), qPrintable(glyph));
}

void TestNotificationScreens::bellCountsAndBouncesOnlyOnARise()
{
    BellFixture f(notificationsReply(3, 0));
    QVERIFY(f.openSignedIn());
    auto *bell = f.bell();
    QVERIFY(bell);
    auto *badge = ShellWindow::findItemBelow(bell, QStringLiteral("bellBadge"));
    auto *text = ShellWindow::findItemBelow(bell, QStringLiteral("bellBadgeText"));
    // The bounce is looked up among the QObject children, while the badge and its text are found
    // as items below the bell.
    auto *bounce = bell->findChild<QObject *>(QStringLiteral("bellBounce"));
    QVERIFY(badge && text && bounce);
    NotificationsNotifier *store = f.context->stores()->notifications();
    // The home screen's own load must be over before the test refreshes; otherwise its reply could
    // land between two steps and change the count.
    QTRY_COMPARE(store->state().status, LoadingStatus::Loaded);
    QVERIFY(!badge->isVisible());

    // runTask returns when the refresh is done, so the checks after each call look at the badge
    // without waiting.
    const auto refreshWith = [&](int count, int unread) {
        f.portal.portal.on(QStringLiteral("halvane_mobile_notifications"),
                           FakeReply::success(notificationsReply(count, unread)));
        runTask(store->refresh());
    };
    // From nothing to 2 is a rise: the bell bounces once.
    refreshWith(3, 2);
    QVERIFY(badge->isVisible());
    QCOMPARE(text->property("text").toString(), QStringLiteral("2"));
    QVERIFY(bounce->property("running").toBool());
    QTRY_VERIFY(!bounce->property("running").toBool());
    // The bounce must leave the badge at its full size; stopping elsewhere would keep it drawn too
    // large or too small.
    QCOMPARE(badge->scale(), 1.0);

    // From 2 to 1 is a fall: the number changes and the bell stays still.
    refreshWith(3, 1);
    QCOMPARE(text->property("text").toString(), QStringLiteral("1"));
    QVERIFY(!bounce->property("running").toBool());

    // From 1 to 100 is a rise again, and it also takes the text over the limit of 99.
    refreshWith(120, 100);
    QCOMPARE(text->property("text").toString(), QStringLiteral("99+"));
    QVERIFY(bounce->property("running").toBool());

    refreshWith(120, 0);
    QVERIFY(!badge->isVisible());
}

void TestNotificationScreens::sheetDismissesByKeyAndClearsAll()
{
    BellFixture f(notificationsReply(3, 3));
    f.portal.portal.on(QStringLiteral("halvane_mobile_dismiss_notification"), FakeReply::success());
    QVERIFY(f.openSignedIn());
    QTRY_COMPARE(f.held(), 3);

    QObject *sheet = f.openSheet();
    QVERIFY(sheet);
    // The sheet opens at 60 % of the window's height, between the drag limits of 30 % and 85 %
    // tested below.
    QCOMPARE(sheet->property("height").toReal(), f.shell.view()->height() * 0.6);
    auto *list = sheet->findChild<QQuickItem *>(QStringLiteral("notificationList"));
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 3);

    // The first tile has the keyboard; Delete dismisses it at the portal.
    QTRY_VERIFY(list->hasActiveFocus());
    QTest::keyClick(f.shell.view(), Qt::Key_Delete);
    QTRY_COMPARE(f.held(), 2);
    const auto dismissals = f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_dismiss_notification"));
    // One key press sends one request, and it names id 1, the tile at the top of the list.
    QCOMPARE(dismissals.size(), 1);
    QCOMPARE(dismissals.front().field(QStringLiteral("notification_id")), QStringLiteral("1"));
    QTRY_COMPARE(list->property("count").toInt(), 2);

    auto *clearAll = sheet->findChild<QObject *>(QStringLiteral("clearAllButton"));
    QCOMPARE(clearAll->property("text").toString(), QStringLiteral("Clear All"));
    // Invoking the signal runs its handlers before returning and processes no network events. The
    // two checks that follow therefore see the moment after the sheet closed and before the
    // portal's reply, which a wait would skip.
    QVERIFY(QMetaObject::invokeMethod(clearAll, "clicked"));
    // The sheet closes first, before the portal has answered.
    QVERIFY(!sheet->property("opened").toBool());
    QCOMPARE(f.held(), 2);
    QTRY_COMPARE(f.held(), 0);
    // The last dismissal carries all=1: clearing is a single request for the whole list, not one
    // for each notification left.
    QCOMPARE(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_dismiss_notification")).back().field(
                 QStringLiteral("all")),
             QStringLiteral("1"));
}

void TestNotificationScreens::sheetWhenEmptyAndItsDragLimits()
{
    BellFixture f(notificationsReply(0, 0));
    QVERIFY(f.openSignedIn());
    QVERIFY(!ShellWindow::findItemBelow(f.bell(), QStringLiteral("bellBadge"))->isVisible());
    QObject *sheet = f.openSheet();
    QVERIFY(sheet);
    auto *empty = sheet->findChild<QQuickItem *>(QStringLiteral("noNotifications"));
    QCOMPARE(empty->property("text").toString(), QStringLiteral("No notifications"));
    QVERIFY(empty->isVisible());
    // With nothing to clear the button is hidden, not merely disabled.
    QVERIFY(!sheet->findChild<QQuickItem *>(QStringLiteral("clearAllButton"))->isVisible());

    // Dragged by its handle far up, then far down: it stops at 85 % and 30 %.
    const qreal window = f.shell.view()->height();
    auto *handle = sheet->findChild<QQuickItem *>(QStringLiteral("sheetHandle"));
    // Moves in ten steps, since a drag is recognised from movement while the button is down and
    // one jump might not count. For dy = -600 the pointer goes up 60 pixels a step. The handle's
    // centre is taken anew on each call because it moves with the sheet.
    const auto drag = [&](int dy) {
        const QPoint from = centreOf(handle);
        QTest::mousePress(f.shell.view(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(f.shell.view(), from + QPoint(0, dy * step / 10), 10);
        QTest::mouseRelease(f.shell.view(), Qt::LeftButton, {}, from + QPoint(0, dy));
    };
    drag(-600);
    QTRY_COMPARE(sheet->property("height").toReal(), window * 0.85);
    // From 85 % down to 30 % is 55 % of the height, so 500 pixels reach the limit only in a window
    // up to about 900 pixels high. A taller test window needs a longer drag.
    drag(500);
    QTRY_COMPARE(sheet->property("height").toReal(), window * 0.3);

    QTest::keyClick(f.shell.view(), Qt::Key_Escape);
    QTRY_VERIFY(!sheet->property("visible").toBool());
}

// The portal refuses: the notification stays, in the store and on screen.
void TestNotificationScreens::refusedDismissKeepsTheTile()
{
    BellFixture f(notificationsReply(2, 2));
    f.portal.portal.on(QStringLiteral("halvane_mobile_dismiss_notification"), FakeReply::failure("Not allowed"));
    QVERIFY(f.openSignedIn());
    QTRY_COMPARE(f.held(), 2);
    QObject *sheet = f.openSheet();
    QVERIFY(sheet);
    auto *list = sheet->findChild<QQuickItem *>(QStringLiteral("notificationList"));
    QTRY_VERIFY(list->hasActiveFocus());
    QTest::keyClick(f.shell.view(), Qt::Key_Delete);
    // Waits until the portal has been asked: checking the store sooner would pass before the
    // dismissal had even been tried.
    QTRY_COMPARE(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_dismiss_notification")).size(), 1);
    // Nothing signals that a tile was kept, so the refusal gets a moment to arrive and be handled
    // before the counts are read.
    QTest::qWait(50);
    QCOMPARE(f.held(), 2);
    QCOMPARE(list->property("count").toInt(), 2);
    // A refused dismissal is silent: the portal's "Not allowed" is not put in the message bar.
    QVERIFY(!f.context->messages()->shown());
}

// The home screen refreshes the notifications every 60 seconds. A refresh
// that brings a new notification on top and marks one read, while the user
// has scrolled, moved the keyboard to a row and is swiping a tile, keeps all
// three: the rows stay, the new one is added above them, the read one
// changes in place.
void TestNotificationScreens::refreshKeepsPlaceFocusAndASwipe()
{
    // Thirty rows are more than the sheet can show, so moving the keyboard down makes the list
    // scroll.
    BellFixture f(notificationsReply(30, 30));
    QVERIFY(f.openSignedIn());
    QTRY_COMPARE(f.held(), 30);
    QObject *sheet = f.openSheet();
    QVERIFY(sheet);
    auto *list = sheet->findChild<QQuickItem *>(QStringLiteral("notificationList"));
    QTRY_VERIFY(list->hasActiveFocus());
    for (int step = 0; step < 12; ++step)
        QTest::keyClick(f.shell.view(), Qt::Key_Down);
    QTRY_COMPARE(list->property("currentIndex").toInt(), 12);
    // QPointer turns null when its item is destroyed. That is how the test later tells a row that
    // was kept from one rebuilt with the same content.
    const QPointer<QQuickItem> row = list->property("currentItem").value<QQuickItem *>();
    QTRY_VERIFY(row && row->hasActiveFocus());
    // The list scrolls after the keyboard; wait until it has.
    QTRY_VERIFY(list->property("contentY").toReal() > 0);
    // The place is compared exactly after the refresh, so it must not be taken while the list is
    // still scrolling.
    QVERIFY(waitUntilAtRest(row));
    // Measured in the scene, not in the list: a row added above shifts this one within the
    // content, and the list has to scroll by as much for it to stay under the pointer.
    const QPointF place = row->mapToScene(QPointF(0, 0));

    // Half a swipe to the left, held.
    const QPoint start = row->mapToScene(QPointF(row->width() - 20, row->height() / 2)).toPoint();
    QTest::mousePress(f.shell.view(), Qt::LeftButton, {}, start);
    // Ten steps of a twentieth of the row's width make half a swipe: a row 400 pixels wide moves
    // 20 at a time, 200 in all. The button stays down throughout the refresh.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(f.shell.view(), start - QPoint(step * int(row->width() / 20), 0), 5);
    auto *swipe = row->property("swipe").value<QObject *>();
    QTRY_VERIFY(swipe->property("position").toReal() < 0);
    const qreal swiped = swipe->property("position").toReal();

    // The last one is read now, and a new one comes on top.
    QByteArray fresh = notificationsReply(30, 29);
    // The opening text occurs once in the reply, so exactly one entry, id 99, is put in front.
    // With 29 of 30 unread, id 30 is the one that turns read, and the total is 31.
    fresh.replace(R"({"notifications": [)", R"({"notifications": [{"id": 99, "title": "New sale"},)");
    f.portal.portal.on(QStringLiteral("halvane_mobile_notifications"), FakeReply::success(fresh));
    QVERIFY(runTask(f.context->stores()->notifications()->refresh()).ok());
    QCOMPARE(f.held(), 31);
    QTRY_COMPARE(list->property("count").toInt(), 31);
    QVERIFY2(row, "the row was made anew");
    // The same item is still current although a row was added above it; a list that kept the
    // number 12 instead would have moved to the neighbouring notification.
    QCOMPARE(list->property("currentItem").value<QQuickItem *>(), row.data());
    QVERIFY(row->hasActiveFocus());
    QCOMPARE(row->mapToScene(QPointF(0, 0)), place);
    QCOMPARE(swipe->property("position").toReal(), swiped);
    // The pointer returns to its start before the button is released, so the swipe is undone and
    // does not dismiss the tile.
    QTest::mouseMove(f.shell.view(), start, 5);
    QTest::mouseRelease(f.shell.view(), Qt::LeftButton, {}, start);
}

// Each toast a click selects its type's tab on the home screen; a type
// without a tab leaves the tab as it is.
void TestNotificationScreens::toastClicksSelectTheirTab()
{
    BellFixture f(oneNotification(1, "x"));
    auto presenter = std::make_shared<RecordingToastPresenter>();
    DesktopNotificationService &toasts = DesktopNotificationService::instance();
    // Checks every 50 ms, so that a toast follows a changed reply within the time the QTRY macros
    // wait.
    toasts.configure(f.portal.environment, presenter, 50ms);
    toasts.initialize();
    QVERIFY(f.openSignedIn());
    QObject *home = f.shell.homeController();
    // The store's load, the poller's first record of what exists, then a check.
    QTRY_VERIFY(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_notifications")).size() >= 3);
    // Id 1 existed when polling began. The poller records what it finds first without a toast, and
    // only later ids are announced.
    QVERIFY(presenter->toasts.isEmpty());

    const struct
    {
        const char *type;
        int tab;
    } clicks[] = {{"low_balance", 3}, {"service_activated", 3}, {"new_client", 1}, {"announcement", 0}};
    int id = 1;
    for (const auto &click : clicks) {
        // Each round needs an id the poller has not seen, or no toast would come. The ids run from
        // 2 to 5, so after id 2 there is one toast and after id 5 there are four, which is the id
        // - 1 below.
        f.portal.portal.on(QStringLiteral("halvane_mobile_notifications"),
                           FakeReply::success(oneNotification(++id, click.type)));
        QTRY_COMPARE(presenter->toasts.size(), id - 1);
        presenter->click(presenter->toasts.size() - 1);
        QCOMPARE(home->property("selectedTab").toInt(), click.tab);
    }
    QCOMPARE(presenter->toasts.back().title, QStringLiteral("T5"));
    // The service outlives this test, while the portal behind its environment does not. Detaching
    // it here keeps a later tick from using them.
    toasts.configure(nullptr, nullptr);
}

// "Logout" in the account menu ends the poll of the session. The next
// account's token is in the vault before its home screen starts the poll of
// its own: no tick of the old session fetches that account's backlog, which is
// never toasted; a notification that arrives later is.
void TestNotificationScreens::signOutEndsThePollOfItsSession()
{
    BellFixture f(oneNotification(1, "announcement"));
    const QString action = QStringLiteral("halvane_mobile_notifications");
    f.portal.portal.on(QStringLiteral("halvane_mobile_logout"), FakeReply::success());
    f.portal.portal.on(QStringLiteral("halvane_mobile_login"), FakeReply::success(R"({"token": "tok-b"})"));
    auto presenter = std::make_shared<RecordingToastPresenter>();
    DesktopNotificationService &toasts = DesktopNotificationService::instance();
    toasts.configure(f.portal.environment, presenter, 50ms);
    toasts.initialize();
    QVERIFY(f.openSignedIn());
    // The poll must be running before the sign-out, or the test would show nothing about ending
    // it.
    QTRY_VERIFY(f.portal.portal.requestsFor(action).size() >= 3);

    click(f.shell.view(), f.shell.findItem(QStringLiteral("menuButton")));
    auto *logout = f.shell.find<QQuickItem>(QStringLiteral("logoutItem"));
    // A menu item may exist before the menu is laid out. The click goes to its centre, so it needs
    // a size first.
    QTRY_VERIFY(logout->isVisible() && logout->width() > 0);
    click(f.shell.view(), logout);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("loginScreen")));

    f.portal.portal.on(action, FakeReply::success(R"({"notifications": [
        {"id": 20, "type": "renewal", "title": "Backlog 20"}, {"id": 21, "type": "renewal", "title": "Backlog 21"}]})"));
    // Puts the next account's token in place while the login screen is still shown. A tick left
    // over from the old session would read it and send it with its request.
    f.portal.runWrite(QStringLiteral("auth_token"), QStringLiteral("tok-b"));
    // 250 ms is room for about five ticks of 50 ms.
    QTest::qWait(250);
    // Kept for two uses: the headers are searched for the new token, and the number of requests is
    // the base for counting those made after signing in.
    const auto beforeSignIn = f.portal.portal.requestsFor(action);
    for (const RecordedRequest &request : beforeSignIn)
        QVERIFY2(request.header("X-HV-TOKEN") != "tok-b", "a tick of the ended session reached the next one");
    QVERIFY(presenter->toasts.isEmpty());

    f.shell.type(QStringLiteral("emailField"), QStringLiteral("bea@example.com"));
    f.shell.type(QStringLiteral("passwordField"), QStringLiteral("secret 2"));
    QVERIFY(f.shell.press("login"));
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    // The store's load and the poll's record of what exists, then ticks.
    QTRY_VERIFY(f.portal.portal.requestsFor(action).size() >= beforeSignIn.size() + 4);
    // At least four requests have followed: the store's load, the poll's first record and two or
    // more ticks. The ticks found 20 and 21 again and announced neither.
    QVERIFY(presenter->toasts.isEmpty());

    f.portal.portal.on(action, FakeReply::success(R"({"notifications": [{"id": 22, "type": "renewal", "title": "New 22"},
        {"id": 20, "type": "renewal", "title": "Backlog 20"}, {"id": 21, "type": "renewal", "title": "Backlog 21"}]})"));
    // The reply still holds 20 and 21; 22 alone is new to the poll, so exactly one toast is due.
    QTRY_COMPARE(presenter->toasts.size(), 1);
    QCOMPARE(presenter->toasts.front().title, QStringLiteral("New 22"));
    toasts.configure(nullptr, nullptr);
}

void TestNotificationScreens::updateDialogOffersTheDownload_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Update Now") << "confirmButton" << true;
    QTest::newRow("Later") << "cancelButton" << false;
}

void TestNotificationScreens::updateDialogOffersTheDownload()
{
    QFETCH(QString, button);
    QFETCH(bool, opens);
    ShellFixture f;
    auto opener = std::make_shared<RecordingUrlOpener>();
    // The fixture's own context has neither the short delay nor the recording opener. It is
    // replaced before the window opens, so the screens are built on the new one.
    f.context.reset();
    f.context.emplace(f.portal.environment, ShellSettings{.updateCheckDelay = 10ms}, opener);
    // The manifest is a plain GET: it carries no action.
    f.portal.portal.on(QString(),
                       FakeReply::raw(R"({"version": "1.2.0", "url": "https://dl.example/halvane-1.2.0.msi"})"));
    QVERIFY(f.openSignedIn());
    auto *dialog = f.shell.find(QStringLiteral("updateDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Update Available"));
    QCOMPARE(dialog->property("message").toString(),
             QStringLiteral("A new version (1.2.0) is available. You are on 1.0.0."));
    QCOMPARE(dialog->findChild<QObject *>(QStringLiteral("cancelButton"))->property("text").toString(),
             QStringLiteral("Later"));
    QCOMPARE(dialog->findChild<QObject *>(QStringLiteral("confirmButton"))->property("text").toString(),
             QStringLiteral("Update Now"));

    auto *pressed = dialog->findChild<QQuickItem *>(button);
    // The dialog's button needs its final size before the click is aimed at its centre.
    QTRY_VERIFY(pressed->isVisible() && pressed->width() > 0);
    QTest::mouseClick(f.shell.view(), Qt::LeftButton, {}, centreOf(pressed));
    // Both buttons close the dialog; they differ only in what reached the opener.
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // Compares the whole list, so "Update Now" must open the manifest's address exactly once and
    // "Later" must open nothing.
    QCOMPARE(opener->opened,
             opens ? QList<QUrl>{QUrl(QStringLiteral("https://dl.example/halvane-1.2.0.msi"))} : QList<QUrl>{});
}

QTEST_MAIN(TestNotificationScreens)
#include "test_notification_screens.moc"
