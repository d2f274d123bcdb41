// The store-settings and wallet stores: saving flags, the optimistic margin,
// the wallet data rules and the top-up flags.

#include "portal_fixture.h"
#include "state_recorder.h"
#include "store_settings_notifier.h"
#include "task_runner.h"
#include "wallet_notifier.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
constexpr auto kLoaded = LoadingStatus::Loaded;
constexpr auto kError = LoadingStatus::Error;

// Splices the margin and name into the JSON as plain text with no escaping, so a name holding a
// quote or backslash would give a broken body. settingsReply(20) reads back as margin 20, name
// "Acme"; the storefront flag is true in every reply.
QByteArray settingsReply(int margin, const char *name = "Acme")
{
    return R"({"store_settings": {"profit_margin": )" + QByteArray::number(margin) + R"(, "portal_name": ")" + name
           + R"(", "storefront_active": true}})";
}
} // namespace

// QtTest finds the private slots through the meta-object and runs them in declaration order,
// calling walletData_data() first to fill the rows for walletData(). Each test builds its own
// fixture and store, so none depends on the order.
class TestSettingsWalletStores : public QObject
{
    Q_OBJECT

private slots:
    void toggleWithoutSettingsSavesThenShowsFreshOnes();
    void failedChangeKeepsSettingsAndShowsError();
    void marginIsOptimistic();
    void overlappingMarginsTheNewestChangeWins();
    void walletData_data();
    void walletData();
    void walletLoadAndRefreshKeepOrResetFlags();
    void walletFailureResetsFigures();
    void toppingDropsOnlyTheError();
};

void TestSettingsWalletStores::toggleWithoutSettingsSavesThenShowsFreshOnes()
{
    PortalFixture f;
    f.signIn();
    StoreSettingsNotifier store(f.environment);
    f.portal.next(FakeReply::failure("Store unavailable"));
    runTask(store.load());
    QCOMPARE(store.state().status, kError);

    // Attached after the failed load, so the two states counted below, saving and then settled,
    // come from the toggle alone.
    StateRecorder recorder(&store);
    f.portal.on("halvane_mobile_toggle_storefront", FakeReply::success());
    f.portal.on("halvane_mobile_dashboard", FakeReply::success(settingsReply(20)));
    runTask(store.toggleStorefront(true));
    QCOMPARE(recorder.states().size(), 2);
    const StoreSettingsState &saving = recorder.states().front();
    // The status leaves Error as soon as the save starts, while the settings are still empty.
    // Loaded therefore does not promise that settings exist, and readers must check the optional
    // as well.
    QCOMPARE(saving.status, kLoaded);
    QCOMPARE(saving.settings, std::nullopt);
    QVERIFY(saving.isSaving);
    QCOMPARE(saving.error, std::nullopt);
    QCOMPARE(store.state().status, kLoaded);
    QVERIFY(store.state().settings->storefrontActive());
    QVERIFY(!store.state().isSaving);
}

void TestSettingsWalletStores::failedChangeKeepsSettingsAndShowsError()
{
    PortalFixture f;
    f.signIn();
    StoreSettingsNotifier store(f.environment);
    f.portal.next(FakeReply::success(settingsReply(20, "Old Name")));
    runTask(store.load());

    // The refusal lands next to the old settings instead of replacing them: the status stays
    // Loaded, the name stays "Old Name", and the portal's text goes into the error.
    f.portal.next(FakeReply::failure("Name already taken"));
    runTask(store.updateStoreName("New Name"));
    QCOMPARE(store.state().status, kLoaded);
    QCOMPARE(store.state().settings->storeName(), QStringLiteral("Old Name"));
    QCOMPARE(store.state().error, QStringLiteral("Name already taken"));
    QVERIFY(!store.state().isSaving);

    // A failed refresh, unlike a failed change, drops the settings.
    f.portal.next(FakeReply::failure("Down"));
    runTask(store.refresh());
    QCOMPARE(store.state().status, kError);
    QCOMPARE(store.state().settings, std::nullopt);
}

void TestSettingsWalletStores::marginIsOptimistic()
{
    PortalFixture f;
    f.signIn();
    StoreSettingsNotifier store(f.environment);
    f.portal.next(FakeReply::success(settingsReply(20)));
    runTask(store.load());

    StateRecorder recorder(&store);
    f.portal.next(FakeReply::failure("Margin too high"));
    runTask(store.updateProfitMargin(35));
    // The first recorded state already shows 35, before the portal has answered. After the refusal
    // the margin still reads 35, not the loaded 20: the early value is not rolled back, and just
    // the error tells that the change failed.
    QCOMPARE(recorder.states().front().settings->profitMargin(), 35);
    QVERIFY2(!recorder.states().front().isSaving, "the margin change shows no saving state");
    QCOMPARE(store.state().settings->profitMargin(), 35);
    QCOMPARE(store.state().error, QStringLiteral("Margin too high"));
    QCOMPARE(store.state().status, kLoaded);

    // Without settings there is nothing to show early; the answer still lands.
    StoreSettingsNotifier empty(f.environment);
    // A margin change makes two requests, the update and then a settings read, so two replies are
    // queued in that order. The 40 checked below comes from the second one, as the update's own
    // reply carries no settings.
    f.portal.next(FakeReply::success()).next(FakeReply::success(settingsReply(40)));
    runTask(empty.updateProfitMargin(40));
    QCOMPARE(empty.state().settings->profitMargin(), 40);
    QCOMPARE(f.portal.requests().back().action(), QStringLiteral("halvane_mobile_dashboard"));
}

// Two quick margin changes: the settings read after the first one answers
// last, but the second change is the newer word and stays.
void TestSettingsWalletStores::overlappingMarginsTheNewestChangeWins()
{
    PortalFixture f;
    f.signIn();
    StoreSettingsNotifier store(f.environment);
    f.portal.next(FakeReply::success(settingsReply(20)));
    runTask(store.load());

    // First change: its update answers, its settings read is slow.
    f.portal.next(FakeReply::success());
    // The delay keeps the first change's settings read open while the second change runs from
    // start to end.
    f.portal.next(FakeReply::success(settingsReply(30)).after(300ms));
    auto first = store.updateProfitMargin(30);
    // The three requests are the load, the first update and its settings read. The next replies
    // are queued after all three are out, because the first change would otherwise take the ones
    // meant for the second.
    QTRY_COMPARE(f.portal.requests().size(), 3);
    f.portal.next(FakeReply::success()).next(FakeReply::success(settingsReply(45)));
    auto second = store.updateProfitMargin(45);
    // The task has not been waited for yet, so the new margin is shown during the call itself.
    QCOMPARE(store.state().settings->profitMargin(), 45);
    // The second change settles at 45 while the first one's read is still held back. When that
    // read brings 30, the store must ignore it or the margin would jump back; the overtaken change
    // still reports ok.
    QVERIFY(runTask(std::move(second)).ok());
    QVERIFY(runTask(std::move(first)).ok());
    QCOMPARE(store.state().settings->profitMargin(), 45);
}

// Each row: the wallet data, then balance, profit, auto top-up, threshold, transactions.
void TestSettingsWalletStores::walletData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("profit");
    QTest::addColumn<bool>("autoTopUp");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<int>("transactions");
    QTest::newRow("object auto top-up")
        << QByteArray(R"({"balance": "25.5", "profit": 3, "auto_topup": {"enabled": true, "threshold": 50},
                         "transactions": [{"amount": 25}, {"amount": -5}]})")
        << 25.5 << 3.0 << true << 50.0 << 2;
    // A plain value carries no threshold, so the 15 of the previous state survives. A missing
    // balance or profit does not survive that way: it reads as 0.
    QTest::newRow("number 1 keeps the previous threshold") << QByteArray(R"({"auto_top_up": 1})") << 0.0 << 0.0 << true
                                                           << 15.0 << 0;
    QTest::newRow("text yes is off") << QByteArray(R"({"auto_topup": "yes"})") << 0.0 << 0.0 << false << 15.0 << 0;
    // An object without a threshold sets it to 0 instead of keeping 15, unlike the plain values
    // above. The text "1" counts as on, while "yes" does not.
    QTest::newRow("main_balance and profit_balance")
        << QByteArray(R"({"main_balance": 12.5, "profit_balance": "1.25", "auto_topup": {"enabled": "1"}})") << 12.5
        << 1.25 << true << 0.0 << 0;
}

void TestSettingsWalletStores::walletData()
{
    QFETCH(QByteArray, data);
    QFETCH(double, balance);
    QFETCH(double, profit);
    QFETCH(bool, autoTopUp);
    QFETCH(double, threshold);
    QFETCH(int, transactions);
    // The starting values make carrying over and resetting visible: the threshold 15 and the first
    // top-up flag can show up again in the result, while topping has to be cleared.
    WalletState previous;
    previous.autoTopUpThreshold = 15;
    previous.isFirstTopUp = false;
    previous.topping = true;
    const WalletState state = WalletNotifier::loadFromData(Json::parse(data.constData()), previous);
    QCOMPARE(state.status, kLoaded);
    QCOMPARE(state.balance, balance);
    QCOMPARE(state.profitBalance, profit);
    QCOMPARE(state.autoTopUpEnabled, autoTopUp);
    QCOMPARE(state.autoTopUpThreshold, threshold);
    QCOMPARE(state.transactions.size(), transactions);
    QCOMPARE(state.isFirstTopUp, false);
    QVERIFY2(!state.topping, "a settled load ends the topping flag");
}

void TestSettingsWalletStores::walletLoadAndRefreshKeepOrResetFlags()
{
    PortalFixture f;
    f.signIn();
    WalletNotifier store(f.environment);
    f.portal.on("halvane_mobile_wallet", FakeReply::success(R"({"balance": 10})"));
    runTask(store.load());
    // The flag is set by hand after the first load, so refresh() has something to keep and the
    // second load() something to clear.
    store.setIsFirstTopUp(false);
    runTask(store.refresh());
    QCOMPARE(store.state().isFirstTopUp, false);

    StateRecorder recorder(&store);
    runTask(store.load());
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    QCOMPARE(recorder.statuses(), (QList{LoadingStatus::Loading, kLoaded}));
    QCOMPARE(store.state().isFirstTopUp, std::nullopt);
}

void TestSettingsWalletStores::walletFailureResetsFigures()
{
    PortalFixture f;
    f.signIn();
    WalletNotifier store(f.environment);
    f.portal.next(FakeReply::success(R"({"balance": 10, "auto_topup": {"enabled": 1, "threshold": 5}})"));
    runTask(store.load());
    store.setIsFirstTopUp(true);

    // One transaction that is not an object fails the whole answer, even though its balance is
    // readable. The figures drop to zero instead of staying at 10 and 5, and the first top-up flag
    // goes too, although this is a refresh.
    f.portal.next(FakeReply::success(R"({"balance": 10, "transactions": [7]})"));
    runTask(store.refresh());
    QCOMPARE(store.state().status, kError);
    QCOMPARE(store.state().balance, 0.0);
    QCOMPARE(store.state().autoTopUpThreshold, 0.0);
    QVERIFY(!store.state().autoTopUpEnabled);
    QCOMPARE(store.state().isFirstTopUp, std::nullopt);
    QVERIFY(store.state().error.has_value());

    // Here the list itself has the wrong type. The missing balance is not the cause, since
    // walletData() has rows without one that load.
    f.portal.next(FakeReply::success(R"({"transactions": {}})"));
    runTask(store.load());
    QCOMPARE(store.state().status, kError);
}

void TestSettingsWalletStores::toppingDropsOnlyTheError()
{
    PortalFixture f;
    f.signIn();
    WalletNotifier store(f.environment);
    f.portal.next(FakeReply::failure("Wallet locked"));
    runTask(store.load());
    // Starting a top-up clears the message but leaves the status at Error, so the two can
    // disagree: an Error status may come without any text.
    store.setTopping(true);
    QCOMPARE(store.state().status, kError);
    QVERIFY(store.state().topping);
    QCOMPARE(store.state().error, std::nullopt);
    store.setTopping(false);
    QVERIFY(!store.state().topping);
}

// These stores need an event loop but no window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSettingsWalletStores)
#include "test_settings_wallet_stores.moc"
