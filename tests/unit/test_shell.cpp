// The application shell driven through its real screens: where the splash
// leads, sign-in and sign-out, the expired session, the tabs and the badge.

#include "home_controller.h"
#include "shell_fixture.h"
#include "task_runner.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// Runs the whole shell against a scripted portal and an in-memory store, and judges it by the
// screen on top, the depth of the navigation stack and the requests that reached the portal. A
// test typically sets replies and the stored token first, then opens the window, because the
// splash picks its screen from that token. Input goes through real key and mouse events where the
// route matters, and through invoked signals or methods where just the outcome does. Each test
// builds its own fixture, so none relies on what another left behind.
const QString kSplash = QStringLiteral("splashScreen");
const QString kLogin = QStringLiteral("loginScreen");
const QString kHome = QStringLiteral("homeScreen");

// Builds a tickets answer with the staff replies first and the open tickets after them, with ids
// counted from 1. With (2, 1), ids 1 and 2 are "admin_reply" and id 3 is "open"; with (0, 3), all
// three are open.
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

// Sends a press and a release to the window and not to an item, so the key takes the usual way
// through shortcuts and focus.
void pressKey(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window, key, modifiers);
}

// Types into whatever has the focus, one key per character. The text passes through Latin-1, so
// characters outside it cannot be typed this way.
void typeText(QWindow *window, const QString &text)
{
    for (const char ch : text.toLatin1())
        QTest::keyClick(window, ch);
}

// What a screen reader is told about an item: its role and its name.
std::pair<QAccessible::Role, QString> accessibleHeading(QObject *item)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
    // An item without an interface gives a recognisable pair, so the comparison in the test fails
    // with a readable message and no null pointer is followed.
    if (!face)
        return {QAccessible::NoRole, QStringLiteral("<no interface>")};
    return {face->role(), face->text(QAccessible::Name)};
}

// The sequences the Back shortcut of the root answers to.
QStringList backSequences(const ShellWindow &shell)
{
    QObject *shortcut = shell.view()->rootObject()->findChild<QObject *>(QStringLiteral("backShortcut"));
    if (!shortcut)
        return {QStringLiteral("<no back shortcut>")};
    // A shortcut can be given as a list in sequences or as a single sequence; both are gathered,
    // so an extra key set either way shows up in the comparison.
    QStringList sequences;
    for (const QVariant &sequence : shortcut->property("sequences").toList())
        sequences.append(sequence.toString());
    if (const QString single = shortcut->property("sequence").toString(); !single.isEmpty())
        sequences.append(single);
    return sequences;
}

// Opens the account menu with the mouse and clicks one of its entries.
bool chooseFromAccountMenu(const ShellWindow &shell, const QString &entry)
{
    click(shell.view(), shell.findItem(QStringLiteral("menuButton")));
    QObject *menu = shell.find(QStringLiteral("accountMenu"));
    auto *item = shell.find<QQuickItem>(entry);
    // Clicking needs the entry's final place, so this waits until the menu has finished opening
    // and the entry has a width. A missing item or a menu that does not open in time gives false.
    if (!menu || !item
        || !QTest::qWaitFor([&] { return menu->property("opened").toBool() && item->isVisible() && item->width() > 0; }))
        return false;
    click(shell.view(), item);
    return true;
}

// Fills all five fields, with the same password in both password fields, so that the form can be
// sent. The registration page must already be showing.
void fillRegistration(const ShellWindow &shell)
{
    shell.type(QStringLiteral("nameField"), QStringLiteral("Ann Lee"));
    shell.type(QStringLiteral("emailField"), QStringLiteral("ann@example.com"));
    shell.type(QStringLiteral("usernameField"), QStringLiteral("ann"));
    shell.type(QStringLiteral("passwordField"), QStringLiteral("secret 1"));
    shell.type(QStringLiteral("confirmationField"), QStringLiteral("secret 1"));
}

} // namespace

// Slots ending in _data supply rows for the slot of the same base name, and every row runs with a
// new ShellFixture.
class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void everyScreenAndComponentLoads_data();
    void everyScreenAndComponentLoads();
    void programNameReachesThePlatform();
    void clickedToastKeepsTheWindowState_data();
    void clickedToastKeepsTheWindowState();
    void splashLeadsByStoredToken_data();
    void splashLeadsByStoredToken();
    void unreadableVaultOffersRetry();
    void signInThenLogoutReturnsToLogin();
    void keyboardAloneSignsIn();
    void formColumnFollowsTheWindowWidth_data();
    void formColumnFollowsTheWindowWidth();
    void registrationGoesBackToLogin();
    void busyRegistrationCannotBeLeft();
    void backspaceOnlyEditsText();
    void signOutClearsEveryScreenAbove();
    void menuLogoutSignsOut();
    void messageBarFloatsAboveTheTabBar();
    void tabBarClicksSwitchTabsAndNameTheHeading();
    void logoutWithoutNetworkStillSignsOut();
    void expiredSessionLeadsToLogin();
    void homeStartsTheSixLoadsAndRefreshesNotifications();
    void controlNumberSwitchesTabs();
    void replyBadgeCountsStaffReplies();
};

// Each row is a path below the Halvane module and is also the row's name, so a failure tells which
// file did not load.
void TestShell::everyScreenAndComponentLoads_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file :
         {"app/HalvaneApp.qml", "app/MaterialControls.qml", "screens/account/SplashScreen.qml", "screens/account/LoginScreen.qml", "screens/account/RegisterScreen.qml",
          "screens/account/ForgotPasswordScreen.qml", "screens/account/ChangePasswordScreen.qml", "screens/home/HomeScreen.qml",
          "screens/account/GoogleSignInButton.qml", "screens/account/GoogleLogoPainter.qml", "widgets/AppCard.qml",
          "widgets/AppChip.qml", "widgets/AppButton.qml", "widgets/IconButton.qml", "widgets/ErrorLine.qml",
          "screens/account/AccountHeading.qml",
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
    // An engine of its own, apart from the shell's window, which this test does not open. A
    // failure is then reported for the one file under test.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Halvane/") + file));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    // The compile check above has already covered this file; just the creation is skipped.
    if (file.endsWith(QLatin1String("MessageBar.qml")))
        return; // needs its message centre as a required property
    // Creation can fail even when compiling succeeded, for example on a required property left
    // unset, so it is checked separately.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
}

void TestShell::programNameReachesThePlatform()
{
    ShellFixture f;
    QVERIFY(f.open());
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Halvane"));
}

void TestShell::clickedToastKeepsTheWindowState_data()
{
    QTest::addColumn<Qt::WindowStates>("before");
    QTest::addColumn<Qt::WindowStates>("after");
    // An empty set of flags is the normal state. It is also what a minimised window must end in,
    // while a maximised one must keep its flag.
    QTest::newRow("normal") << Qt::WindowStates() << Qt::WindowStates();
    QTest::newRow("maximised stays maximised")
        << Qt::WindowStates(Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("minimised comes back") << Qt::WindowStates(Qt::WindowMinimized) << Qt::WindowStates();
}

// What the toast's click does to the program's window.
void TestShell::clickedToastKeepsTheWindowState()
{
    QFETCH(Qt::WindowStates, before);
    QFETCH(Qt::WindowStates, after);
    ShellFixture f;
    QVERIFY(f.open());
    QQuickView *window = f.shell.view();
    window->setWindowStates(before);
    // The window system may apply a state change later, so bringForward() is not called until the
    // starting state has really been reached.
    QTRY_COMPARE(window->windowStates(), before);

    HalvaneApplication::bringForward(*window);
    QTRY_COMPARE(window->windowStates(), after);
    // The state alone does not prove that the window can be seen, so visibility is checked too.
    QVERIFY(window->isVisible());
}

void TestShell::splashLeadsByStoredToken_data()
{
    // The optional keeps "nothing was ever written" apart from a token that was written; both the
    // missing and the empty one must lead to the login screen.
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
    // Written before open(), since the splash decides by what the store holds when it starts.
    if (stored)
        f.portal.runWrite(QStringLiteral("auth_token"), *stored);
    QVERIFY(f.open());
    // The token's presence is enough to reach home here; no login reply is set up in this test.
    QVERIFY(f.shell.waitForScreen(screen));
    // The splash was replaced, not covered: Back has nowhere to go.
    QCOMPARE(f.shell.depth(), 1);
    // Alt+Left is the shell's Back. With one screen on the stack it must change neither the screen
    // nor the depth.
    pressKey(f.shell.view(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.shell.screenName(), screen);
    QCOMPARE(f.shell.depth(), 1);
}

void TestShell::unreadableVaultOffersRetry()
{
    ShellFixture f;
    // Set before the window opens, so the first read of the token already fails.
    f.portal.store->setFailure(QStringLiteral("The keyring is locked"));
    QVERIFY(f.open());
    QQuickItem *failure = nullptr;
    // The macro evaluates its expression again on every try, so the assignment inside it looks the
    // item up afresh and leaves the found pointer for the lines below.
    QTRY_VERIFY((failure = f.shell.find<QQuickItem>(QStringLiteral("vaultFailure"))) && failure->isVisible());
    // A failed read must not pass for "no token": the splash stays and does not move on to the
    // login screen.
    QCOMPARE(f.shell.screenName(), kSplash);
    QStringList texts;
    // Gathers the text of every item below the failure panel, so the message is found wherever it
    // sits in the layout. Items without a text property add an empty string.
    for (const QQuickItem *item : failure->findChildren<QQuickItem *>())
        texts << item->property("text").toString();
    QVERIFY2(texts.contains(QStringLiteral("Your saved session could not be read: The keyring is locked")),
             qPrintable(texts.join(QStringLiteral(" | "))));

    f.portal.store->setFailure({});
    auto *retry = f.shell.find<QQuickItem>(QStringLiteral("retryButton"));
    QVERIFY(retry && retry->isVisible());
    QCOMPARE(retry->property("text").toString(), QStringLiteral("Try Again"));
    // With the failure lifted, the retry reads the store again. No token was ever stored, so it
    // leads to the login screen.
    click(f.shell.view(), retry);
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);
}

// Goes once round the session: login, home, logout, login. The depth is 1 at each stop, so each
// screen has replaced the one before it.
void TestShell::signInThenLogoutReturnsToLogin()
{
    ShellFixture f;
    f.portal.portal.on(QStringLiteral("halvane_mobile_login"),
                       FakeReply::success(R"({"token": "fresh-token", "name": "Ann", "email": "ann@example.com"})"));
    f.portal.portal.on(QStringLiteral("halvane_mobile_logout"), FakeReply::success());
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kLogin));

    // The spaces around the address are deliberate: the request checked below must carry the
    // address without them. The password keeps its inner space.
    f.shell.find(QStringLiteral("emailField"))->setProperty("text", QStringLiteral("  ann@example.com "));
    f.shell.find(QStringLiteral("passwordField"))->setProperty("text", QStringLiteral("secret 1"));
    // Calls the screen's own method, so this test does not depend on where the button is or which
    // field has the focus.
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
    // Signing out must also remove the stored token, or the next start would go straight to home.
    QVERIFY(!f.portal.store->entries().contains(QStringLiteral("auth_token")));

    // The gone home screen's session-expired handler stays installed and does nothing.
    f.portal.environment->sessionExpiredHandler()();
    // Leaves time for a wrong reaction to appear; without the pause the checks could pass before
    // it happened.
    QTest::qWait(50);
    QCOMPARE(f.shell.screenName(), kLogin);
    // Still one request: the late call of the handler did not start a second logout.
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
    // Typed keys are lost unless the window is active.
    QVERIFY(QTest::qWaitForWindowActive(f.shell.view()));
    // The text field wraps an inner input item, and that one holds the keyboard focus. The focus
    // may come a little after the screen is shown, hence the wait.
    QTRY_VERIFY(f.shell.find<QQuickItem>(QStringLiteral("emailField"))->property("input").value<QQuickItem *>()
                    ->hasActiveFocus());

    typeText(f.shell.view(), QStringLiteral("ann@example.com"));
    // This Return just moves the focus, so the password typed next lands in its own field.
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    typeText(f.shell.view(), QStringLiteral("secret 1"));
    // Checked before the second Return: the first must not have sent a form that had no password
    // yet.
    QVERIFY(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_login")).isEmpty());
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    QVERIFY(f.shell.waitForScreen(kHome));
    const auto logins = f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_login"));
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins.front().field(QStringLiteral("email")), QStringLiteral("ann@example.com"));
    QCOMPARE(logins.front().field(QStringLiteral("password")), QStringLiteral("secret 1"));
}

// The rows 600 and 601 sit on either side of the switch. At 601 the column is 400 wide and starts
// at (601 - 400) / 2 = 100.5; at 600 it takes 600 - 2 * 32 = 536 and starts at 32. At 1280 it
// stays 400 wide and starts at (1280 - 400) / 2 = 440.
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
    // The layout follows the resize with a delay, so the position is waited for; the width is then
    // read directly.
    QTRY_COMPARE(column->x(), x);
    QCOMPARE(column->width(), width);
}

// Alt+Left, the mouse's back button and "Already have an account? Sign In"
// each close the registration page.
void TestShell::registrationGoesBackToLogin()
{
    ShellFixture f;
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kLogin));
    QVERIFY(QTest::qWaitForWindowActive(f.shell.view()));
    // True when the registration page is on top and the login screen lies under it, which is depth
    // 2. Each way back then has to bring the depth to 1.
    const auto openRegistration = [&] {
        QMetaObject::invokeMethod(f.shell.find(QStringLiteral("createAccountButton")), "clicked");
        return f.shell.waitForScreen(QStringLiteral("registerScreen")) && f.shell.depth() == 2;
    };

    QVERIFY(openRegistration());
    pressKey(f.shell.view(), Qt::Key_Left, Qt::AltModifier);
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);

    QVERIFY(openRegistration());
    // The back button works anywhere in the window, so the point is not aimed at a control.
    QTest::mouseClick(f.shell.view(), Qt::BackButton, {}, QPoint(640, 600));
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);

    QVERIFY(openRegistration());
    // The page's own link must close the page too. Putting a second login screen on top would give
    // depth 3 and fail the check.
    QMetaObject::invokeMethod(f.shell.find(QStringLiteral("signInInsteadButton")), "clicked");
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);
}

// While the new account is being created, no way back leaves the page: the
// answer would find no screen to take the user home.
void TestShell::busyRegistrationCannotBeLeft()
{
    ShellFixture f;
    // The delay of 1500 ms holds the request open while the ways back are tried; with an instant
    // answer the page would be gone before the first key.
    f.portal.portal.on(QStringLiteral("halvane_mobile_register"),
                       FakeReply::success(R"({"token": "t-new", "name": "Ann Lee"})").after(1500ms));
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kLogin));
    QVERIFY(QTest::qWaitForWindowActive(f.shell.view()));
    QMetaObject::invokeMethod(f.shell.find(QStringLiteral("createAccountButton")), "clicked");
    QVERIFY(f.shell.waitForScreen(QStringLiteral("registerScreen")));
    fillRegistration(f.shell);
    QVERIFY(f.shell.press("register"));
    // Waits until the portal has the request, so the page is surely busy when the keys below are
    // sent.
    QTRY_COMPARE(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_register")).size(), 1);

    pressKey(f.shell.view(), Qt::Key_Left, Qt::AltModifier);
    // Escape is tried as well, though it is not one of the ways back that the other tests use.
    pressKey(f.shell.view(), Qt::Key_Escape);
    QTest::mouseClick(f.shell.view(), Qt::BackButton, {}, QPoint(640, 600));
    // Leaves a wrongly started change of screen time to show before the checks.
    QTest::qWait(50);
    QCOMPARE(f.shell.screenName(), QStringLiteral("registerScreen"));
    QCOMPARE(f.shell.depth(), 2);

    // The answer arrives on the page that asked, and the new user is home.
    QVERIFY(f.shell.waitForScreen(kHome));
    // Home has replaced both the registration page and the login screen under it, so the depth
    // drops from 2 to 1.
    QCOMPARE(f.shell.depth(), 1);
}

// Backspace in a field removes a character and nothing else, on a page that
// could go back; Back itself is Alt+Left alone (the platform's Back key is
// Backspace on Windows).
void TestShell::backspaceOnlyEditsText()
{
    ShellFixture f;
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kLogin));
    QVERIFY(QTest::qWaitForWindowActive(f.shell.view()));
    // The whole list is compared, so any further key given to the shortcut fails here, even if
    // pressing it would do nothing in this test.
    QCOMPARE(backSequences(f.shell), QStringList{QStringLiteral("Alt+Left")});

    // Moves to depth 2, where a Backspace taken for Back would really close something. On the
    // login screen alone the mistake would go unseen.
    QMetaObject::invokeMethod(f.shell.find(QStringLiteral("createAccountButton")), "clicked");
    QVERIFY(f.shell.waitForScreen(QStringLiteral("registerScreen")));
    auto *input = f.shell.find(QStringLiteral("nameField"))->property("input").value<QQuickItem *>();
    // The click goes to the inner input item, so the typed letters reach the field by way of its
    // focus.
    click(f.shell.view(), input);
    QTRY_VERIFY(input->hasActiveFocus());
    typeText(f.shell.view(), QStringLiteral("Anna"));
    pressKey(f.shell.view(), Qt::Key_Backspace);
    // "Anna" loses its last letter. The remaining "Ann" shows that the key reached the field, and
    // the depth below shows that it went no further.
    QCOMPARE(input->property("text").toString(), QStringLiteral("Ann"));
    QCOMPARE(f.shell.screenName(), QStringLiteral("registerScreen"));
    QCOMPARE(f.shell.depth(), 2);
}

// An expired session while the change-password page is over home: only the
// login screen remains, and Back has nothing to return to.
void TestShell::signOutClearsEveryScreenAbove()
{
    ShellFixture f;
    f.portal.portal.on(QStringLiteral("halvane_mobile_logout"), FakeReply::success());
    QVERIFY(f.openSignedIn());

    // The entry's label is checked before it is used, as the helper finds entries by object name
    // and not by their text.
    QCOMPARE(f.shell.find(QStringLiteral("changePasswordItem"))->property("text").toString(),
             QStringLiteral("Change Password"));
    QVERIFY(chooseFromAccountMenu(f.shell, QStringLiteral("changePasswordItem")));
    QVERIFY(f.shell.waitForScreen(QStringLiteral("changePasswordScreen")));
    QCOMPARE(f.shell.depth(), 2);
    auto *title = f.shell.find(QStringLiteral("appBarTitle"));
    // The page title must be announced as a heading, not as plain text, so that a screen reader
    // can jump to it.
    QCOMPARE(accessibleHeading(title), std::pair(QAccessible::Heading, QStringLiteral("Change Password")));

    // Calls the handler that home installed, so the expiry needs no failing request.
    f.portal.environment->sessionExpiredHandler()();
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);
    // Both the key and the mouse button are tried, as either could bring back a page that was left
    // on the stack.
    pressKey(f.shell.view(), Qt::Key_Left, Qt::AltModifier);
    QTest::mouseClick(f.shell.view(), Qt::BackButton, {}, QPoint(640, 600));
    QTest::qWait(50);
    QCOMPARE(f.shell.screenName(), kLogin);
    QCOMPARE(f.shell.depth(), 1);
}

// The account menu's "Logout", clicked as a user would.
void TestShell::menuLogoutSignsOut()
{
    ShellFixture f;
    f.portal.portal.on(QStringLiteral("halvane_mobile_logout"), FakeReply::success());
    QVERIFY(f.openSignedIn());

    QCOMPARE(f.shell.find(QStringLiteral("logoutItem"))->property("text").toString(), QStringLiteral("Logout"));
    // Opens the menu and clicks with the mouse, so this covers the path from the entry to the
    // controller that an invoked logout would skip.
    QVERIFY(chooseFromAccountMenu(f.shell, QStringLiteral("logoutItem")));
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);
    // One click, one request: a second would mean that the entry and the controller both send it.
    QCOMPARE(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_logout")).size(), 1);
    QVERIFY(!f.portal.store->entries().contains(QStringLiteral("auth_token")));
}

// A message on the home screen sits above the tab bar, which stays reachable;
// a page without a bottom bar has it near the window's edge.
void TestShell::messageBarFloatsAboveTheTabBar()
{
    {
        // The inner block ends this fixture before the next one is built, so two shells do not
        // exist at the same time.
        ShellFixture f;
        QVERIFY(f.open());
        QVERIFY(f.shell.waitForScreen(kLogin));
        auto *bar = f.shell.findItem(QStringLiteral("messageBar"));
        QVERIFY(bar);
        // A minute is far longer than the test takes, so the message cannot run out while its
        // position is measured.
        f.context->messages()->show(QStringLiteral("Connection error. Please try again."),
                                    MessageCenter::Kind::Error, 60'000);
        QTRY_VERIFY(bar->isVisible());
        // The point (0, height) is the bar's lower edge; in scene coordinates it must lie 16 above
        // the bottom of the window.
        QCOMPARE(bar->mapToScene(QPointF(0, bar->height())).y(), f.shell.view()->height() - 16.0);
    }

    ShellFixture f;
    QVERIFY(f.openSignedIn());
    auto *bar = f.shell.findItem(QStringLiteral("messageBar"));
    f.context->messages()->show(QStringLiteral("Password changed successfully"), MessageCenter::Kind::Success,
                                60'000);
    QTRY_VERIFY(bar->isVisible());
    // The bar's upper edge is taken from the parent of the first tab, the item that holds the
    // tabs.
    QQuickItem *tabs = f.shell.findItem(QStringLiteral("tab0"))->parentItem();
    const qreal tabBarTop = tabs->mapToScene(QPointF(0, 0)).y();
    // Makes sure the tab bar takes up more than 40 at the bottom. Otherwise the next check could
    // hold for a message that merely keeps its distance from the window's edge.
    QVERIFY(tabBarTop < f.shell.view()->height() - 40);
    // The same gap of 16 as on the login screen, now measured from the top of the tab bar.
    QCOMPARE(bar->mapToScene(QPointF(0, bar->height())).y(), tabBarTop - 16);

    // The tab bar under the message still takes clicks.
    click(f.shell.view(), f.shell.findItem(QStringLiteral("tab3")));
    // Tabs are counted from 0, so "tab3" is index 3. The click would not have changed it if the
    // message had covered the bar.
    QCOMPARE(f.shell.homeController()->property("selectedTab").toInt(), 3);
}

// Clicks on the tab bar switch the tab, and the heading a screen reader
// announces is the new tab's title.
void TestShell::tabBarClicksSwitchTabsAndNameTheHeading()
{
    ShellFixture f;
    QVERIFY(f.openSignedIn());
    auto *title = f.shell.find(QStringLiteral("homeTitle"));
    auto *body = f.shell.find<QQuickItem>(QStringLiteral("tabBody"));
    // Home starts on the first tab, so the title already has the right role and name before any
    // click.
    QCOMPARE(accessibleHeading(title), std::pair(QAccessible::Heading, QStringLiteral("Dashboard")));

    // The order starts away from the first tab and ends on it, so every click is a real change: 0
    // to 1, 2, 3 and back to 0.
    const struct
    {
        const char *tab;
        const char *title;
        const char *body;
    } clicks[] = {{"tab1", "Clients", "clientsTab"},
                  {"tab2", "Support", "supportTab"},
                  {"tab3", "Wallet", "walletTab"},
                  {"tab0", "Dashboard", "dashboardTab"}};
    for (const auto &tab : clicks) {
        click(f.shell.view(), f.shell.findItem(QString::fromLatin1(tab.tab)));
        // Read without waiting, so the new body must be in place by the time click() returns.
        QCOMPARE(body->property("item").value<QObject *>()->objectName(), QString::fromLatin1(tab.body));
        QCOMPARE(accessibleHeading(title), std::pair(QAccessible::Heading, QString::fromLatin1(tab.title)));
    }
}

void TestShell::logoutWithoutNetworkStillSignsOut()
{
    ShellFixture f;
    // The fixture's context is dropped first, so that a new one can be built below over an
    // environment that cannot reach the portal. The token is written to the store in between,
    // before the window opens.
    f.context.reset();
    PortalFixture &portal = f.portal;
    portal.runWrite(QStringLiteral("auth_token"), QStringLiteral("tok-1"));
    f.context.emplace(portal.unreachableEnvironment(), ShellSettings{});
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kHome));
    // The logout request cannot succeed here; signing out on this machine must not depend on its
    // answer.
    QVERIFY(QMetaObject::invokeMethod(f.shell.homeController(), "logout"));
    QVERIFY(f.shell.waitForScreen(kLogin));
    // The whole store has to be empty, not just without its token.
    QVERIFY(portal.store->entries().isEmpty());
}

void TestShell::expiredSessionLeadsToLogin()
{
    ShellFixture f;
    f.portal.runWrite(QStringLiteral("auth_token"), QStringLiteral("old-token"));
    // All five loads are refused alike, so the expiry can be reported several times in one
    // session. The depth of 1 at the end shows that this still leaves a single login screen.
    for (const char *action : {"halvane_mobile_dashboard", "halvane_mobile_clients", "halvane_mobile_tickets",
                               "halvane_mobile_wallet", "halvane_mobile_notifications"})
        f.portal.portal.on(QString::fromLatin1(action), FakeReply::failure(QStringLiteral("Token expired")));
    f.portal.portal.on(QStringLiteral("halvane_mobile_logout"), FakeReply::success());
    QVERIFY(f.open());
    // Home comes first because the splash looks just at the stored token; the refused loads then
    // lead on to the login screen.
    QVERIFY(f.shell.waitForScreen(kHome));
    QVERIFY(f.shell.waitForScreen(kLogin));
    QCOMPARE(f.shell.depth(), 1);
    QVERIFY(!f.portal.store->entries().contains(QStringLiteral("auth_token")));
}

void TestShell::homeStartsTheSixLoadsAndRefreshesNotifications()
{
    // A period of 100 ms lets several refreshes happen within the test's waiting time.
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
    // Two dashboard requests and one each for clients, tickets and wallet make five; the first
    // notifications request is the sixth load.
    for (const auto &[action, count] : loads)
        QTRY_COMPARE(f.portal.portal.requestsFor(action).size(), count);
    // The first load, then the periodic refreshes; nothing else is loaded again.
    QTRY_VERIFY(f.portal.portal.requestsFor(QStringLiteral("halvane_mobile_notifications")).size() >= 3);
    // Counted again after those refreshes: the numbers must be unchanged, so the timer reloads
    // notifications and none of these four.
    for (const auto &[action, count] : loads)
        QCOMPARE(f.portal.portal.requestsFor(action).size(), count);
}

void TestShell::controlNumberSwitchesTabs()
{
    ShellFixture f;
    QVERIFY(f.openSignedIn());
    QObject *controller = f.shell.homeController();
    auto *title = f.shell.find(QStringLiteral("homeTitle"));
    auto *body = f.shell.find<QQuickItem>(QStringLiteral("tabBody"));

    // Control with the digit n selects tab n - 1, so Ctrl+3 gives index 2. The order begins away
    // from tab 0 and returns to it last, so each press changes the tab.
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
        // The index, the title and the body are all compared at once, since the three must change
        // together and not one after another.
        QCOMPARE(controller->property("selectedTab").toInt(), press.tab);
        QCOMPARE(title->property("text").toString(), QString::fromLatin1(press.title));
        QCOMPARE(body->property("item").value<QObject *>()->objectName(), QString::fromLatin1(press.body));
    }

    // Selecting the tab already shown keeps its body: nothing is rebuilt.
    QObject *shown = body->property("item").value<QObject *>();
    // The loop ended on tab 0, so this press selects the tab that is already showing.
    pressKey(f.shell.view(), Qt::Key_1, Qt::ControlModifier);
    // The same pointer means the same object: a rebuilt body would lose what the user had done in
    // it, such as its scroll position.
    QCOMPARE(body->property("item").value<QObject *>(), shown);
}

void TestShell::replyBadgeCountsStaffReplies()
{
    ShellFixture f;
    f.portal.runWrite(QStringLiteral("auth_token"), QStringLiteral("tok-1"));
    // Twelve staff replies and, by default, one open ticket: 13 tickets in all. A badge that
    // counted every ticket would show 13, not 12.
    f.portal.portal.on(QStringLiteral("halvane_mobile_tickets"), FakeReply::success(ticketsWithReplies(12)));
    QVERIFY(f.open());
    QVERIFY(f.shell.waitForScreen(kHome));
    QQuickItem *support = f.shell.findItem(QStringLiteral("tab2"));
    // Searched below the Support tab, so a badge drawn on another tab would not be found here.
    QQuickItem *badge = ShellWindow::findItemBelow(support, QStringLiteral("replyBadge"));
    QQuickItem *count = ShellWindow::findItemBelow(support, QStringLiteral("replyBadgeCount"));
    QVERIFY(badge);
    // The count depends on the tickets answer, which arrives after home is shown, so the text is
    // read once the badge is visible.
    QTRY_VERIFY(badge->isVisible());
    QCOMPARE(count->property("text").toString(), QStringLiteral("12"));
    QCOMPARE(f.shell.homeController()->property("adminReplyCount").toInt(), 12);

    // The last staff reply answered: the badge goes.
    f.portal.portal.on(QStringLiteral("halvane_mobile_tickets"), FakeReply::success(ticketsWithReplies(0, 3)));
    // Tickets are not part of the periodic refresh, so the new answer has to be fetched
    // explicitly. It holds three open tickets and no staff reply.
    runTask(f.context->stores()->tickets()->refresh());
    QTRY_VERIFY(!badge->isVisible());
    // The controller's number must be 0 as well, so the badge is hidden because the count fell and
    // not for some other reason.
    QCOMPARE(f.shell.homeController()->property("adminReplyCount").toInt(), 0);
}

QTEST_MAIN(TestShell)
#include "test_shell.moc"
