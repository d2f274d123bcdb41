// The Dashboard tab: relative times, figure texts, activity icons and
// colours, the figure row's card width, the setup card's rules, the
// three-way refresh with one indicator, and the real tab in the window
// (loaded, error with "Retry", F5), plus the home screen's start-up setup
// check that opens the wizard.

#include "dashboard_tab_controller.h"
#include "display_format.h"
#include "home_controller.h"
#include "setup_progress_controller.h"
#include "setup_status.h"
#include "shell_fixture.h"
#include "store_fixture.h"
#include "task_runner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// The dashboard and the store settings are both read with the first of these requests, so one full
// load counts as two in the tests below.
const QString kDashboard = QStringLiteral("halvane_mobile_dashboard");
const QString kNotifications = QStringLiteral("halvane_mobile_notifications");
const QString kSetup = QStringLiteral("halvane_mobile_get_setup_status");

// Text that is not a JSON object gives an empty map, the same as an object without keys. Values
// keep their JSON types, so "true" in quotes stays text.
QVariantMap statusFrom(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// The revenue is chosen to round down to $1234, and the second activity has a type without an icon
// of its own.
const QByteArray kDashboardData = R"({"user": {"name": "Nora"}, "balance": 12.5, "active_clients": 7,
    "active_services": 11, "month_sales": 3, "month_revenue": 1234.4,
    "recent_activity": [{"type": "new_client", "description": "Ann signed up", "timestamp": "2026-12-01T10:00:00Z"},
                        {"type": "mystery", "description": "Something else", "timestamp": "2026-12-02T10:00:00Z"}]})";

} // namespace

class TestDashboardScreens : public QObject
{
    Q_OBJECT

private slots:
    void formatTime_data();
    void formatTime();
    void figureTexts();
    void activityIconAndColour_data();
    void activityIconAndColour();
    void statCardWidthFillsOneLine();
    void setupCardRules_data();
    void setupCardRules();
    void setupCardCheck_data();
    void setupCardCheck();
    void setupCardAnswerAfterItWentChangesNothing();
    void refreshRunsAllThreeWithOneIndicator();

    void loadedTabShowsFiguresAndActivity();
    void errorViewRetriesTheFullLoad();
    void f5RefreshesKeepingThePage();
    void progressCardOpensTheWizardAndChecksAgain_data();
    void progressCardOpensTheWizardAndChecksAgain();
    void startUpCheckOpensWizardOnlyWhenPending_data();
    void startUpCheckOpensWizardOnlyWhenPending();
};

// Ages are counted back from a fixed noon. Units are cut, not rounded: 59 minutes and 59 seconds
// is still 59m, and 23 hours 59 minutes is still 23h.
void TestDashboardScreens::formatTime_data()
{
    QTest::addColumn<qint64>("ageSeconds");
    QTest::addColumn<QString>("expected");

    QTest::newRow("just now") << qint64(30) << "0m ago";
    QTest::newRow("59 minutes") << qint64(59 * 60 + 59) << "59m ago";
    QTest::newRow("60 minutes") << qint64(60 * 60) << "1h ago";
    QTest::newRow("23 h 59 min") << qint64(23 * 3600 + 59 * 60) << "23h ago";
    // 2026-12-15 12:00 local minus 24 hours is Dec 14.
    QTest::newRow("24 hours") << qint64(24 * 3600) << "Dec 14";
}

void TestDashboardScreens::formatTime()
{
    QFETCH(qint64, ageSeconds);
    QFETCH(QString, expected);
    // The current time is passed in, so the result does not depend on when the test runs. It is
    // local time, because the date text after a day is local as well.
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0));
    QCOMPARE(DashboardTabController::formatTime(now.addSecs(-ageSeconds), now), expected);
}

void TestDashboardScreens::figureTexts()
{
    QCOMPARE(DashboardTabController::revenueText(1234.4), QStringLiteral("$1234"));
    // A half goes up. Rounding halves to the even number would give $1234 here.
    QCOMPARE(DashboardTabController::revenueText(1234.5), QStringLiteral("$1235"));
    // Rounds to zero without keeping the sign, so no "$-0" appears.
    QCOMPARE(DashboardTabController::revenueText(-0.4), QStringLiteral("$0"));
    // The wallet balance goes through the shared count text.
    QCOMPARE(countText(12.5, QStringLiteral("$")), QStringLiteral("$12.50"));
}

void TestDashboardScreens::activityIconAndColour_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("colour");

    QTest::newRow("sale") << "storefront_sale" << "storefront" << "#22c55e";
    QTest::newRow("new client") << "new_client" << "person_add" << "#3b82f6";
    QTest::newRow("renewal") << "renewal" << "sync" << "#3b82f6";
    QTest::newRow("activated") << "service_activated" << "check_circle" << "#22c55e";
    QTest::newRow("payment failed") << "payment_failed" << "error" << "#ef4444";
    // A type without an entry of its own gets the grey info icon.
    QTest::newRow("other") << "stripe_connected" << "info" << "#757575";
    // Exact, case-sensitive codes.
    QTest::newRow("capitals") << "Renewal" << "info" << "#757575";
    QTest::newRow("empty") << "" << "info" << "#757575";
}

void TestDashboardScreens::activityIconAndColour()
{
    QFETCH(QString, type);
    QFETCH(QString, icon);
    QFETCH(QString, colour);
    QCOMPARE(DashboardTabController::activityIcon(type), icon);
    // QColor::name() writes lower-case #rrggbb, so the table must use lower case too.
    QCOMPARE(DashboardTabController::activityColor(type).name(), colour);
}

void TestDashboardScreens::statCardWidthFillsOneLine()
{
    // Four cards share the line with three gaps of 8, so (824 - 24) / 4 = 200.
    QCOMPARE(DashboardTabController::statCardWidth(824), 200.0);
    // The same sum backwards: (500 - 24) / 4 = 119, and four cards of 119 plus 24 fill the 500
    // exactly.
    QCOMPARE(4 * DashboardTabController::statCardWidth(500) + 3 * 8, 500.0);
}

void TestDashboardScreens::setupCardRules_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<double>("fraction");

    QTest::newRow("complete") << QByteArray(R"({"onboarding_complete": true, "progress_percent": 100})") << false
                              << 1.0;
    QTest::newRow("pending") << QByteArray(R"({"onboarding_complete": false, "progress_percent": 50})") << true
                             << 0.5;
    // The card hides only when the status says it is complete, so an empty status shows it with
    // nothing filled in.
    QTest::newRow("missing keys: empty bar") << QByteArray("{}") << true << 0.0;
    // Only a real JSON true counts as complete, not the word in quotes.
    QTest::newRow("text true still shows") << QByteArray(R"({"onboarding_complete": "true"})") << true << 0.0;
    // The percent is cut to a whole number before it is divided: 37.9 becomes 37, then 0.37.
    QTest::newRow("percent truncated") << QByteArray(R"({"progress_percent": 37.9})") << true << 0.37;
    QTest::newRow("percent as text counts 0") << QByteArray(R"({"progress_percent": "80"})") << true << 0.0;
}

void TestDashboardScreens::setupCardRules()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, shown);
    QFETCH(double, fraction);
    const QVariantMap map = statusFrom(status);
    QCOMPARE(SetupStatus::progressCardShown(map), shown);
    // QCOMPARE allows doubles a tiny difference, so a division such as 37 / 100 still matches
    // 0.37.
    QCOMPARE(SetupStatus::progressFraction(map), fraction);
}

// The three kinds of answer: a status object, a refusal from the portal, and data of the wrong
// shape. The last two must leave the card hidden with no text.
void TestDashboardScreens::setupCardCheck_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("progressText");

    QTest::newRow("pending") << FakeReply::success(R"({"onboarding_complete": false, "progress": "2 of 4 steps"})")
                             << true << "2 of 4 steps";
    QTest::newRow("portal message hides it") << FakeReply::failure("No store") << false << "";
    QTest::newRow("data not an object hides it") << FakeReply::success("[1, 2]") << false << "";
}

void TestDashboardScreens::setupCardCheck()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, shown);
    QFETCH(QString, progressText);
    StoreFixture f;
    f.fake().on(kSetup, reply);
    SetupProgressController card;
    // The spy is set up before check() so that it cannot miss the change.
    QSignalSpy changed(&card, &SetupProgressController::changed);
    // Hidden until an answer arrives, so the card does not flash up for users who have finished
    // the setup.
    QVERIFY(!card.shown());
    card.check();
    // wait() needs a signal emitted after it starts, so this also relies on the answer arriving
    // through the event loop and not inside check().
    QVERIFY(changed.wait());
    // Loaded means that an answer came, even a failed one.
    QVERIFY(card.loaded());
    QCOMPARE(card.shown(), shown);
    QCOMPARE(card.progressText(), progressText);
    // A failed check only hides the card and does not bother the user with a message.
    QVERIFY(!f.messages()->shown());
}

void TestDashboardScreens::setupCardAnswerAfterItWentChangesNothing()
{
    StoreFixture f;
    // The delay keeps the answer under way while the card is destroyed below.
    f.fake().on(kSetup, FakeReply::success(R"({"onboarding_complete": false})").after(50ms));
    auto card = std::make_unique<SetupProgressController>();
    card->check();
    card.reset();
    // Wait until the portal has really sent the answer; before that there is nothing that could
    // reach the destroyed card.
    QTRY_COMPARE(f.fake().repliesSent(), 1);
    // Gives the event loop time to deliver the answer. There is nothing to compare afterwards: a
    // callback that still used the card would show as a crash here.
    QTest::qWait(20);
}

void TestDashboardScreens::refreshRunsAllThreeWithOneIndicator()
{
    StoreFixture f;
    // The dashboard answers well before the notifications, which leaves a clear span in which its
    // data is shown while the refresh still runs.
    f.fake().on(kDashboard, FakeReply::success(kDashboardData).after(20ms));
    f.fake().on(kNotifications, FakeReply::failure("Notifications are down").after(150ms));
    DashboardTabController controller;
    QSignalSpy refreshing(&controller, &DashboardTabController::refreshingChanged);
    // The indicator stays until the slowest (the failing notifications) has
    // ended: it is still on when the dashboard's answer is shown.
    auto *dashboard = f.context->stores()->dashboard();
    // Empty until the dashboard first has data, then fixed, so later state changes cannot
    // overwrite what was seen at that moment.
    std::optional<bool> refreshingWhenShown;
    // The controller is the context object, so the connection ends with it and the lambda cannot
    // run on a destroyed controller.
    connect(dashboard, &Notifier::stateChanged, &controller, [&] {
        if (!refreshingWhenShown && dashboard->state().data)
            refreshingWhenShown = controller.refreshing();
    });

    controller.refresh();
    // The indicator is on as soon as refresh() returns, before an answer has come.
    QVERIFY(controller.refreshing());
    // A second press while it runs starts nothing more.
    controller.refresh();
    // The dashboard and the store settings (both from the dashboard's answer), and the notifications.
    QTRY_COMPARE(f.sent(kDashboard).size(), 2);
    QTRY_COMPARE(f.sent(kNotifications).size(), 1);
    QTRY_VERIFY(refreshingWhenShown.has_value());
    QVERIFY(*refreshingWhenShown);
    QTRY_VERIFY(!controller.refreshing());
    // Once on and once off. The second refresh() and the three separate endings add no signals of
    // their own.
    QCOMPARE(refreshing.count(), 2);
    // The failed notifications do not spoil the dashboard's own state.
    QCOMPARE(f.context->stores()->dashboard()->state().status, LoadingStatus::Loaded);
}

namespace {

struct DashboardShell : ShellFixture
{
    DashboardShell()
    {
        // With the setup complete, the home screen opens no wizard over the tab and no progress
        // card is shown.
        portal.portal.on(kSetup, FakeReply::success(R"({"onboarding_complete": true})"));
    }
    // Counts only visible items on the current screen, so an item that exists but is hidden is the
    // same as none.
    [[nodiscard]] QList<QQuickItem *> shown(const QString &name) const { return visibleItems(shell.screen(), name); }
    [[nodiscard]] QStringList texts(const QString &name) const
    {
        QStringList found;
        for (QQuickItem *item : shown(name))
            found.append(item->property("text").toString());
        return found;
    }
};

} // namespace

void TestDashboardScreens::loadedTabShowsFiguresAndActivity()
{
    DashboardShell f;
    f.portal.portal.on(kDashboard, FakeReply::success(kDashboardData));
    QVERIFY(f.openSignedIn());
    // Waits for the dashboard's answer. The figures come with the same answer, so the checks after
    // it need no waiting of their own.
    QTRY_COMPARE(f.texts(QStringLiteral("greeting")), QStringList{QStringLiteral("Hey, Nora")});
    // Clients, services, sales and revenue, in the order of the cards on the line.
    QCOMPARE(f.texts(QStringLiteral("statValue")),
             (QStringList{QStringLiteral("7"), QStringLiteral("11"), QStringLiteral("3"), QStringLiteral("$1234")}));
    QCOMPARE(f.texts(QStringLiteral("walletBalance")), QStringList{QStringLiteral("$12.50")});
    QCOMPARE(f.shown(QStringLiteral("activityTile")).size(), 2);
    // The second activity has the unknown type and falls back to the info icon.
    QCOMPARE(f.shown(QStringLiteral("activityIcon")).at(1)->property("glyph").toString(), QStringLiteral("info"));
    // The store settings came with it: the four cards follow.
    QTRY_COMPARE(f.shown(QStringLiteral("storeSettingsCard")).size(), 1);
    QCOMPARE(f.shown(QStringLiteral("domainSettingsCard")).size(), 1);
    QCOMPARE(f.shown(QStringLiteral("paymentSettingsCard")).size(), 1);
    QCOMPARE(f.shown(QStringLiteral("designSettingsCard")).size(), 1);
    // Onboarding is complete: no progress card.
    QVERIFY(f.shown(QStringLiteral("setupProgressCard")).isEmpty());
}

void TestDashboardScreens::errorViewRetriesTheFullLoad()
{
    DashboardShell f;
    f.portal.portal.on(kDashboard, FakeReply::failure("Dashboard is down"));
    QVERIFY(f.openSignedIn());
    QTRY_COMPARE(f.texts(QStringLiteral("listErrorText")), QStringList{QStringLiteral("Dashboard is down")});
    // The new answer is set before the click, and its delay keeps the placeholder on screen long
    // enough to be seen.
    f.portal.portal.on(kDashboard, FakeReply::success(kDashboardData).after(100ms));
    QList<QQuickItem *> retry = f.shown(QStringLiteral("retryButton"));
    QCOMPARE(retry.size(), 1);
    click(f.shell.view(), retry.front());
    // The full load passes through the placeholder.
    QTRY_VERIFY(!f.shown(QStringLiteral("dashboardShimmer")).isEmpty());
    QTRY_COMPARE(f.texts(QStringLiteral("greeting")), QStringList{QStringLiteral("Hey, Nora")});
    // One for the failed load, which went no further, then the dashboard and the store settings
    // after "Retry".
    QCOMPARE(f.portal.portal.requestsFor(kDashboard).size(), 3);
}

void TestDashboardScreens::f5RefreshesKeepingThePage()
{
    DashboardShell f;
    f.portal.portal.on(kDashboard, FakeReply::success(kDashboardData));
    QVERIFY(f.openSignedIn());
    QTRY_COMPARE(f.texts(QStringLiteral("greeting")), QStringList{QStringLiteral("Hey, Nora")});
    // Kept only to compare addresses at the end: a rebuilt page would have a different greeting
    // item.
    QQuickItem *greeting = f.shown(QStringLiteral("greeting")).front();
    const int before = f.portal.portal.requestsFor(kDashboard).size();
    // Slow notifications keep the indicator up long enough to be caught.
    f.portal.portal.on(kNotifications, FakeReply::success(R"({"notifications": []})").after(100ms));

    QTest::keyClick(f.shell.view(), Qt::Key_F5);
    // Must be seen on before waiting for it to go: it is also absent before the refresh starts, so
    // the next wait alone would pass at once.
    QTRY_VERIFY(!f.shown(QStringLiteral("refreshIndicator")).isEmpty());
    QTRY_VERIFY(f.shown(QStringLiteral("refreshIndicator")).isEmpty());
    // Dashboard and store settings, side by side with the notifications.
    QCOMPARE(f.portal.portal.requestsFor(kDashboard).size(), before + 2);
    // The page stayed: the same greeting item, never the placeholder.
    QCOMPARE(f.shown(QStringLiteral("greeting")).front(), greeting);
}

void TestDashboardScreens::progressCardOpensTheWizardAndChecksAgain_data()
{
    QTest::addColumn<bool>("byEscape");
    // Both ways out of the wizard must lead to the same fresh check.
    QTest::newRow("Skip") << false;
    QTest::newRow("Escape") << true;
}

void TestDashboardScreens::progressCardOpensTheWizardAndChecksAgain()
{
    QFETCH(bool, byEscape);
    ShellFixture f;
    // Without onboarding_complete the home screen opens nothing, but the card shows.
    f.portal.portal.on(kSetup, FakeReply::success(R"({"progress": "1 of 4 steps", "progress_percent": 25,
        "steps": {"store_name": true}})"));
    f.portal.portal.on(kDashboard, FakeReply::success(kDashboardData));
    QVERIFY(f.openSignedIn());
    QQuickItem *card = nullptr;
    // The assignment inside the condition repeats the search on each try, as the card may not
    // exist yet when the polling starts.
    QTRY_VERIFY((card = f.shell.findItem(QStringLiteral("setupProgressCard"))) && card->isVisible());
    QCOMPARE(f.shell.findItem(QStringLiteral("setupProgressText"))->property("text").toString(),
             QStringLiteral("1 of 4 steps"));
    QCOMPARE(f.shell.findItem(QStringLiteral("setupProgressBar"))->property("value").toDouble(), 0.25);
    // Both counts are taken before the wizard opens, so the checks at the end see only what
    // leaving it sends.
    const int dashboardRequests = f.portal.portal.requestsFor(kDashboard).size();
    const int checks = f.portal.portal.requestsFor(kSetup).size();

    QQuickItem *continueSetup = f.shell.findItem(QStringLiteral("continueSetupButton"));
    // A button that is still moving with its page could slip away from under the click.
    QVERIFY(waitUntilAtRest(continueSetup));
    click(f.shell.view(), continueSetup);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("setupWizardScreen")));
    // The card handed on its status: the name step is done, so Design comes first.
    QCOMPARE(f.shell.screen()->property("controller").value<QObject *>()->property("currentStep").toInt(), 1);

    // Changed while the wizard is open, so that the check on the way back finds the setup complete
    // and hides the card.
    f.portal.portal.on(kSetup, FakeReply::success(R"({"onboarding_complete": true})"));
    if (byEscape)
        QTest::keyClick(f.shell.view(), Qt::Key_Escape);
    else
        click(f.shell.view(), f.shell.findItem(QStringLiteral("skipButton")));
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    QTRY_COMPARE(f.portal.portal.requestsFor(kSetup).size(), checks + 1);
    QTRY_VERIFY(!f.shell.findItem(QStringLiteral("setupProgressCard"))->isVisible());
    // Only the card checks again; the dashboard is not refreshed for it.
    QTest::qWait(50);
    QCOMPARE(f.portal.portal.requestsFor(kDashboard).size(), dashboardRequests);
}

// Only a JSON false opens the wizard. This is stricter than the card, which also shows when the
// key is missing.
void TestDashboardScreens::startUpCheckOpensWizardOnlyWhenPending_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("opens");

    QTest::newRow("pending") << QByteArray(R"({"onboarding_complete": false})") << true;
    QTest::newRow("complete") << QByteArray(R"({"onboarding_complete": true})") << false;
    QTest::newRow("missing") << QByteArray(R"({"progress": "1 of 4"})") << false;
    QTest::newRow("null") << QByteArray(R"({"onboarding_complete": null})") << false;
    QTest::newRow("number 0") << QByteArray(R"({"onboarding_complete": 0})") << false;
}

void TestDashboardScreens::startUpCheckOpensWizardOnlyWhenPending()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, opens);
    ShellFixture f;
    f.portal.portal.on(kSetup, FakeReply::success(status));
    f.portal.portal.on(kDashboard, FakeReply::success(kDashboardData));
    QVERIFY(f.openSignedIn());
    // The check must have been sent before its effect, or the lack of one, can be judged.
    QTRY_VERIFY(!f.portal.portal.requestsFor(kSetup).isEmpty());
    if (!opens) {
        // Wait until both start-up requests are in, so that a third one further down could only be
        // a refresh.
        QTRY_COMPARE(f.portal.portal.requestsFor(kDashboard).size(), 2);
        // Time for a wrongly opened wizard, or a refresh, to show.
        QTest::qWait(100);
        QCOMPARE(f.shell.screenName(), QStringLiteral("homeScreen"));
        // Dashboard and store settings loaded once at start, never refreshed.
        QCOMPARE(f.portal.portal.requestsFor(kDashboard).size(), 2);
        return;
    }
    QVERIFY(f.shell.waitForScreen(QStringLiteral("setupWizardScreen")));
    // "Skip" by mouse: back home on the same tab, dashboard and settings refreshed.
    QQuickItem *skip = f.shell.findItem(QStringLiteral("skipButton"));
    QVERIFY(skip);
    click(f.shell.view(), skip);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    // Tab 0 is the Dashboard, the one the user was on before the wizard opened.
    QCOMPARE(f.shell.homeController()->property("selectedTab").toInt(), 0);
    // Two requests from the start and two from the refresh after the wizard closes.
    QTRY_COMPARE(f.portal.portal.requestsFor(kDashboard).size(), 4);
    // Skipping only leaves the wizard; it must not tell the portal that the onboarding is done.
    QVERIFY(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_complete_onboarding")).isEmpty());
}

QTEST_MAIN(TestDashboardScreens)
#include "test_dashboard_screens.moc"
