// The account screens against a started portal-sim, driven as a user would:
// register, sign out, sign in, Google through the sim's stand-in (with a
// scripted browser), a reset-link request and a password change.

#include "loopback.h"
#include "shell_fixture.h"
#include "sim_portal.h"
#include "url_opener.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

// Runs the app's shell window against a simulated portal in three independent scenarios. SimShell
// starts the sim, points the app's Google sign-in at it and hands the app a ScriptedBrowser in
// place of a real one; each scenario then builds its own SimShell, fills in fields, fires buttons
// and checks the visible screen. What the app saved is read back through the sim's client, which
// shares its store with the app. In the Google scenario control leaves the window: the app opens a
// URL, ScriptedBrowser posts the choice to the sim and delivers the token to the app's callback
// address.
const QString kLogin = QStringLiteral("loginScreen");
const QString kRegister = QStringLiteral("registerScreen");
const QString kHome = QStringLiteral("homeScreen");

// Spins a local event loop until the reply finishes, so the rest of the thread's events keep being
// served meanwhile. The reply must still be running when passed in, since only its finished signal
// ends the loop. It returns the same pointer, which lets callers wrap the whole request in a
// unique_ptr.
QNetworkReply *await(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return reply;
}

// Does in a test what the user's browser does: picks the account on the
// sign-in stand-in, follows its redirect, and runs the relay page's step
// (the token moves from the fragment into /callback's query).
class ScriptedBrowser final : public UrlOpener
{
public:
    [[nodiscard]] bool canOpen(const QUrl &url) const override { return url.scheme().startsWith("http"); }

    bool open(const QUrl &url) override
    {
        opened.append(url);
        // Choosing the account waits on nested event loops, so it is put off to the next turn and
        // open() can return to the app first. The URL is captured by copy because the reference
        // may be gone by then.
        QTimer::singleShot(0, [this, url] { chooseAccount(url); });
        return true;
    }

    QList<QUrl> opened;

private:
    // Turns the query of the sign-in URL into a form post with choice=account added, then carries
    // the token from the redirect to the callback.
    void chooseAccount(const QUrl &url)
    {
        QUrl form = url;
        QUrlQuery fields(url);
        fields.addQueryItem(QStringLiteral("choice"), QStringLiteral("account"));
        // The fields travel in the body only, so the query is stripped from the address.
        form.setQuery(QString());
        QNetworkRequest request(form);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The redirect must not be followed automatically: the token is in the fragment of the
        // Location header, and a fragment is never sent to a server.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> chosen(
            await(m_network.post(request, fields.query(QUrl::FullyEncoded).toUtf8())));
        const QUrl redirect = chosen->header(QNetworkRequest::LocationHeader).toUrl();
        const QString token = QUrlQuery(redirect.fragment()).queryItemValue(QStringLiteral("id_token"));
        QUrl callback = redirect.adjusted(QUrl::RemoveFragment);
        callback.setHost(QStringLiteral("127.0.0.1"));
        callback.setPath(QStringLiteral("/callback"));
        callback.setQuery(QStringLiteral("id_token=") + QString::fromLatin1(QUrl::toPercentEncoding(token)));
        std::unique_ptr<QNetworkReply> done(await(m_network.get(QNetworkRequest(callback))));
    }

    QNetworkAccessManager m_network;
};

struct SimShell
{
    // If the sim does not start, context stays empty; each test checks that first and prints the
    // sim's reason.
    SimShell()
    {
        if (!sim.start())
            return;
        client = sim.makeClient();
        browser = std::make_shared<ScriptedBrowser>();
        PortalSettings settings = client.environment->settings();
        settings.googleClientId = QStringLiteral("000000000000-halvanedesktopsigninplaceholder0.apps.googleusercontent.com");
        settings.googleAuthEndpoint = QUrl(sim.origin().toString() + QStringLiteral("/o/oauth2/v2/auth"));
        // The environment is rebuilt around the changed settings but keeps the client's store, so
        // client.stored() sees what the app writes.
        auto environment = std::make_shared<PortalEnvironment>(settings, client.store);
        context.emplace(environment,
                        ShellSettings{.googleSignInPort = freeLoopbackPort(), .googleSignInLimit = 10s}, browser);
    }
    ~SimShell()
    {
        // The window closes while the context still exists, and the context goes before the sim,
        // which is declared first and so destroyed last. Resetting an empty context does nothing.
        shell.close();
        context.reset();
    }

    SimPortal sim;
    SimPortal::Client client;
    std::shared_ptr<ScriptedBrowser> browser;
    std::optional<AppContext> context;
    ShellWindow shell;
};

} // namespace

class TestScreensE2e : public QObject
{
    Q_OBJECT

private slots:
    void registerSignOutAndSignInAgain();
    void googleSignInThroughTheStandIn();
    void resetLinkAndPasswordChange();
};

void TestScreensE2e::registerSignOutAndSignInAgain()
{
    SimShell s;
    QVERIFY2(s.context, qPrintable(s.sim.why()));
    QVERIFY(s.shell.open());
    QVERIFY(s.shell.waitForScreen(kLogin));

    QMetaObject::invokeMethod(s.shell.find(QStringLiteral("createAccountButton")), "clicked");
    QVERIFY(s.shell.waitForScreen(kRegister));
    // The padding is deliberate: the stored name is compared without it further down.
    s.shell.type(QStringLiteral("nameField"), QStringLiteral("  Nora Reseller "));
    s.shell.type(QStringLiteral("emailField"), QStringLiteral("nora@example.com"));
    s.shell.type(QStringLiteral("usernameField"), QStringLiteral("nora"));
    s.shell.type(QStringLiteral("passwordField"), QStringLiteral("nora-pass-1"));
    s.shell.type(QStringLiteral("confirmationField"), QStringLiteral("nora-pass-1"));
    QVERIFY(s.shell.press("register"));
    QVERIFY(s.shell.waitForScreen(kHome, 10'000));
    // Depth 1 means home has replaced the login and register screens instead of lying on top of
    // them.
    QCOMPARE(s.shell.depth(), 1);
    QVERIFY(s.shell.screen()->property("fadeIn").toBool());
    QCOMPARE(s.client.stored(QStringLiteral("auth_name")), QStringLiteral("Nora Reseller"));

    // A new account meets its setup wizard over the home screen; "Skip" leaves it.
    QVERIFY(s.shell.waitForScreen(QStringLiteral("setupWizardScreen"), 10'000));
    QVERIFY(QMetaObject::invokeMethod(s.shell.find(QStringLiteral("skipButton")), "clicked"));
    QVERIFY(s.shell.waitForScreen(kHome, 10'000));

    QVERIFY(QMetaObject::invokeMethod(s.shell.homeController(), "logout"));
    QVERIFY(s.shell.waitForScreen(kLogin, 10'000));
    QVERIFY(!s.client.hasStored(QStringLiteral("auth_token")));

    // A wrong password shows the portal's message; the right one goes home.
    s.shell.type(QStringLiteral("emailField"), QStringLiteral("nora@example.com"));
    s.shell.type(QStringLiteral("passwordField"), QStringLiteral("not-her-password"));
    QVERIFY(s.shell.press("login"));
    auto *errorLine = s.shell.find<QQuickItem>(QStringLiteral("errorLine"));
    QTRY_VERIFY_WITH_TIMEOUT(errorLine->isVisible(), 10'000);
    QVERIFY(!errorLine->property("text").toString().isEmpty());
    // Only the password is typed again, so the email has to survive the failed attempt.
    s.shell.type(QStringLiteral("passwordField"), QStringLiteral("nora-pass-1"));
    QVERIFY(s.shell.press("login"));
    QVERIFY(s.shell.waitForScreen(kHome, 10'000));
}

void TestScreensE2e::googleSignInThroughTheStandIn()
{
    SimShell s;
    QVERIFY2(s.context, qPrintable(s.sim.why()));
    QVERIFY(s.shell.open());
    QVERIFY(s.shell.waitForScreen(kLogin));

    QMetaObject::invokeMethod(s.shell.find(QStringLiteral("googleButton")), "clicked");
    QVERIFY(s.shell.waitForScreen(kHome, 15'000));
    // Exactly one page may be opened per sign-in.
    QCOMPARE(s.browser->opened.size(), 1);
    const QUrlQuery query(s.browser->opened.front());
    // chooseAccount() reads id_token from the redirect, so the app has to ask for that response
    // type.
    QCOMPARE(query.queryItemValue(QStringLiteral("response_type")), QStringLiteral("id_token"));
    QVERIFY(!s.client.stored(QStringLiteral("auth_token")).isEmpty());
    // The stand-in's account is new to the portal: it is welcomed.
    MessageCenter *messages = s.context->messages();
    QCOMPARE(messages->text(), QStringLiteral("Welcome to Halvane!"));
    QCOMPARE(messages->kind(), MessageCenter::Kind::Success);
}

void TestScreensE2e::resetLinkAndPasswordChange()
{
    SimShell s;
    QVERIFY2(s.context, qPrintable(s.sim.why()));
    QVERIFY(s.shell.open());
    QVERIFY(s.shell.waitForScreen(kLogin));

    QMetaObject::invokeMethod(s.shell.find(QStringLiteral("forgotPasswordButton")), "clicked");
    QVERIFY(s.shell.waitForScreen(QStringLiteral("forgotPasswordScreen")));
    s.shell.type(QStringLiteral("emailField"), kDemoEmail);
    QVERIFY(s.shell.press("sendResetLink"));
    auto *sentBox = s.shell.find<QQuickItem>(QStringLiteral("sentBox"));
    QTRY_VERIFY_WITH_TIMEOUT(sentBox->isVisible(), 10'000);
    QMetaObject::invokeMethod(s.shell.find(QStringLiteral("backButton")), "clicked");
    QVERIFY(s.shell.waitForScreen(kLogin));

    s.shell.type(QStringLiteral("emailField"), kDemoEmail);
    s.shell.type(QStringLiteral("passwordField"), kDemoPassword);
    QVERIFY(s.shell.press("login"));
    QVERIFY(s.shell.waitForScreen(kHome, 10'000));

    QMetaObject::invokeMethod(s.shell.find(QStringLiteral("changePasswordItem")), "triggered");
    QVERIFY(s.shell.waitForScreen(QStringLiteral("changePasswordScreen")));
    // Unlike sign-in, this screen is stacked over home, hence depth 2.
    QCOMPARE(s.shell.depth(), 2);
    // Read before the change, so the comparison below shows that the stored token was replaced and
    // not just kept.
    const QString oldToken = s.client.stored(QStringLiteral("auth_token"));
    s.shell.type(QStringLiteral("currentPasswordField"), kDemoPassword);
    s.shell.type(QStringLiteral("newPasswordField"), QStringLiteral("changed-pass-9"));
    s.shell.type(QStringLiteral("confirmationField"), QStringLiteral("changed-pass-9"));
    QVERIFY(s.shell.press("changePassword"));
    QVERIFY(s.shell.waitForScreen(kHome, 10'000));
    QCOMPARE(s.context->messages()->text(), QStringLiteral("Password changed successfully"));
    const QString newToken = s.client.stored(QStringLiteral("auth_token"));
    QVERIFY(!newToken.isEmpty());
    QVERIFY(newToken != oldToken);

    // The new password signs in; the old one no longer does.
    QVERIFY(QMetaObject::invokeMethod(s.shell.homeController(), "logout"));
    QVERIFY(s.shell.waitForScreen(kLogin, 10'000));
    s.shell.type(QStringLiteral("emailField"), kDemoEmail);
    // kDemoPassword is the old password by now, so this attempt has to end in the error line.
    s.shell.type(QStringLiteral("passwordField"), kDemoPassword);
    QVERIFY(s.shell.press("login"));
    auto *errorLine = s.shell.find<QQuickItem>(QStringLiteral("errorLine"));
    QTRY_VERIFY_WITH_TIMEOUT(errorLine->isVisible(), 10'000);
    s.shell.type(QStringLiteral("passwordField"), QStringLiteral("changed-pass-9"));
    QVERIFY(s.shell.press("login"));
    QVERIFY(s.shell.waitForScreen(kHome, 10'000));
}

// Supplies main() and runs the private slots; the moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestScreensE2e)
#include "test_screens_e2e.moc"
