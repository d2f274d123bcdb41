// The application shell driven through its real screens: where the splash
// leads, sign-in and sign-out, the expired session, the tabs and the badge.

#include "home_controller.h"
#include "shell_fixture.h"
#include "task_runner.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

const QString kSplash = QStringLiteral("splashScreen");
const QString kLogin = QStringLiteral("loginScreen");
const QString kHome = QStringLiteral("homeScreen");

QByteArray ticketsWithReplies(int adminReplies, int others = 1)
{
    QByteArray list;
    for (int i = 0; i < adminReplies + others; ++i) {
        if (!list.isEmpty())
            list += ',';
        list += R"({"id": )" + QByteArray::number(i + 1) + R"(, "status": ")"
            + (i < adminReplies ? "admin_reply" : "open") + R"("})";
    }
    return R"({"tickets": [)" + list + "]}";
}

void pressKey(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window, key, modifiers);
}

void typeText(QWindow *window, const QString &text)
{
    for (const char ch : text.toLatin1())
        QTest::keyClick(window, ch);
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void everyScreenAndComponentLoads_data();
    void everyScreenAndComponentLoads();
    void splashLeadsByStoredToken_data();
    void splashLeadsByStoredToken();
    void unreadableVaultOffersRetry();
    void signInThenLogoutReturnsToLogin();
    void keyboardAloneSignsIn();
    void formColumnFollowsTheWindowWidth_data();
    void formColumnFollowsTheWindowWidth();
    void registrationGoesBackToLogin();
    void logoutWithoutNetworkStillSignsOut();
    void expiredSessionLeadsToLogin();
    void homeStartsTheSixLoadsAndRefreshesNotifications();
    void controlNumberSwitchesTabs();
    void replyBadgeCountsStaffReplies();
};

void TestShell::everyScreenAndComponentLoads_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file :
         {"app/HalvaneApp.qml", "screens/SplashScreen.qml", "screens/LoginScreen.qml", "screens/RegisterScreen.qml",
          "screens/ForgotPasswordScreen.qml", "screens/ChangePasswordScreen.qml", "screens/HomeScreen.qml",
          "widgets/GoogleSignInButton.qml", "widgets/GoogleLogoPainter.qml", "widgets/AppCard.qml",
          "widgets/AppChip.qml", "widgets/AppButton.qml", "widgets/IconButton.qml", "widgets/ErrorLine.qml",
          "widgets/AccountHeading.qml",
          "widgets/ConfirmDialog.qml", "widgets/MessageBar.qml", "widgets/StatusBadge.qml",
          "widgets/AppTextField.qml", "widgets/PrimaryButton.qml", "widgets/AppTextButton.qml",
          "widgets/ShimmerList.qml", "widgets/AnimatedCount.qml", "widgets/TapScale.qml",
          "widgets/StaggeredListItem.qml"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

// The navigation stack swallows a screen that fails to build and stays
// empty, so every file must compile and build on its own.
void TestShell::everyScreenAndComponentLoads()
{
    QFETCH(QString, file);
    ShellFixture f;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Halvane/") + file));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    if (file.endsWith(QLatin1String("MessageBar.qml")))
        return; // needs its message centre as a required property
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
}

void TestShell::splashLeadsByStoredToken_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("screen");
    QTest::newRow("token") << std::optional<QString>(QStringLiteral("tok-1")) << kHome;
    QTest::newRow("no token") << std::optional<QString>() << kLogin;
    QTest::newRow("empty token") << std::optional<QString>(QString()) << kLogin;
}

void TestShell::splashLeadsByStoredToken()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(QString, screen);
    ShellFixture f;
    if (stored)
        f.portal.runWrite(QStringLiteral("auth_token"), *stored);
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(screen));
    // The splash was replaced, not covered: Back has nowhere to go.
    QCOMPARE(f.shell.depth(), 1);
    pressKey(f.shell.view(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.shell.screenName(), screen);
    QCOMPARE(f.shell.depth(), 1);
}

void TestShell::unreadableVaultOffersRetry()
{
    ShellFixture f;
    f.portal.store->setFailure(QStringLiteral("The keyring is locked"));
    QVERIFY(f.open());
    auto *failure = f.shell.find<QQuickItem>(QStringLiteral("vaultFailure"));
    QVERIFY(failure);
    QTRY_VERIFY(failure->isVisible());
    QCOMPARE(f.shell.screenName(), kSplash);

    f.portal.store->setFailure({});
    auto *retry = f.shell.find<QObject>(QStringLiteral("retryButton"));
    QVERIFY(QMetaObject::invokeMethod(retry, "clicked"));
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);
}

void TestShell::signInThenLogoutReturnsToLogin()
{
    ShellFixture f;
    f.portal.portal.on(QStringLiteral("halvane_mobile_login"),
                       FakeReply::success(R"({"token": "fresh-token", "name": "Ann", "email": "ann@example.com"})"));
    f.portal.portal.on(QStringLiteral("halvane_mobile_logout"), FakeReply::success());
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kLogin));

    f.shell.find(QStringLiteral("emailField"))->setProperty("text", QStringLiteral("  ann@example.com "));
    f.shell.find(QStringLiteral("passwordField"))->setProperty("text", QStringLiteral("secret 1"));
    QVERIFY(QMetaObject::invokeMethod(f.shell.screen(), "login"));
    QVERIFY(f.shell.waitForScreen(kHome));
    QCOMPARE(f.shell.depth(), 1);
    const auto logins = f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_login"));
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins.front().field(QStringLiteral("email")), QStringLiteral("ann@example.com"));
    QCOMPARE(logins.front().field(QStringLiteral("password")), QStringLiteral("secret 1"));

    QVERIFY(QMetaObject::invokeMethod(f.shell.homeController(), "logout"));
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);
    QVERIFY(!f.portal.store->entries().contains(QStringLiteral("auth_token")));

    // The gone home screen's session-expired handler stays installed and does nothing.
    f.portal.environment->sessionExpiredHandler()();
    QTest::qWait(50);
    QCOMPARE(f.shell.screenName(), kLogin);
    QCOMPARE(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_logout")).size(), 1);
}

// Enter moves from the e-mail field to the password field and submits from
// there; no mouse is needed to reach the home screen.
void TestShell::keyboardAloneSignsIn()
{
    ShellFixture f;
    f.portal.portal.on(QStringLiteral("halvane_mobile_login"), FakeReply::success(R"({"token": "t-1"})"));
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kLogin));
    QVERIFY(QTest::qWaitForWindowActive(f.shell.view()));
    QTRY_VERIFY(f.shell.find<QQuickItem>(QStringLiteral("emailField"))->property("input").value<QQuickItem *>()
                    ->hasActiveFocus());

    typeText(f.shell.view(), QStringLiteral("ann@example.com"));
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    typeText(f.shell.view(), QStringLiteral("secret 1"));
    QVERIFY(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_login")).isEmpty());
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    QVERIFY(f.shell.waitForScreen(kHome));
    const auto logins = f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_login"));
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins.front().field(QStringLiteral("email")), QStringLiteral("ann@example.com"));
    QCOMPARE(logins.front().field(QStringLiteral("password")), QStringLiteral("secret 1"));
}

void TestShell::formColumnFollowsTheWindowWidth_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qreal>("width");
    QTest::newRow("601: a centred 400 px column") << 601 << 100.5 << 400.0;
    QTest::newRow("600: 32 px margins") << 600 << 32.0 << 536.0;
    QTest::newRow("1280") << 1280 << 440.0 << 400.0;
}

void TestShell::formColumnFollowsTheWindowWidth()
{
    QFETCH(int, windowWidth);
    QFETCH(qreal, x);
    QFETCH(qreal, width);
    ShellFixture f;
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kLogin));
    f.shell.view()->resize(windowWidth, 720);
    auto *column = f.shell.find<QQuickItem>(QStringLiteral("formColumn"));
    QVERIFY(column);
    QTRY_COMPARE(column->x(), x);
    QCOMPARE(column->width(), width);
}

// "Already have an account? Sign In" closes the registration page; while a
// Google sign-in keeps the form busy, Back does not.
void TestShell::registrationGoesBackToLogin()
{
    ShellFixture f;
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kLogin));
    QVERIFY(QTest::qWaitForWindowActive(f.shell.view()));
    QMetaObject::invokeMethod(f.shell.find(QStringLiteral("createAccountButton")), "clicked");
    QVERIFY(f.shell.waitForScreen(QStringLiteral("registerScreen")));
    QCOMPARE(f.shell.depth(), 2);
    pressKey(f.shell.view(), Qt::Key_Left, Qt::AltModifier);
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);

    QMetaObject::invokeMethod(f.shell.find(QStringLiteral("createAccountButton")), "clicked");
    QVERIFY(f.shell.waitForScreen(QStringLiteral("registerScreen")));
    QMetaObject::invokeMethod(f.shell.find(QStringLiteral("signInInsteadButton")), "clicked");
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);
}

void TestShell::logoutWithoutNetworkStillSignsOut()
{
    ShellFixture f;
    f.context.reset();
    PortalFixture &portal = f.portal;
    portal.runWrite(QStringLiteral("auth_token"), QStringLiteral("tok-1"));
    f.context.emplace(portal.unreachableEnvironment(), ShellSettings{});
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kHome));
    QVERIFY(QMetaObject::invokeMethod(f.shell.homeController(), "logout"));
    QVERIFY(f.shell.waitForScreen(kLogin));
    QVERIFY(portal.store->entries().isEmpty());
}

void TestShell::expiredSessionLeadsToLogin()
{
    ShellFixture f;
    f.portal.runWrite(QStringLiteral("auth_token"), QStringLiteral("old-token"));
    for (const char *action : {"halvane_mobile_dashboard", "halvane_mobile_clients", "halvane_mobile_tickets",
                               "halvane_mobile_wallet", "halvane_mobile_notifications"})
        f.portal.portal.on(QString::fromLatin1(action), FakeReply::failure(QStringLiteral("Token expired")));
    f.portal.portal.on(QStringLiteral("halvane_mobile_logout"), FakeReply::success());
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kHome));
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);
    QVERIFY(!f.portal.store->entries().contains(QStringLiteral("auth_token")));
}

void TestShell::homeStartsTheSixLoadsAndRefreshesNotifications()
{
    ShellFixture f(ShellSettings{.notificationRefresh = 100ms});
    f.portal.runWrite(QStringLiteral("auth_token"), QStringLiteral("tok-1"));
    f.portal.portal.on(QStringLiteral("halvane_mobile_notifications"), FakeReply::success(R"({"notifications": []})"));
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kHome));

    // The store settings are read from the dashboard's answer: two requests.
    const QList<std::pair<QString, int>> loads = {{QStringLiteral("halvane_mobile_dashboard"), 2},
                                                  {QStringLiteral("halvane_mobile_clients"), 1},
                                                  {QStringLiteral("halvane_mobile_tickets"), 1},
                                                  {QStringLiteral("halvane_mobile_wallet"), 1}};
    for (const auto &[action, count] : loads)
        QTRY_COMPARE(f.portal.portal.requestsFor(action).size(), count);
    // The first load, then the periodic refreshes; nothing else is loaded again.
    QTRY_VERIFY(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_notifications")).size() >= 3);
    for (const auto &[action, count] : loads)
        QCOMPARE(f.portal.portal.requestsFor(action).size(), count);
}

void TestShell::controlNumberSwitchesTabs()
{
    ShellFixture f;
    f.portal.runWrite(QStringLiteral("auth_token"), QStringLiteral("tok-1"));
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kHome));
    QVERIFY(QTest::qWaitForWindowActive(f.shell.view()));
    QObject *controller = f.shell.homeController();
    auto *title = f.shell.find(QStringLiteral("homeTitle"));
    auto *body = f.shell.find<QQuickItem>(QStringLiteral("tabBody"));

    const struct
    {
        Qt::Key key;
        int tab;
        const char *title;
        const char *body;
    } presses[] = {{Qt::Key_3, 2, "Support", "supportTab"},
                   {Qt::Key_4, 3, "Wallet", "walletTab"},
                   {Qt::Key_2, 1, "Clients", "clientsTab"},
                   {Qt::Key_1, 0, "Dashboard", "dashboardTab"}};
    for (const auto &press : presses) {
        pressKey(f.shell.view(), press.key, Qt::ControlModifier);
        QCOMPARE(controller->property("selectedTab").toInt(), press.tab);
        QCOMPARE(title->property("text").toString(), QString::fromLatin1(press.title));
        QCOMPARE(body->property("item").value<QObject *>()->objectName(), QString::fromLatin1(press.body));
    }

    // Selecting the tab already shown keeps its body: nothing is rebuilt.
    QObject *shown = body->property("item").value<QObject *>();
    pressKey(f.shell.view(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(body->property("item").value<QObject *>(), shown);
}

void TestShell::replyBadgeCountsStaffReplies()
{
    ShellFixture f;
    f.portal.runWrite(QStringLiteral("auth_token"), QStringLiteral("tok-1"));
    f.portal.portal.on(QStringLiteral("halvane_mobile_tickets"), FakeReply::success(ticketsWithReplies(12)));
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kHome));
    QQuickItem *support = f.shell.findItem(QStringLiteral("tab2"));
    QQuickItem *badge = ShellWindow::findItemBelow(support, QStringLiteral("replyBadge"));
    QQuickItem *count = ShellWindow::findItemBelow(support, QStringLiteral("replyBadgeCount"));
    QVERIFY(badge);
    QTRY_VERIFY(badge->isVisible());
    QCOMPARE(count->property("text").toString(), QStringLiteral("12"));
    QCOMPARE(f.shell.homeController()->property("adminReplyCount").toInt(), 12);

    // The last staff reply answered: the badge goes.
    f.portal.portal.on(QStringLiteral("halvane_mobile_tickets"), FakeReply::success(ticketsWithReplies(0, 3)));
    runTask(f.context->stores()->tickets()->refresh());
    QTRY_VERIFY(!badge->isVisible());
    QCOMPARE(f.shell.homeController()->property("adminReplyCount").toInt(), 0);
}

QTEST_MAIN(TestShell)
#include "test_shell.moc"
