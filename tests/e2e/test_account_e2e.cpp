// The account operations and the life of a session, end to end: the client's
// AuthService and ApiService against a started portal-sim.

#include "api_exception.h"
#include "api_service.h"
#include "sim_portal.h"
#include "task_runner.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

// Each test function, and each row of a data-driven one, runs between init() and cleanup() with a
// new sim and an empty vault. Accounts, passwords and tokens changed by one test therefore cannot
// affect the next. Where a test needs a second device, it asks the same sim for another client.
class TestAccountE2e : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void signInStoresTheSession();
    void signInRefusals_data();
    void signInRefusals();
    void registerOpensAFreshAccount();
    void registerRefusals_data();
    void registerRefusals();
    void forgotPassword_data();
    void forgotPassword();
    void changePasswordReplacesTheToken();
    void changePasswordRefusals_data();
    void changePasswordRefusals();
    void logoutEndsTheSessionOnBothSides();
    void expiredSessionSignsOut();
    void refusedTopUpKeepsTheSession_data();
    void refusedTopUpKeepsTheSession();

private:
    std::unique_ptr<SimPortal> m_sim;
    SimPortal::Client m_client;
};

void TestAccountE2e::init()
{
    m_sim = std::make_unique<SimPortal>();
    // A failed start returns here, before a client is made, since there would be no address to
    // point it at.
    QVERIFY2(m_sim->start(), qPrintable(m_sim->why()));
    m_client = m_sim->makeClient();
}

void TestAccountE2e::cleanup()
{
    // The log has to be fetched before the reset below, which stops the sim and drops the
    // collected text.
    if (QTest::currentTestFailed() && m_sim)
        qWarning().noquote() << "portal-sim output:\n" << m_sim->output();
    m_client = {};
    m_sim.reset();
}

void TestAccountE2e::signInStoresTheSession()
{
    const AuthResult result = signIn(m_client);
    QVERIFY2(result.success, qPrintable(result.error));
    QVERIFY(result.token.has_value());
    QVERIFY(result.token->size() >= 32);
    QVERIFY(result.name.has_value());
    QVERIFY(!result.name->trimmed().isEmpty());

    // The vault must agree with the returned result, since later operations take their token from
    // the vault and not from this result.
    QCOMPARE(m_client.stored(AuthService::kTokenKey), *result.token);
    QCOMPARE(m_client.stored(AuthService::kEmailKey), kDemoEmail);
    QCOMPARE(m_client.stored(AuthService::kNameKey), *result.name);

    // The portal knows the session and whose it is.
    const auto dashboard = runTask(ApiService(m_client.environment).getDashboardData());
    QVERIFY2(dashboard.ok(), qPrintable(dashboard.errorText));
    QCOMPARE(dashboard.value->userName(), *result.name);

    // A second sign-in opens a session of its own.
    const SimPortal::Client other = m_sim->makeClient();
    const AuthResult again = signIn(other);
    QVERIFY2(again.success, qPrintable(again.error));
    // The tokens differ while the name is the same: two sessions of one account.
    QVERIFY(*again.token != *result.token);
    QCOMPARE(*again.name, *result.name);
    QCOMPARE(*m_client.sessionEndings, 0);
}

void TestAccountE2e::signInRefusals_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // Only the last digit differs from the real password. This row and the next two expect the
    // same message, so the answer does not tell a wrong password from an unknown account.
    QTest::newRow("wrong password") << kDemoEmail << "demo-pass-2024"
                                    << "Invalid email or password";
    QTest::newRow("password in other case") << kDemoEmail << kDemoPassword.toUpper() << "Invalid email or password";
    QTest::newRow("unknown account") << "nobody@halvane.test" << kDemoPassword << "Invalid email or password";
    // An empty field is reported by its name, not as wrong credentials.
    QTest::newRow("empty e-mail") << "" << kDemoPassword << "The field email must not be empty";
}

void TestAccountE2e::signInRefusals()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, message);
    const AuthResult result = signIn(m_client, email, password);
    QVERIFY(!result.success);
    QCOMPARE(result.error, message);
    QVERIFY(!result.token.has_value());
    // A refused sign-in must leave nothing behind, not even the e-mail that was tried. On failure
    // the message lists the keys that were found.
    QVERIFY2(m_client.store->entries().isEmpty(), qPrintable(m_client.store->entries().keys().join(' ')));
}

void TestAccountE2e::registerOpensAFreshAccount()
{
    const QString name = QStringLiteral("Robin Vale");
    const QString email = QStringLiteral("robin@vale.example");
    const QString password = QStringLiteral("robin-pass-2025");
    // Registration stores its session in this client's vault, so the calls below run as the new
    // account without a separate sign-in.
    const ApiService api(m_client.environment);
    const auto registered = runTask(api.registerAccount(name, email, QStringLiteral("robin.vale"), password));
    QVERIFY2(registered.ok(), qPrintable(registered.errorText));
    QVERIFY2(registered.value->success, qPrintable(registered.value->error));
    // A missing name becomes an empty string, so the comparison fails cleanly instead of reading
    // an empty optional.
    QCOMPARE(registered.value->name.value_or(QString()), name);
    QCOMPARE(m_client.stored(AuthService::kTokenKey), registered.value->token.value_or(QString()));
    QCOMPARE(m_client.stored(AuthService::kEmailKey), email);
    QCOMPARE(m_client.stored(AuthService::kNameKey), name);

    // Onboarding is pending, so the setup wizard shows.
    const auto status = runTask(api.getSetupStatus());
    QVERIFY2(status.ok(), qPrintable(status.errorText));
    QVERIFY(!toBoolLenient(valueOf(*status.value, "onboarding_complete")));
    QCOMPARE(toInt(valueOf(*status.value, "progress_percent")), qint64(0));

    // Nothing of the demo store leaks into it.
    const auto settings = runTask(api.getStoreSettings());
    QVERIFY2(settings.ok(), qPrintable(settings.errorText));
    QCOMPARE(settings.value->storeName(), QString());
    QVERIFY(!settings.value->hasStoreUrl());
    QVERIFY(!settings.value->storefrontActive());
    QVERIFY(!settings.value->stripeConnected());
    const auto clients = runTask(api.getClients());
    QVERIFY2(clients.ok(), qPrintable(clients.errorText));
    QVERIFY(clients.value->isEmpty());
    const auto products = runTask(api.getProducts());
    QVERIFY2(products.ok(), qPrintable(products.errorText));
    // A new account is not without products: it has twelve, and the loop checks that none of them
    // is active yet.
    QCOMPARE(products.value->size(), 12);
    for (const Json &product : *products.value)
        QVERIFY2(!toBool(valueOf(product, "is_active")), product.dump().c_str());
    const auto dashboard = runTask(api.getDashboardData());
    QVERIFY2(dashboard.ok(), qPrintable(dashboard.errorText));
    QCOMPARE(dashboard.value->userName(), name);
    QCOMPARE(dashboard.value->balance(), 0.0);
    QCOMPARE(dashboard.value->activeClients(), qint64(0));

    // An empty wallet: the first top-up has a higher minimum.
    const auto wallet = runTask(api.getWalletData());
    QVERIFY2(wallet.ok(), qPrintable(wallet.errorText));
    QVERIFY(toBoolLenient(valueOf(*wallet.value, "is_first_topup")));
    // 15 lies between the two minimums: enough for the $10.00 that applies later, too little for
    // the $20.00 of a first top-up. The refusal therefore shows that the first-time rule was used.
    const auto small = runTask(api.createTopUpIntent(15));
    QVERIFY(small.failedWith<ApiException>());
    QCOMPARE(small.errorText, QStringLiteral("The minimum top-up is $20.00 for your first top-up"));
    // Exactly 20 is accepted, so the minimum itself is allowed. The refusal before it did not use
    // up the first top-up or end the session.
    const auto enough = runTask(api.createTopUpIntent(20));
    QVERIFY2(enough.ok(), qPrintable(enough.errorText));

    // The account signs in with what it was registered with, by e-mail or user name.
    const SimPortal::Client later = m_sim->makeClient();
    const AuthResult byEmail = signIn(later, email, password);
    QVERIFY2(byEmail.success, qPrintable(byEmail.error));
    QCOMPARE(byEmail.name.value_or(QString()), name);
    QVERIFY2(signIn(later, QStringLiteral("robin.vale"), password).success, "sign-in by user name");
    QCOMPARE(*m_client.sessionEndings, 0);
}

// Each row breaks a single rule and keeps the other fields acceptable, so the expected message can
// come only from that rule.
void TestAccountE2e::registerRefusals_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("e-mail taken") << kDemoEmail << "someone"
                                  << "long-enough"
                                  << "An account with this email address already exists";
    QTest::newRow("user name taken") << "new@vale.example"
                                     << "demo"
                                     << "long-enough"
                                     << "This username is already taken";
    QTest::newRow("not an e-mail address") << "robin@"
                                           << "robin"
                                           << "long-enough"
                                           << "Please enter a valid email address";
    // Two characters, one short of the minimum of three.
    QTest::newRow("user name too short") << "new@vale.example"
                                         << "ro"
                                         << "long-enough"
                                         << "Usernames are 3 to 32 letters, digits, dots, hyphens or underscores";
    // Five characters, one short of the minimum of six.
    QTest::newRow("password too short") << "new@vale.example"
                                        << "robin"
                                        << "12345"
                                        << "Password must be at least 6 characters";
}

void TestAccountE2e::registerRefusals()
{
    QFETCH(QString, email);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, message);
    const auto outcome = runTask(
        AuthService(m_client.environment).registerAccount(QStringLiteral("Robin Vale"), email, username, password));
    // A refused registration is still a finished task: the outcome is ok, and the refusal is in
    // its value. The test must check both levels.
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
    QVERIFY(!outcome.value->success);
    QCOMPARE(outcome.value->error, message);
    QVERIFY(m_client.store->entries().isEmpty());
}

void TestAccountE2e::forgotPassword_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("text");
    // The same answer with or without an account, so addresses cannot be probed.
    const QString sent = QStringLiteral("If an account exists for that address, a password reset link is on its way.");
    // Both rows share one text, so a difference in wording between known and unknown addresses
    // fails one of them.
    QTest::newRow("known address") << kDemoEmail << true << sent;
    QTest::newRow("unknown address") << "nobody@halvane.test" << true << sent;
    QTest::newRow("not an address") << "nobody" << false << "Please enter a valid email address";
}

void TestAccountE2e::forgotPassword()
{
    QFETCH(QString, email);
    QFETCH(bool, success);
    QFETCH(QString, text);
    const auto outcome = runTask(ApiService(m_client.environment).forgotPassword(email));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
    QCOMPARE(outcome.value->success, success);
    // The portal's text is in message on success and in error on a refusal, so the row's flag
    // picks the field to compare.
    QCOMPARE(success ? outcome.value->message.value_or(QString()) : outcome.value->error, text);
    // Asking for a reset must not sign anyone in or store the address.
    QVERIFY(m_client.store->entries().isEmpty());
}

void TestAccountE2e::changePasswordReplacesTheToken()
{
    const AuthResult first = signIn(m_client);
    QVERIFY2(first.success, qPrintable(first.error));
    // Kept aside because the change below replaces the token in the vault, and the old one is
    // needed again to show that it is refused.
    const QString oldToken = *first.token;
    const QString newPassword = QStringLiteral("fresh-pass-2026");

    const ApiService api(m_client.environment);
    const auto changed = runTask(api.changePassword(kDemoPassword, newPassword));
    QVERIFY2(changed.ok(), qPrintable(changed.errorText));
    QVERIFY2(changed.value->success, qPrintable(changed.value->error));
    const QString newToken = changed.value->token.value_or(QString());
    QVERIFY(!newToken.isEmpty());
    QVERIFY(newToken != oldToken);
    // The new token must reach the vault, or this client's next call would send the old one and be
    // signed out. The e-mail and name stay as they were.
    QCOMPARE(m_client.stored(AuthService::kTokenKey), newToken);
    QCOMPARE(m_client.stored(AuthService::kEmailKey), kDemoEmail);
    QCOMPARE(m_client.stored(AuthService::kNameKey), *first.name);

    const auto withNew = runTask(api.getClients());
    QVERIFY2(withNew.ok(), qPrintable(withNew.errorText));
    QVERIFY(!withNew.value->isEmpty());

    // The old token is refused: a client still holding it is signed out.
    const SimPortal::Client stale = m_sim->makeClient();
    // Planting the old token puts this client in the position of another device that was signed in
    // before the change.
    static_cast<void>(stale.store->write(AuthService::kTokenKey, oldToken));
    const auto withOld = runTask(ApiService(stale.environment).getClients());
    QVERIFY(withOld.failedWith<ApiException>());
    QCOMPARE(withOld.errorText, QStringLiteral("Session expired"));
    // The refusal ran this client's handler once and removed its token, while the client that made
    // the change must end with a count of 0.
    QCOMPARE(*stale.sessionEndings, 1);
    QVERIFY(!stale.hasStored(AuthService::kTokenKey));

    // The password itself changed.
    const SimPortal::Client fresh = m_sim->makeClient();
    // Checking the error text, and not just the failure, shows that the old password was turned
    // down as wrong credentials.
    QCOMPARE(signIn(fresh, kDemoEmail, kDemoPassword).error, QStringLiteral("Invalid email or password"));
    const AuthResult withNewPassword = signIn(fresh, kDemoEmail, newPassword);
    QVERIFY2(withNewPassword.success, qPrintable(withNewPassword.error));
    QCOMPARE(*m_client.sessionEndings, 0);
}

void TestAccountE2e::changePasswordRefusals_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("message");
    // The new password is acceptable here, so only the wrong current one can cause the refusal.
    // The next row is the reverse: the current password is right and the new one has five
    // characters.
    QTest::newRow("wrong current password") << "not-the-password"
                                            << "fresh-pass-2026"
                                            << "The current password is incorrect";
    QTest::newRow("new password too short") << kDemoPassword << "12345"
                                            << "Password must be at least 6 characters";
}

void TestAccountE2e::changePasswordRefusals()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, message);
    const AuthResult first = signIn(m_client);
    QVERIFY2(first.success, qPrintable(first.error));
    const ApiService api(m_client.environment);
    const auto changed = runTask(api.changePassword(current, next));
    QVERIFY2(changed.ok(), qPrintable(changed.errorText));
    QVERIFY(!changed.value->success);
    QCOMPARE(changed.value->error, message);
    // A refusal is not the end of the session.
    QCOMPARE(m_client.stored(AuthService::kTokenKey), *first.token);
    // The stored token could be unchanged and yet be dead on the portal, so a real call proves
    // that it still works.
    const auto clients = runTask(api.getClients());
    QVERIFY2(clients.ok(), qPrintable(clients.errorText));
    // The old password must still be valid. The sign-in uses a client of its own, so that it does
    // not replace the token in m_client's vault.
    QCOMPARE(signIn(m_sim->makeClient(), kDemoEmail, kDemoPassword).success, true);
    QCOMPARE(*m_client.sessionEndings, 0);
}

void TestAccountE2e::logoutEndsTheSessionOnBothSides()
{
    const AuthResult first = signIn(m_client);
    QVERIFY2(first.success, qPrintable(first.error));
    const ApiService api(m_client.environment);
    const auto out = runTask(api.logout());
    QVERIFY2(out.ok(), qPrintable(out.errorText));
    // Logging out clears the whole vault, the e-mail and name included, not just the token.
    QVERIFY2(m_client.store->entries().isEmpty(), qPrintable(m_client.store->entries().keys().join(' ')));

    // Signed out: operations answer at once, without the portal.
    const auto tickets = runTask(api.getTickets());
    // The two operations report the same state differently: getTickets fails with an exception,
    // while changePassword finishes and carries the message in its value.
    QVERIFY(tickets.failedWith<ApiException>());
    QCOMPARE(tickets.errorText, QStringLiteral("Not authenticated"));
    const auto change = runTask(api.changePassword(kDemoPassword, QStringLiteral("fresh-pass-2026")));
    QVERIFY2(change.ok(), qPrintable(change.errorText));
    QCOMPARE(change.value->error, QStringLiteral("Not authenticated"));
    // The handler is for sessions ended by the portal; signing out on purpose must not run it.
    QCOMPARE(*m_client.sessionEndings, 0);

    // The portal was told: the old token no longer opens anything.
    const SimPortal::Client stale = m_sim->makeClient();
    // m_client no longer holds a token and would be stopped before reaching the portal, so the old
    // one is tried from a new client.
    static_cast<void>(stale.store->write(AuthService::kTokenKey, *first.token));
    const auto withOld = runTask(ApiService(stale.environment).getWalletData());
    QVERIFY(withOld.failedWith<ApiException>());
    QCOMPARE(withOld.errorText, QStringLiteral("Session expired"));
    QCOMPARE(*stale.sessionEndings, 1);
}

void TestAccountE2e::expiredSessionSignsOut()
{
    // The token lifetime is fixed when a sim starts, so this test runs a second one with a
    // lifetime of one second beside the one from init().
    SimPortal shortLived({ QStringLiteral("--token-ttl"), QStringLiteral("1") });
    QVERIFY2(shortLived.start(), qPrintable(shortLived.why()));
    SimPortal::Client client = shortLived.makeClient();
    int calls = 0;
    bool tokenGoneWhenCalled = false;
    // Besides counting, this handler has to look at the vault at the moment it is called, which
    // makeClient's counter does not do. It holds the store by shared pointer and the two locals by
    // reference.
    client.environment->setSessionExpiredHandler([&calls, &tokenGoneWhenCalled, store = client.store] {
        ++calls;
        tokenGoneWhenCalled = !store->entries().contains(AuthService::kTokenKey);
    });
    const AuthResult first = signIn(client);
    QVERIFY2(first.success, qPrintable(first.error));

    // The extra 300 ms keep the check clear of the exact moment of expiry.
    QTest::qWait(1300); // past the one-second lifetime
    const ApiService api(client.environment);
    const auto dashboard = runTask(api.getDashboardData());
    QVERIFY(dashboard.failedWith<ApiException>());
    QCOMPARE(dashboard.errorText, QStringLiteral("Session expired"));
    QCOMPARE(calls, 1);
    // The token must be gone before the handler runs, so that code reacting to the expiry already
    // finds the client signed out.
    QVERIFY(tokenGoneWhenCalled);
    QVERIFY2(client.store->entries().isEmpty(), qPrintable(client.store->entries().keys().join(' ')));
    // It was the expiry the portal reported, not an unknown token.
    QVERIFY2(shortLived.output().contains(QLatin1String("Your session has expired")), qPrintable(shortLived.output()));

    // Signed out now: the next operation does not reach the portal or the handler.
    const auto again = runTask(api.getDashboardData());
    QCOMPARE(again.errorText, QStringLiteral("Not authenticated"));
    // The count stays at 1: one expiry gives one call, however many operations follow it.
    QCOMPARE(calls, 1);
}

void TestAccountE2e::refusedTopUpKeepsTheSession_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("message");
    // The demo account has had its first top-up, so the later minimum applies.
    QTest::newRow("below the minimum") << 9.99 << "The minimum top-up is $10.00";
    // One cent above the maximum, as 9.99 is one cent below the minimum, so each row tests the
    // edge of its limit.
    QTest::newRow("above the maximum") << 10000.01 << "The maximum top-up is $10000.00";
    // A negative amount is refused as malformed, not as too small, hence the different message.
    QTest::newRow("negative") << -5.0 << "Invalid amount: expected dollars and cents such as 25.00";
}

void TestAccountE2e::refusedTopUpKeepsTheSession()
{
    QFETCH(double, amount);
    QFETCH(QString, message);
    const AuthResult first = signIn(m_client);
    QVERIFY2(first.success, qPrintable(first.error));
    const ApiService api(m_client.environment);
    // Taken before the refused request, to compare with the wallet afterwards.
    const auto before = runTask(api.getWalletData());
    QVERIFY2(before.ok(), qPrintable(before.errorText));

    const auto refused = runTask(api.createTopUpIntent(amount));
    // Here a refusal arrives as an ApiException, the same type as an expired session. The checks
    // below make sure that it is not treated as one: the token stays and the handler is not run.
    QVERIFY(refused.failedWith<ApiException>());
    QCOMPARE(refused.errorText, message);
    QCOMPARE(m_client.stored(AuthService::kTokenKey), *first.token);
    QCOMPARE(*m_client.sessionEndings, 0);

    // The session goes on and the wallet is untouched.
    const auto after = runTask(api.getWalletData());
    QVERIFY2(after.ok(), qPrintable(after.errorText));
    // The whole wallet answer is compared, so a changed balance or an added transaction in it
    // would show. On failure the later answer is printed.
    QVERIFY2(*after.value == *before.value, after.value->dump().c_str());
    // Exactly 10 passes, so the minimum is inclusive. It also shows that the session can still
    // make a top-up after the refusal.
    const auto accepted = runTask(api.createTopUpIntent(10));
    QVERIFY2(accepted.ok(), qPrintable(accepted.errorText));
}

// The guiless main creates only a core application, so the tests run without a display. The moc
// file is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestAccountE2e)
#include "test_account_e2e.moc"
