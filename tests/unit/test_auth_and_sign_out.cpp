// The authentication store, the state container and sign-out, including a
// sign-out while the data stores still wait for their answers.

#include "app_stores.h"
#include "portal_fixture.h"
#include "providers.h"
#include "state_recorder.h"
#include "task_runner.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
using Statuses = QList<AuthStatus>;

// Lets the queued vault and container work run.
void settleEvents()
{
    // Spins the event loop for a fixed 10 ms, which also carries out pending deleteLater() calls.
    // That is far shorter than the 150 ms and 250 ms reply delays used below, so tests with slow
    // replies await their tasks instead.
    QTest::qWait(10);
}
} // namespace

// Qt Test runs each private slot as a test case, except the _data slot, which supplies rows to its
// namesake. Each test builds its own PortalFixture and container, so no vault content, scripted
// reply or store carries over from one to the next.
class TestAuthAndSignOut : public QObject
{
    Q_OBJECT

private slots:
    void startRestoresStoredSession_data();
    void startRestoresStoredSession();
    void unreadableVaultKeepsInitialAndCanRetry();
    void loginStates();
    void registerGoesThroughApiService();
    void googleLoginHandsBackTheMap();
    void authenticateWithTokenWritesNothing();
    void containerCreatesOnceUntilInvalidated();
    void logoutDiscardsEveryDataStoreInOrder();
    void logoutWithoutSessionOrNetwork();
    void failingVaultStopsLogout();
    void unansweredVaultStillSignsOut();
    void signOutWhileLoadsAreInFlight();
    void expiredSessionSignsOut();
    void expiryOfAnEarlierSessionLeavesTheNewOne();
};

void TestAuthAndSignOut::startRestoresStoredSession_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<AuthStatus>("status");
    QTest::newRow("token") << "tok-1" << AuthStatus::Authenticated;
    QTest::newRow("empty token") << "" << AuthStatus::Unauthenticated;
    // QString() is null while "" is empty but not null; the test uses that difference to tell "no
    // entry" from "an entry with no text".
    QTest::newRow("nothing stored") << QString() << AuthStatus::Unauthenticated;
}

void TestAuthAndSignOut::startRestoresStoredSession()
{
    QFETCH(QString, stored);
    QFETCH(AuthStatus, status);
    PortalFixture f;
    // With isEmpty() here the "empty token" row would write nothing and merely repeat the "nothing
    // stored" row.
    if (!stored.isNull())
        f.runWrite("auth_token", stored);
    ProviderContainer container(f.environment);
    // The first read creates the auth store, so the vault has to be filled before this line for
    // the startup check to find the token.
    AuthNotifier *auth = container.read(authProvider);
    settleEvents();
    QCOMPARE(auth->state().status, status);
    // For "tok-1" the state must hold that token. For the empty row it must hold nullopt, not an
    // optional wrapping an empty string.
    QCOMPARE(auth->state().token, status == AuthStatus::Authenticated ? std::optional(stored) : std::nullopt);
    // Restoring a session relies on the vault alone; the portal is not asked whether the token is
    // still valid.
    QVERIFY(f.portal.requests().isEmpty());
}

void TestAuthAndSignOut::unreadableVaultKeepsInitialAndCanRetry()
{
    PortalFixture f;
    // Set before the container exists, so the very first check already meets the failure.
    f.store->setFailure("The secure storage could not be reached.");
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    settleEvents();
    // An unreadable vault does not tell whether a session exists, so the state must not fall to
    // Unauthenticated.
    QCOMPARE(auth->state().status, AuthStatus::Initial);
    QCOMPARE(auth->vaultError(), QStringLiteral("The secure storage could not be reached."));

    f.store->setFailure({});
    f.runWrite("auth_token", "tok-2");
    // The same store object checks again; no new container or invalidation is needed to recover.
    auth->retryCheck();
    settleEvents();
    QCOMPARE(auth->vaultError(), QString());
    QCOMPARE(auth->state().status, AuthStatus::Authenticated);
}

void TestAuthAndSignOut::loginStates()
{
    PortalFixture f;
    f.runWrite("auth_token", "old-token");
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    settleEvents();
    // Attached after the restore has settled, so the recorded list holds only what login() emits
    // and can be compared exactly.
    StateRecorder recorder(auth);

    f.portal.next(FakeReply::failure("Wrong password"));
    runTask(auth->login("ann@example.com", "bad"));
    QCOMPARE(recorder.statuses(), (Statuses{AuthStatus::Loading, AuthStatus::Error}));
    QCOMPARE(recorder.states().front().token, QStringLiteral("old-token")); // loading keeps the token
    QCOMPARE(auth->state().error, QStringLiteral("Wrong password"));
    QCOMPARE(auth->state().token, std::nullopt); // a failure drops it from the state
    // The failed login clears the token from memory only. The stored one survives, so the state
    // and the vault differ at this point.
    QCOMPARE(f.store->entries().value("auth_token"), QStringLiteral("old-token"));

    // Without clearing, front() below would still be the Loading state of the first attempt. The
    // store now holds the error "Wrong password", so the next Loading state shows whether an old
    // error is dropped.
    recorder.clear();
    f.portal.next(FakeReply::failure("Too many attempts"));
    runTask(auth->login("ann@example.com", "bad"));
    QCOMPARE(recorder.states().front().error, std::nullopt); // loading never carries an error
    QCOMPARE(auth->state().error, QStringLiteral("Too many attempts"));

    f.portal.next(FakeReply::success(R"({"token": "new-token", "name": "Ann"})"));
    runTask(auth->login("ann@example.com", "good"));
    QCOMPARE(auth->state().status, AuthStatus::Authenticated);
    QCOMPARE(auth->state().token, QStringLiteral("new-token"));
    QCOMPARE(auth->state().error, std::nullopt);
    QVERIFY(auth->state().isAuthenticated());
}

void TestAuthAndSignOut::registerGoesThroughApiService()
{
    PortalFixture f;
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    // The reply reports failure but carries no message, so the error text expected below has to
    // come from the fallback on the app's side.
    f.portal.next(FakeReply::raw(R"({"success": false})"));
    runTask(auth->registerAccount("Ann", "ann@example.com", "ann", "pw"));
    QCOMPARE(auth->state().error, QStringLiteral("Registration failed"));
    // Compares the whole list, so an added, missing or reordered field fails the test.
    QCOMPARE(f.portal.requests().back().fieldNames(),
             (QStringList{"action", "name", "email", "username", "password"}));

    f.portal.next(FakeReply::success(R"({"token": "t"})"));
    runTask(auth->registerAccount("Ann", "ann@example.com", "ann", "pw"));
    QCOMPARE(auth->state().status, AuthStatus::Authenticated);
}

void TestAuthAndSignOut::googleLoginHandsBackTheMap()
{
    PortalFixture f;
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    f.portal.next(FakeReply::success(R"({"token": "g", "is_new_user": true})"));
    auto result = runTask(auth->googleLogin("id-token"));
    QCOMPARE(auth->state().status, AuthStatus::Authenticated);
    // The new-user flag reaches the caller through the returned value, next to the change of
    // state.
    QCOMPARE(result.value->toMap().value("is_new_user"), QVariant(true));

    f.portal.next(FakeReply::failure("Google account not allowed"));
    result = runTask(auth->googleLogin("id-token"));
    QCOMPARE(auth->state().status, AuthStatus::Error);
    // A refused login still yields a value; its error field carries the portal's message, so
    // callers must look there as well as at whether a value came back.
    QCOMPARE(result.value->error, QStringLiteral("Google account not allowed"));
}

void TestAuthAndSignOut::authenticateWithTokenWritesNothing()
{
    PortalFixture f;
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    // Lets the startup check finish first, so that nothing it does to the vault log can be counted
    // against authenticateWithToken().
    settleEvents();
    const qsizetype before = f.store->log().size();
    // A plain call with no task to await: the state has changed by the time it returns.
    auth->authenticateWithToken("fresh");
    QCOMPARE(auth->state().status, AuthStatus::Authenticated);
    QCOMPARE(auth->state().token, QStringLiteral("fresh"));
    QCOMPARE(f.store->log().size(), before);
}

void TestAuthAndSignOut::containerCreatesOnceUntilInvalidated()
{
    PortalFixture f;
    ProviderContainer container(f.environment);
    AppStores stores(container);
    // Building AppStores does not create the wallet store, and holds() only asks, so the read
    // below is what creates it.
    QVERIFY(!container.holds(walletProvider));
    WalletNotifier *wallet = container.read(walletProvider);
    QCOMPARE(container.read(walletProvider), wallet);
    QCOMPARE(stores.wallet(), wallet);
    // Marks the old store with a non-default value, so a replacement that kept its state would be
    // noticed.
    wallet->setTopping(true);

    QSignalSpy walletChanged(&stores, &AppStores::walletChanged);
    QSignalSpy clientsChanged(&stores, &AppStores::clientsChanged);
    // A QPointer becomes null when its object is deleted, so it can be checked after the store is
    // gone, unlike the raw wallet pointer.
    QPointer<WalletNotifier> old(wallet);
    container.invalidate(walletProvider);
    // The signal arrives during invalidate() itself, with no event loop turn, and only for the
    // handle that was dropped.
    QCOMPARE(walletChanged.size(), 1);
    QCOMPARE(clientsChanged.size(), 0);
    WalletNotifier *fresh = stores.wallet();
    QVERIFY(fresh != old.data());
    QCOMPARE(fresh->state().status, LoadingStatus::Initial);
    QVERIFY(!fresh->state().topping);
    // The old store's deletion may wait for the event loop, so it is checked only after this.
    settleEvents();
    QVERIFY2(old.isNull(), "the discarded store is deleted");
}

void TestAuthAndSignOut::logoutDiscardsEveryDataStoreInOrder()
{
    PortalFixture f;
    f.signIn();
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    settleEvents();
    // Invalidating a handle that holds no store is silent: create them all.
    container.read(dashboardProvider);
    container.read(clientsProvider);
    container.read(clientDetailProvider);
    container.read(ticketsProvider);
    container.read(ticketMessagesProvider);
    container.read(walletProvider);
    container.read(storeSettingsProvider);
    container.read(notificationsProvider);
    // Created after the reads, so it records only the invalidations that logout() causes.
    QSignalSpy invalidated(&container, &ProviderContainer::invalidated);

    f.portal.next(FakeReply::success());
    QVERIFY(runTask(auth->logout()).ok());
    QList<int> order;
    // Each spy entry is the argument list of one emission; the first argument is the index of the
    // invalidated provider.
    for (const auto &args : invalidated)
        order.append(args.at(0).toInt());
    // An exact match also shows that no handle is invalidated twice and that the auth handle is
    // not among them.
    QCOMPARE(order, (QList<int>{dashboardProvider.index, clientsProvider.index, clientDetailProvider.index,
                                ticketsProvider.index, ticketMessagesProvider.index, walletProvider.index,
                                storeSettingsProvider.index, notificationsProvider.index}));
    QCOMPARE(f.portal.requests().back().action(), QStringLiteral("halvane_mobile_logout"));
    QVERIFY(f.store->entries().isEmpty());
    QCOMPARE(auth->state().status, AuthStatus::Unauthenticated);
    QVERIFY2(container.holds(authProvider) && container.read(authProvider) == auth, "the auth store stays");
}

void TestAuthAndSignOut::logoutWithoutSessionOrNetwork()
{
    PortalFixture f;
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    // Nothing is stored, so logout() has no token to sign out with and skips the portal call, yet
    // still succeeds and ends as Unauthenticated.
    QVERIFY(runTask(auth->logout()).ok());
    QVERIFY(f.portal.requests().isEmpty());
    QCOMPARE(auth->state().status, AuthStatus::Unauthenticated);

    // No network: the portal call fails at once and sign-out goes on.
    auto offline = f.unreachableEnvironment();
    // Signs in before the second container is made. The offline environment works on the same
    // vault, which is why f.store can be checked for the removal below.
    f.signIn();
    ProviderContainer offlineContainer(offline);
    AuthNotifier *offlineAuth = offlineContainer.read(authProvider);
    QVERIFY(runTask(offlineAuth->logout()).ok());
    QVERIFY(f.store->entries().isEmpty());
    QCOMPARE(offlineAuth->state().status, AuthStatus::Unauthenticated);
}

void TestAuthAndSignOut::failingVaultStopsLogout()
{
    PortalFixture f;
    f.signIn();
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    settleEvents();
    WalletNotifier *wallet = container.read(walletProvider);
    // The portal accepts the sign-out, so the vault is the only step that can fail here.
    f.portal.next(FakeReply::success());
    // Set after the session was restored; set earlier, the auth store would never have reached
    // Authenticated.
    f.store->setFailure("Keyring is locked");
    const auto outcome = runTask(auth->logout());
    QCOMPARE(outcome.errorText, QStringLiteral("Keyring is locked"));
    QCOMPARE(auth->state().status, AuthStatus::Authenticated);
    // The same wallet pointer shows that data stores are not discarded when the vault refuses.
    // Clearing the vault has to succeed before logout() drops anything the user sees.
    QCOMPARE(container.read(walletProvider), wallet);
}

void TestAuthAndSignOut::unansweredVaultStillSignsOut()
{
    // A vault that did not answer keeps the delete and retries it; the user
    // asked to leave, so the session ends now.
    PortalFixture f;
    f.signIn();
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    settleEvents();
    f.portal.next(FakeReply::success());
    // The second argument marks this failure as a missing answer. The preceding test omits it, and
    // there the same logout() stops with an error.
    f.store->setFailure("The secure storage did not answer.", true);
    const auto outcome = runTask(auth->logout());
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
    QCOMPARE(auth->state().status, AuthStatus::Unauthenticated);
    // Takes the last three log entries: with seven entries, mid(4) gives those at 4, 5 and 6. The
    // removals were requested in this order although the vault gave no answer.
    QCOMPARE(f.store->log().mid(f.store->log().size() - 3),
             (QStringList{"remove auth_token", "remove auth_name", "remove auth_email"}));
}

void TestAuthAndSignOut::signOutWhileLoadsAreInFlight()
{
    PortalFixture f;
    f.signIn();
    ProviderContainer container(f.environment);
    AppStores stores(container);
    AuthNotifier *auth = stores.auth();
    settleEvents();

    // Every load waits on a slow portal; sign-out answers at once.
    const FakeReply slow = FakeReply::success(R"({"clients": [], "tickets": [], "notifications": []})").after(250ms);
    // Replies are tied to an action here, not queued with next(), so the result does not depend on
    // the order in which the loads reach the portal.
    for (const char *action : {"halvane_mobile_clients", "halvane_mobile_dashboard", "halvane_mobile_tickets",
                               "halvane_mobile_notifications", "halvane_mobile_wallet"}) {
        f.portal.on(action, slow);
    }
    f.portal.on("halvane_mobile_logout", FakeReply::success());

    // Reading the stores here creates them; the weak pointers then show whether these very objects
    // are deleted.
    QList<QPointer<Notifier>> old{stores.clients(), stores.dashboard(), stores.tickets(), stores.notifications(),
                                  stores.wallet(), stores.storeSettings()};
    std::vector<QCoro::Task<>> loads;
    loads.push_back(stores.clients()->load());
    loads.push_back(stores.dashboard()->load());
    loads.push_back(stores.tickets()->load());
    loads.push_back(stores.notifications()->load());
    loads.push_back(stores.wallet()->load());
    loads.push_back(stores.storeSettings()->load());
    // Waits until all six requests have been sent. Signing out earlier could remove the token
    // before a load had used it, and nothing would be in flight.
    QTRY_COMPARE(f.portal.requests().size(), 6);

    QVERIFY(runTask(auth->logout()).ok());
    // The loads outlive the sign-out and must still run to their end, although their stores have
    // been invalidated. A QCoro task can only be moved, hence std::move.
    for (auto &load : loads)
        QVERIFY(runTask(std::move(load)).finished);
    settleEvents();
    for (const auto &store : old)
        QVERIFY2(store.isNull(), "every discarded store is gone");
    // These reads create new stores. Their initial state shows that the late answers did not leak
    // into the replacements.
    QCOMPARE(stores.wallet()->state().status, LoadingStatus::Initial);
    QCOMPARE(stores.clients()->state().status, LoadingStatus::Initial);
    QCOMPARE(stores.storeSettings()->state().settings, std::nullopt);
    QCOMPARE(auth->state().status, AuthStatus::Unauthenticated);
}

void TestAuthAndSignOut::expiredSessionSignsOut()
{
    PortalFixture f;
    f.signIn();
    ProviderContainer container(f.environment);
    AuthNotifier *auth = container.read(authProvider);
    settleEvents();
    // What the home screen installs.
    std::vector<QCoro::Task<>> signOuts;
    // The handler is a plain callback and cannot await, so it keeps the logout task for the test
    // to finish later.
    f.environment->setSessionExpiredHandler([auth, &signOuts] { signOuts.push_back(auth->logout()); });

    TicketsNotifier *tickets = container.read(ticketsProvider);
    f.portal.on("halvane_mobile_tickets", FakeReply::failure("Token expired"));
    f.portal.on("halvane_mobile_logout", FakeReply::success());
    runTask(tickets->load());
    // One expired answer calls the handler exactly once; a second call would start a second
    // sign-out.
    QCOMPARE(signOuts.size(), 1);
    for (auto &signOut : signOuts)
        QVERIFY(runTask(std::move(signOut)).ok());
    QCOMPARE(auth->state().status, AuthStatus::Unauthenticated);
    QVERIFY(f.store->entries().isEmpty());
    // The reply scripted for the logout action stays unused: with no stored token left, logout()
    // skips the portal, as it does without a session.
    QVERIFY2(f.portal.requestsFor("halvane_mobile_logout").isEmpty(), "the token was gone before sign-out read it");
}

void TestAuthAndSignOut::expiryOfAnEarlierSessionLeavesTheNewOne()
{
    // A load sent in the old session answers "expired" after the user has
    // signed out and in again.
    PortalFixture f;
    f.signIn("old-token");
    ProviderContainer container(f.environment);
    TicketsNotifier *tickets = container.read(ticketsProvider);
    int handled = 0;
    f.environment->setSessionExpiredHandler([&handled] { ++handled; });
    f.portal.on("halvane_mobile_tickets", FakeReply::failure("Token expired").after(150ms));
    auto load = tickets->load();
    // The request has to leave with the old token before the new one is written, or the load would
    // belong to the new session.
    QTRY_COMPARE(f.portal.requestsFor("halvane_mobile_tickets").size(), 1);
    // Stands in for signing in again: the vault now holds a different token from the one the
    // pending load was sent with.
    f.runWrite("auth_token", "new-token");

    QVERIFY(runTask(std::move(load)).finished);
    // The load itself still ends in an error, with the app's own wording in place of the portal's
    // "Token expired".
    QCOMPARE(tickets->state().error.value_or(QString()), QStringLiteral("Session expired"));
    // The late answer must neither start a sign-out nor, as the next check shows, remove the newer
    // token.
    QCOMPARE(handled, 0);
    QCOMPARE(f.store->entries().value("auth_token"), QStringLiteral("new-token"));
}

// Runs the tests on a QCoreApplication, which gives the event loop that waits and tasks need
// without requiring a display.
QTEST_GUILESS_MAIN(TestAuthAndSignOut)
#include "test_auth_and_sign_out.moc"
