// The account screens' rules, driven through their controllers over a fake
// portal: the field checks and their messages, what is sent, the busy and
// spinner flags, and what each outcome shows.

#include "app_context.h"
#include "auth_provider.h"
#include "change_password_controller.h"
#include "forgot_password_controller.h"
#include "login_controller.h"
#include "loopback.h"
#include "portal_fixture.h"
#include "register_controller.h"

#include "url_opener.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

// Plays the user's browser: answers the sign-in address by calling the
// loopback listener back with an ID token for the request's nonce, or, when
// told to refuse, cannot open anything.
class TokenBrowser final : public UrlOpener
{
public:
    // Read by canOpen() alone: open() answers whatever this is set to, so a refusal works through
    // a caller that asks before it opens.
    bool refuse = false;

    [[nodiscard]] bool canOpen(const QUrl &) const override { return !refuse; }
    // Returns before the callback is made. The request goes out from the event loop, so the
    // listener sees it once the code that called open() has given up control.
    bool open(const QUrl &url) override
    {
        const QUrlQuery query(url);
        const QString token = idTokenFor(query.queryItemValue("nonce"));
        // The redirect address is itself a value inside the query, so it is fully decoded before
        // being parsed as an address of its own. Its scheme and port are kept; the host, path and
        // query are replaced below.
        QUrl callback(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        callback.setHost(QStringLiteral("127.0.0.1"));
        callback.setPath(QStringLiteral("/callback"));
        callback.setQuery(QStringLiteral("id_token=") + token);
        // m_network is the timer's context object: if this browser is destroyed first, the timer
        // is dropped with it and the captured this is not used.
        QTimer::singleShot(0, &m_network, [this, callback] {
            QNetworkReply *reply = m_network.get(QNetworkRequest(callback));
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        });
        return true;
    }

private:
    QNetworkAccessManager m_network;
};

// The form's controllers read the application context, as on screen.
struct AccountFixture
{
    // Builds the context in the body because the settings need a port found at run time and the
    // environment comes from the portal, which must exist first.
    AccountFixture()
    {
        // A free port is looked up for each fixture instead of a fixed one, which another process
        // could hold. The two-second limit stays below the five seconds the QTRY macros wait by
        // default.
        const ShellSettings settings{.googleSignInPort = freeLoopbackPort(), .googleSignInLimit = 2s};
        context.emplace(portal.environment, settings, browser);
    }
    // Ends the context while the portal and browser it was built from still exist. Controllers are
    // declared after the fixture in the tests, so they are gone before this runs.
    ~AccountFixture() { context.reset(); }

    [[nodiscard]] AuthNotifier *auth() { return context->stores()->auth(); }
    [[nodiscard]] QList<RecordedRequest> sent(const char *action) const
    {
        return portal.portal.requestsFor(QString::fromLatin1(action));
    }

    PortalFixture portal;
    // Shared with the context, so a test can still change refuse after the context has taken the
    // browser.
    std::shared_ptr<TokenBrowser> browser = std::make_shared<TokenBrowser>();
    std::optional<AppContext> context;
};

} // namespace

// Each test, and each data row, makes its own AccountFixture, so no session, reply or message
// carries over. The controllers take no arguments and read the application context, so the fixture
// has to come before them.
class TestAccountScreens : public QObject
{
    Q_OBJECT

private slots:
    void loginChecks_data();
    void loginChecks();
    void loginBusyAndSpinner();
    void errorLineFollowsTheSharedState();
    void googleOutcomes_data();
    void googleOutcomes();
    void registerChecks_data();
    void registerChecks();
    void forgotPasswordOutcomes_data();
    void forgotPasswordOutcomes();
    void changePasswordChecks_data();
    void changePasswordChecks();
    void changePasswordSuccessAdoptsTheNewToken();
    void changePasswordFailures_data();
    void changePasswordFailures();
};

// The sentEmail column has three meanings: empty for a form that is stopped, "(empty)" for one
// sent with an empty address, and otherwise the exact address expected in the request.
void TestAccountScreens::loginChecks_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("emailError");
    QTest::addColumn<QString>("passwordError");
    QTest::addColumn<QString>("sentEmail"); // empty: nothing sent

    QTest::newRow("both empty") << "" << "" << "Please enter your email" << "Please enter your password" << "";
    QTest::newRow("no password") << "ann@example.com" << "" << "" << "Please enter your password" << "";
    QTest::newRow("no email") << "" << "pw" << "Please enter your email" << "" << "";
    QTest::newRow("trimmed e-mail, password as typed")
        << "  ann@example.com " << " pw " << "" << "" << "ann@example.com";
    // The check looks at the text as typed and trimming comes later: three spaces are not empty,
    // so the form is sent, and what is sent is the trimmed, empty address.
    QTest::newRow("spaces pass the check and are sent empty") << "   " << "pw" << "" << "" << "(empty)";
}

void TestAccountScreens::loginChecks()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, emailError);
    QFETCH(QString, passwordError);
    QFETCH(QString, sentEmail);
    AccountFixture f;
    // The portal refuses, so a form that passes the checks ends in an error rather than a session;
    // what matters here is the recorded request.
    f.portal.portal.on("halvane_mobile_login", FakeReply::failure("Invalid credentials"));
    LoginController controller;

    const bool submitted = controller.submit(email, password);
    QCOMPARE(controller.emailError(), emailError);
    QCOMPARE(controller.passwordError(), passwordError);
    QCOMPARE(submitted, !sentEmail.isEmpty());
    if (sentEmail.isEmpty()) {
        // A request leaves through the event loop, so it gets 20 ms to show up; checking at once
        // would pass even if one were on its way.
        QTest::qWait(20);
        QVERIFY(f.sent("halvane_mobile_login").isEmpty());
        return;
    }
    QTRY_COMPARE(f.sent("halvane_mobile_login").size(), 1);
    const RecordedRequest request = f.sent("halvane_mobile_login").front();
    QCOMPARE(request.field("email"), sentEmail == "(empty)" ? QString() : sentEmail);
    QCOMPARE(request.field("password"), password);
}

void TestAccountScreens::loginBusyAndSpinner()
{
    AccountFixture f;
    // The 150 ms delay keeps the answer outstanding while the flags and the second press are
    // checked.
    f.portal.portal.on("halvane_mobile_login", FakeReply::failure("Invalid credentials").after(150ms));
    LoginController controller;
    QVERIFY(!controller.busy());

    QVERIFY(controller.submit("ann@example.com", "pw"));
    QVERIFY(controller.busy());
    QVERIFY(controller.showSpinner());
    // A second press while busy sends nothing more.
    QVERIFY(!controller.submit("ann@example.com", "pw"));

    QTRY_VERIFY(!controller.busy());
    // Not waited for: the spinner must already be off when busy() falls.
    QVERIFY(!controller.showSpinner());
    QCOMPARE(controller.errorLine(), QStringLiteral("Invalid credentials"));
    QCOMPARE(f.sent("halvane_mobile_login").size(), 1);
}

// The error line comes from the shared sign-in state and not from the controller that caused it,
// which two controllers over one context make visible.
void TestAccountScreens::errorLineFollowsTheSharedState()
{
    AccountFixture f;
    f.portal.portal.on("halvane_mobile_login", FakeReply::failure("Invalid credentials"));
    LoginController login;
    QVERIFY(login.submit("ann@example.com", "pw"));
    QTRY_COMPARE(login.errorLine(), QStringLiteral("Invalid credentials"));

    // The registration screen opened afterwards shows the same error until
    // the next attempt changes the status.
    RegisterController registration;
    QCOMPARE(registration.errorLine(), QStringLiteral("Invalid credentials"));
    f.portal.portal.on("halvane_mobile_register", FakeReply::success(R"({"token": "t-1", "name": "Ann"})"));
    QSignalSpy authenticated(&registration, &AccountFormController::authenticated);
    QVERIFY(registration.submit("Ann", "ann@example.com", "ann", "secret", "secret"));
    // Read straight after submit(), with no event loop in between: starting the attempt clears the
    // old error, not the answer to it.
    QCOMPARE(registration.errorLine(), QString());
    QVERIFY(authenticated.wait());
    QCOMPARE(f.auth()->state().status, AuthStatus::Authenticated);
}

// The outcomes reach the user in two ways. Failing to get a token goes to the message bar and
// leaves the status Unauthenticated, while a refusal by the portal sets the Error status and shows
// in the error line.
void TestAccountScreens::googleOutcomes_data()
{
    QTest::addColumn<bool>("browserRefuses");
    QTest::addColumn<FakeReply>("portalReply");
    QTest::addColumn<AuthStatus>("status");
    QTest::addColumn<QString>("errorLine");
    QTest::addColumn<QString>("message"); // the message bar, empty when none shows

    QTest::newRow("no token") << true << FakeReply::success() << AuthStatus::Unauthenticated << ""
                              << "Could not get Google credentials. Please try again.";
    QTest::newRow("portal refuses: error line, no message bar")
        << false << FakeReply::failure("Google account not allowed") << AuthStatus::Error
        << "Google account not allowed" << "";
    QTest::newRow("returning user") << false << FakeReply::success(R"({"token": "g-1", "is_new_user": false})")
                                    << AuthStatus::Authenticated << "" << "";
    // Differs from the row above in is_new_user alone, which decides whether the welcome shows.
    QTest::newRow("new user is welcomed") << false << FakeReply::success(R"({"token": "g-1", "is_new_user": true})")
                                          << AuthStatus::Authenticated << "" << "Welcome to Halvane!";
}

void TestAccountScreens::googleOutcomes()
{
    QFETCH(bool, browserRefuses);
    QFETCH(FakeReply, portalReply);
    QFETCH(AuthStatus, status);
    QFETCH(QString, errorLine);
    QFETCH(QString, message);
    AccountFixture f;
    f.browser->refuse = browserRefuses;
    f.portal.portal.on("halvane_mobile_google_auth", portalReply.after(100ms));
    LoginController controller;
    // Wait for the starting status to settle, so that a late change to it cannot be taken for the
    // outcome of the sign-in.
    QTRY_COMPARE(f.auth()->state().status, AuthStatus::Unauthenticated);

    controller.googleSignIn();
    // When the browser refuses, the attempt may already be over at this point, so the flags in
    // between are checked for a working browser.
    if (!browserRefuses) {
        // Everything is disabled while the browser has the user, but the
        // main button keeps its label.
        QVERIFY(controller.googleInProgress());
        QVERIFY(controller.busy());
        QVERIFY(!controller.showSpinner());
        QVERIFY(!controller.submit("ann@example.com", "pw"));
    }

    QTRY_VERIFY(!controller.googleInProgress());
    QVERIFY(!controller.busy());
    QCOMPARE(f.auth()->state().status, status);
    QCOMPARE(controller.errorLine(), errorLine);
    MessageCenter *messages = f.context->messages();
    // The text counts only while the bar is shown; a hidden bar is compared as empty.
    QCOMPARE(messages->shown() ? messages->text() : QString(), message);
    if (!message.isEmpty())
        QCOMPARE(messages->kind(), browserRefuses ? MessageCenter::Kind::Error : MessageCenter::Kind::Success);
    // The portal is asked once there is a token, so a refusing browser leaves no request at all.
    QCOMPARE(f.sent("halvane_mobile_google_auth").size(), browserRefuses ? 0 : 1);
}

void TestAccountScreens::registerChecks_data()
{
    QTest::addColumn<QStringList>("fields"); // name, email, username, password, confirmation
    QTest::addColumn<QStringList>("errors");
    const QString ok;
    QTest::newRow("all empty") << QStringList{"", "", "", "", ""}
                               << QStringList{"Please enter your full name", "Please enter your email",
                                              "Please enter a username", "Please enter a password",
                                              "Please confirm your password"};
    // The length rule's edge: five characters fail and six, in the next row, pass. The
    // confirmation matches in both, so it adds no error.
    QTest::newRow("five characters") << QStringList{"Ann", "a@b.c", "ann", "12345", "12345"}
                                     << QStringList{ok, ok, ok, "Password must be at least 6 characters", ok};
    QTest::newRow("six characters") << QStringList{"Ann", "a@b.c", "ann", "123456", "123456"}
                                    << QStringList{ok, ok, ok, ok, ok};
    // Both are six characters long, so the length rule is met and the case-sensitive comparison
    // alone decides.
    QTest::newRow("confirmation differs in case") << QStringList{"Ann", "a@b.c", "ann", "Secret", "secret"}
                                                  << QStringList{ok, ok, ok, ok, "Passwords do not match"};
    // Six spaces count as six characters, since the password is not trimmed. The single spaces
    // pass the empty check but are sent as empty text.
    QTest::newRow("spaces pass") << QStringList{" ", " ", " ", "      ", "      "}
                                 << QStringList{ok, ok, ok, ok, ok};
}

void TestAccountScreens::registerChecks()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, errors);
    AccountFixture f;
    f.portal.portal.on("halvane_mobile_register", FakeReply::failure("Email already registered"));
    RegisterController controller;
    const bool submitted = controller.submit(fields[0], fields[1], fields[2], fields[3], fields[4]);
    // Comparing whole lists also catches an error on a field that should have none. The extra
    // parentheses are needed because the commas inside braces would otherwise split the macro's
    // arguments.
    QCOMPARE((QStringList{controller.nameError(), controller.emailError(), controller.usernameError(),
                          controller.passwordError(), controller.confirmationError()}),
             errors);
    const bool passes = std::all_of(errors.begin(), errors.end(), [](const QString &e) { return e.isEmpty(); });
    QCOMPARE(submitted, passes);
    if (!passes)
        return;
    QTRY_COMPARE(f.sent("halvane_mobile_register").size(), 1);
    const RecordedRequest request = f.sent("halvane_mobile_register").front();
    QCOMPARE(request.field("name"), fields[0].trimmed());
    QCOMPARE(request.field("email"), fields[1].trimmed());
    QCOMPARE(request.field("username"), fields[2].trimmed());
    QCOMPARE(request.field("password"), fields[3]);
}

void TestAccountScreens::forgotPasswordOutcomes_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("error");
    QTest::newRow("success") << FakeReply::success(R"({"message": "Sent"})") << true << "";
    QTest::newRow("portal message") << FakeReply::failure("Too many requests") << false << "Too many requests";
    // A readable refusal without a message gets the fallback text, whereas the empty 503 reply in
    // the next row is shown as a connection problem.
    QTest::newRow("no message") << FakeReply::raw(R"({"success": false})") << false << "Request failed";
    QTest::newRow("empty 503 reply") << FakeReply::raw("", 503) << false << "Connection error. Please try again.";
}

void TestAccountScreens::forgotPasswordOutcomes()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, sent);
    QFETCH(QString, error);
    AccountFixture f;
    f.portal.portal.on("halvane_mobile_forgot_password", reply);
    ForgotPasswordController controller;

    QVERIFY(!controller.sendResetLink(""));
    QCOMPARE(controller.emailError(), QStringLiteral("Please enter your email"));

    QVERIFY(controller.sendResetLink("  ann@example.com "));
    QCOMPARE(controller.emailError(), QString());
    QVERIFY(controller.sending());
    QTRY_VERIFY(!controller.sending());
    QCOMPARE(controller.sent(), sent);
    QCOMPARE(controller.error(), error);
    QCOMPARE(f.sent("halvane_mobile_forgot_password").front().field("email"), QStringLiteral("ann@example.com"));

    // A new request clears both the confirmation and the error first.
    QVERIFY(controller.sendResetLink("ann@example.com"));
    QVERIFY(!controller.sent());
    QVERIFY(controller.error().isEmpty());
    QTRY_VERIFY(!controller.sending());
}

void TestAccountScreens::changePasswordChecks_data()
{
    QTest::addColumn<QStringList>("fields"); // current, new, confirmation
    QTest::addColumn<QStringList>("errors");
    const QString ok;
    QTest::newRow("all empty") << QStringList{"", "", ""}
                               << QStringList{"Please enter your current password", "Please enter a new password",
                                              "Please confirm your new password"};
    // The length rule is for the new password: "old" has three characters and passes as the
    // current one.
    QTest::newRow("short new password") << QStringList{"old", "12345", "12345"}
                                        << QStringList{ok, "Password must be at least 6 characters", ok};
    QTest::newRow("mismatch") << QStringList{"old", "123456", "123457"}
                              << QStringList{ok, ok, "Passwords do not match"};
}

void TestAccountScreens::changePasswordChecks()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, errors);
    AccountFixture f;
    // With a session in place, a missing token cannot be the reason that nothing is sent.
    f.portal.signIn();
    ChangePasswordController controller;
    QVERIFY(!controller.changePassword(fields[0], fields[1], fields[2]));
    QCOMPARE((QStringList{controller.currentError(), controller.newPasswordError(), controller.confirmationError()}),
             errors);
    QVERIFY(!controller.busy());
    QTest::qWait(20);
    QVERIFY(f.sent("halvane_mobile_change_password").isEmpty());
}

// A password change brings a new token, which has to replace the old one both in the shared state
// and in the vault; otherwise later requests would go out with the old one.
void TestAccountScreens::changePasswordSuccessAdoptsTheNewToken()
{
    AccountFixture f;
    f.portal.signIn("old-token");
    f.portal.portal.on("halvane_mobile_change_password", FakeReply::success(R"({"token": "new-token"})"));
    ChangePasswordController controller;
    QSignalSpy done(&controller, &ChangePasswordController::done);

    QVERIFY(controller.changePassword(" old pw ", "new secret", "new secret"));
    QVERIFY(controller.busy());
    QVERIFY(done.wait());
    const RecordedRequest request = f.sent("halvane_mobile_change_password").front();
    QCOMPARE(request.field("current_password"), QStringLiteral(" old pw "));
    QCOMPARE(request.field("new_password"), QStringLiteral("new secret"));
    QCOMPARE(f.auth()->state().status, AuthStatus::Authenticated);
    QCOMPARE(f.auth()->state().token, QStringLiteral("new-token"));
    // Not waited for: the new token must already be stored when the wait for done returns.
    QCOMPARE(f.portal.store->entries().value("auth_token"), QStringLiteral("new-token"));
    MessageCenter *messages = f.context->messages();
    QVERIFY(messages->shown());
    QCOMPARE(messages->kind(), MessageCenter::Kind::Success);
    QCOMPARE(messages->text(), QStringLiteral("Password changed successfully"));
}

void TestAccountScreens::changePasswordFailures_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("error");
    QTest::newRow("portal message") << FakeReply::failure("Current password is incorrect")
                                    << "Current password is incorrect";
    QTest::newRow("no message") << FakeReply::raw(R"({"success": false, "data": {}})") << "Password change failed";
    // The account request is not the session protocol: an expired session is
    // just a message here, and the user stays signed in.
    QTest::newRow("expired session") << FakeReply::failure("Session expired") << "Session expired";
    QTest::newRow("empty 503 reply") << FakeReply::raw("", 503) << "Connection error. Please try again.";
}

void TestAccountScreens::changePasswordFailures()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, error);
    AccountFixture f;
    f.portal.signIn("old-token");
    f.portal.portal.on("halvane_mobile_change_password", reply);
    ChangePasswordController controller;
    QSignalSpy done(&controller, &ChangePasswordController::done);
    QVERIFY(controller.changePassword("old", "new secret", "new secret"));
    // Waits on busy() because done must not come on a failure.
    QTRY_VERIFY(!controller.busy());
    QCOMPARE(controller.error(), error);
    QCOMPARE(done.count(), 0);
    QCOMPARE(f.portal.store->entries().value("auth_token"), QStringLiteral("old-token"));
    QVERIFY(!f.context->messages()->shown());
}

// Makes a main() that runs the private slots in turn. The .moc file follows because a Q_OBJECT
// class defined in a source file needs its generated code there.
QTEST_MAIN(TestAccountScreens)
#include "test_account_screens.moc"
