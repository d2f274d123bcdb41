// The store screens against a started portal-sim: a new account registers,
// the setup wizard opens by itself, all five steps are saved through the real
// controls, "Add Funds & Activate Store" lands on the Wallet tab, the sim's
// setup status has advanced, and the dashboard shows the saved name and margin.

#include "api_service.h"
#include "setup_wizard_controller.h"
#include "shell_fixture.h"
#include "sim_portal.h"

#include <QQuickItem>

using namespace std::chrono_literals;

namespace {

const QString kHome = QStringLiteral("homeScreen");
const QString kWizard = QStringLiteral("setupWizardScreen");

struct StoreSim
{
    StoreSim()
    {
        if (!sim.start())
            return;
        client = sim.makeClient();
        context.emplace(client.environment);
    }
    ~StoreSim()
    {
        shell.close();
        context.reset();
    }

    // The visible item of that name on the current screen.
    [[nodiscard]] QQuickItem *visible(const QString &name) const
    {
        const QList<QQuickItem *> found = visibleItems(shell.screen(), name);
        return found.isEmpty() ? nullptr : found.front();
    }

    // Clicks the visible item of that name, scrolling its page to it first.
    void press(const QString &name) const
    {
        QQuickItem *item = visible(name);
        QVERIFY2(item, qPrintable(name));
        for (QQuickItem *flick = item->parentItem(); flick; flick = flick->parentItem()) {
            if (flick->inherits("QQuickFlickable")) {
                auto *content = flick->property("contentItem").value<QQuickItem *>();
                const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
                flick->setProperty("contentY", std::max<qreal>(0, top - flick->height() / 2));
                break;
            }
        }
        QTest::qWait(50);
        click(shell.view(), item);
    }

    SimPortal sim;
    SimPortal::Client client;
    std::optional<AppContext> context;
    ShellWindow shell;
};

} // namespace

class TestStoreE2e : public QObject
{
    Q_OBJECT

private slots:
    void newAccountWalksTheWizard();
};

void TestStoreE2e::newAccountWalksTheWizard()
{
    StoreSim s;
    QVERIFY2(s.context, qPrintable(s.sim.why()));
    QVERIFY(s.shell.open());
    QVERIFY(s.shell.waitForScreen(QStringLiteral("loginScreen"), 10'000));
    QMetaObject::invokeMethod(s.shell.find(QStringLiteral("createAccountButton")), "clicked");
    QVERIFY(s.shell.waitForScreen(QStringLiteral("registerScreen")));
    s.shell.type(QStringLiteral("nameField"), QStringLiteral("Nora Reseller"));
    s.shell.type(QStringLiteral("emailField"), QStringLiteral("nora.shop@example.com"));
    s.shell.type(QStringLiteral("usernameField"), QStringLiteral("norashop"));
    s.shell.type(QStringLiteral("passwordField"), QStringLiteral("nora-pass-1"));
    s.shell.type(QStringLiteral("confirmationField"), QStringLiteral("nora-pass-1"));
    QVERIFY(s.shell.press("register"));

    // A new account's onboarding is pending: the wizard opens over home.
    QVERIFY(s.shell.waitForScreen(kWizard, 10'000));
    QCOMPARE(s.shell.depth(), 2);
    auto *wizard = s.shell.screen()->property("controller").value<SetupWizardController *>();
    QVERIFY(wizard);
    QCOMPARE(wizard->currentStep(), 0);

    // Brand, through the fields and the Continue button.
    QTRY_VERIFY(s.visible(QStringLiteral("wizardNameField")));
    s.visible(QStringLiteral("wizardNameField"))->setProperty("text", QStringLiteral("Nora Shop"));
    s.visible(QStringLiteral("wizardSubdomainField"))->setProperty("text", QStringLiteral("  NoraShop "));
    s.press(QStringLiteral("wizardContinueButton"));
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentStep(), 1, 10'000);

    // Design: Ocean.
    QTRY_VERIFY(s.visible(QStringLiteral("wizardPreset_Ocean")));
    s.press(QStringLiteral("wizardPreset_Ocean"));
    QCOMPARE(wizard->selectedPrimary(), QStringLiteral("#0369a1"));
    s.press(QStringLiteral("wizardContinueButton"));
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentStep(), 2, 10'000);

    // Products: every one on.
    QTRY_VERIFY_WITH_TIMEOUT(!wizard->loadingProducts(), 10'000);
    QVERIFY(wizard->products()->count() > 0);
    QTRY_VERIFY(s.visible(QStringLiteral("selectAllSwitch")));
    s.press(QStringLiteral("selectAllSwitch"));
    QVERIFY(wizard->allProductsActive());
    QTest::qWait(300);
    s.press(QStringLiteral("wizardContinueButton"));
    QCOMPARE(wizard->currentStep(), 3);

    // Pricing: 45 %.
    wizard->setMargin(45);
    QTRY_VERIFY(s.visible(QStringLiteral("wizardMarginText")));
    QCOMPARE(s.visible(QStringLiteral("wizardMarginText"))->property("text").toString(), QStringLiteral("45%"));
    s.press(QStringLiteral("wizardContinueButton"));
    QTRY_COMPARE_WITH_TIMEOUT(wizard->currentStep(), 4, 10'000);

    // Launch: the Wallet tab.
    QTRY_VERIFY(s.visible(QStringLiteral("addFundsButton")));
    s.press(QStringLiteral("addFundsButton"));
    QVERIFY(s.shell.waitForScreen(kHome, 10'000));
    QCOMPARE(s.shell.depth(), 1);
    QCOMPARE(s.shell.homeController()->property("selectedTab").toInt(), 3);
    QCOMPARE(s.shell.homeController()->property("title").toString(), QStringLiteral("Wallet"));

    // The sim kept every step.
    const ApiService api(s.client.environment);
    const auto status = runTask(api.getSetupStatus());
    QVERIFY2(status.ok(), qPrintable(status.errorText));
    const Json &data = *status.value;
    QCOMPARE(data.value("onboarding_complete", false), true);
    QCOMPARE(data.value("progress_percent", 0), 100);
    QCOMPARE(data["store_settings"].value("storefront_subdomain", std::string()), std::string("norashop"));
    QCOMPARE(data["store_settings"].value("primary_color", std::string()), std::string("#0369a1"));

    // The dashboard shows the saved name and margin.
    QVERIFY(QMetaObject::invokeMethod(s.shell.homeController(), "selectTab", Q_ARG(int, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(s.visible(QStringLiteral("storeNameText")), 10'000);
    QTRY_COMPARE_WITH_TIMEOUT(s.visible(QStringLiteral("storeNameText"))->property("text").toString(),
                              QStringLiteral("Nora Shop"), 10'000);
    QCOMPARE(s.visible(QStringLiteral("marginText"))->property("text").toString(), QStringLiteral("45%"));
    QCOMPARE(s.visible(QStringLiteral("storeUrlText"))->property("text").toString(),
             QStringLiteral("norashop.halvane.store"));
    // Onboarding is complete: no progress card.
    QTest::qWait(300);
    QVERIFY(!s.visible(QStringLiteral("setupProgressCard")));
}

QTEST_MAIN(TestStoreE2e)
#include "test_store_e2e.moc"
