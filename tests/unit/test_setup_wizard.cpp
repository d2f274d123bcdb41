// The setup wizard: its first step from "steps", the initial values taken
// from the setup status (with their fallbacks), the pricing example, each
// save against the scripted portal (success, portal message, connection
// error, an answer after the wizard closed), the product switches, the two
// ways to finish, and the real wizard over the home screen ("wallet" lands
// on the Wallet tab; Enter in a field saves the brand).

#include "desktop_notification_service.h"
#include "recording_toast_presenter.h"
#include "setup_status.h"
#include "setup_wizard_controller.h"
#include "shell_fixture.h"
#include "store_fixture.h"
#include "store_presets.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// The action names serve twice: as keys for scripting the portal's replies and for looking up
// which requests were sent.
const QString kName = QStringLiteral("halvane_mobile_update_store_name");
const QString kSubdomain = QStringLiteral("halvane_mobile_update_subdomain");
const QString kColors = QStringLiteral("halvane_mobile_update_colors");
const QString kMargin = QStringLiteral("halvane_mobile_update_profit_margin");
const QString kProducts = QStringLiteral("halvane_mobile_get_products");
const QString kToggle = QStringLiteral("halvane_mobile_toggle_product");
const QString kComplete = QStringLiteral("halvane_mobile_complete_onboarding");
const QString kSetup = QStringLiteral("halvane_mobile_get_setup_status");
const QString kDashboard = QStringLiteral("halvane_mobile_dashboard");

// Text that is not a JSON object gives an empty map and no failure. A typing slip in a row would
// therefore behave like the "{}" rows, so check new rows for valid JSON.
QVariantMap statusFrom(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// The store settings are re-read after a name change.
const FakeReply kSettingsReply = FakeReply::success(R"({"store_settings": {"portal_name": "x"}})");

// The entries differ on purpose in their key names and in how they say "active": true, "1" and 1.
// Read strictly, just vpn is on, so a wizard opened with this list starts with "Select All" off.
const QByteArray kThreeProducts = R"({"products": [
    {"key": "vpn", "name": "VPN", "is_active": true},
    {"product_key": "crm", "product_name": "CRM", "is_active": "1"},
    {"key": "web_hosting", "is_active": 1}]})";

} // namespace

// The data slots fill the rows for the test of the same name. Some tests drive the controller
// alone on a StoreFixture, others open the real window through a ShellFixture or WizardShell and
// reach the controller through the screen's property.
class TestSetupWizard : public QObject
{
    Q_OBJECT

private slots:
    void startStep_data();
    void startStep();
    void initialValues_data();
    void initialValues();
    void clientPrice_data();
    void clientPrice();
    void productActiveReadings_data();
    void productActiveReadings();

    void saveBrand_data();
    void saveBrand();
    void blankBrandFieldsSendNothing_data();
    void blankBrandFieldsSendNothing();
    void otherSaves_data();
    void otherSaves();
    void answerAfterCloseChangesNothing();
    void portalColoursAreSentBackUnchanged();
    void productSwitches();
    void productSwitchKeepsTheKeyboard();
    void finishing_data();
    void finishing();

    void walletResultLandsOnTheWalletTab();
    void brandStepKeepsWhatWasTyped();
    void leavingTheWizardAnyWayIsASkip_data();
    void leavingTheWizardAnyWayIsASkip();
    void oneWizardAtATime();
    void toastClickWaitsForTheWizard_data();
    void toastClickWaitsForTheWizard();
};

// The expected step is the index of the first step not done, in the order store_name 0,
// color_scheme 1, products_selected 2, profit_margin_set 3. With the first two true and the third
// false, the wizard starts at 2.
void TestSetupWizard::startStep_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("step");

    // QtTest stores a bare string literal as a QString, which would not match this column's type,
    // so the JSON is wrapped in a QByteArray while the QString columns take plain literals.
    QTest::newRow("no steps") << QByteArray("{}") << 0;
    QTest::newRow("name and colours done") << QByteArray(
        R"({"steps": {"store_name": true, "color_scheme": true, "products_selected": false}})") << 2;
    // With nothing left to do the wizard starts over at 0; it does not jump to the closing step 4.
    QTest::newRow("all four done") << QByteArray(R"({"steps": {"store_name": true, "color_scheme": true,
        "products_selected": true, "profit_margin_set": true}})") << 0;
    QTest::newRow("a 1 is not done") << QByteArray(R"({"steps": {"store_name": 1}})") << 0;
    // The margin's key is absent, which counts the same as false, so the wizard starts at 3.
    QTest::newRow("pricing left") << QByteArray(R"({"steps": {"store_name": true, "color_scheme": true,
        "products_selected": true}})") << 3;
    QTest::newRow("steps not an object") << QByteArray(R"({"steps": [true, true]})") << 0;
}

void TestSetupWizard::startStep()
{
    QFETCH(QByteArray, status);
    QFETCH(int, step);
    // The rule is checked twice, in the free-standing reading and through the controller, so the
    // two cannot drift apart.
    QCOMPARE(SetupStatus::startStep(statusFrom(status)), step);
    // The controller is given no environment, so the fixture is created before it. Being declared
    // first, the fixture is also destroyed last.
    StoreFixture f;
    SetupWizardController wizard;
    wizard.setSetupStatus(statusFrom(status));
    QCOMPARE(wizard.currentStep(), step);
}

// The margin is held between 20 and 200: 250 becomes 200% and 10 becomes 20%, while 33 passes
// unchanged. Missing or unusable settings fall back to 20%, the colour #111827 and an empty name.
void TestSetupWizard::initialValues_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("marginText");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("name");

    QTest::newRow("nothing") << QByteArray("{}") << "20%" << "#111827" << "";
    QTest::newRow("250 capped") << QByteArray(R"({"store_settings": {"profit_margin": 250}})") << "200%"
                                << "#111827" << "";
    QTest::newRow("10 raised") << QByteArray(R"({"store_settings": {"profit_margin": 10}})") << "20%" << "#111827"
                               << "";
    // 45 lies inside the allowed range, so the 20% shows that a margin sent as text is ignored and
    // not converted.
    QTest::newRow("margin as text") << QByteArray(R"({"store_settings": {"profit_margin": "45"}})") << "20%"
                                    << "#111827" << "";
    QTest::newRow("values") << QByteArray(R"({"store_settings": {"profit_margin": 33, "primary_color": "#0369a1",
        "portal_name": "TechHub"}})") << "33%" << "#0369a1" << "TechHub";
    QTest::newRow("store_settings not an object") << QByteArray(R"({"store_settings": "x"})") << "20%" << "#111827"
                                                  << "";
}

void TestSetupWizard::initialValues()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, marginText);
    QFETCH(QString, primary);
    QFETCH(QString, name);
    StoreFixture f;
    SetupWizardController wizard;
    wizard.setSetupStatus(statusFrom(status));
    QCOMPARE(wizard.marginText(), marginText);
    QCOMPARE(wizard.selectedPrimary(), primary);
    QCOMPARE(wizard.initialName(), name);
}

// The price is the fixed example cost of $10.00 plus the margin as a percentage of it: at 33 that
// is 10.00 + 3.30 = $13.30, and at 200 it is 10.00 + 20.00 = $30.00.
void TestSetupWizard::clientPrice_data()
{
    QTest::addColumn<double>("margin");
    QTest::addColumn<QString>("price");

    QTest::newRow("20") << 20.0 << "$12.00";
    QTest::newRow("33") << 33.0 << "$13.30";
    QTest::newRow("200") << 200.0 << "$30.00";
}

void TestSetupWizard::clientPrice()
{
    QFETCH(double, margin);
    QFETCH(QString, price);
    StoreFixture f;
    SetupWizardController wizard;
    wizard.setMargin(margin);
    QCOMPARE(wizard.costText(), QStringLiteral("$10.00"));
    QCOMPARE(wizard.clientPriceText(), price);
}

// The loose reading accepts true, the number 1 and the text "1"; the strict one accepts JSON true
// alone. A product without a name shows its key, as "vpn" does here, and an entry that is not an
// object gives an inactive product with an empty name.
void TestSetupWizard::productActiveReadings_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("cardActive");
    QTest::addColumn<bool>("wizardActive");
    QTest::addColumn<QString>("name");

    QTest::newRow("true") << QByteArray(R"({"key": "vpn", "is_active": true})") << true << true << "vpn";
    QTest::newRow("number 1") << QByteArray(R"({"key": "vpn", "is_active": 1})") << true << false << "vpn";
    QTest::newRow("text 1") << QByteArray(R"({"key": "vpn", "is_active": "1"})") << true << false << "vpn";
    QTest::newRow("text true") << QByteArray(R"({"key": "vpn", "is_active": "true"})") << false << false << "vpn";
    QTest::newRow("missing") << QByteArray(R"({"product_key": "crm", "product_name": "CRM"})") << false << false
                             << "CRM";
    QTest::newRow("number 2") << QByteArray(R"({"key": "a", "name": "A", "is_active": 2})") << false << false
                              << "A";
    QTest::newRow("not an object") << QByteArray(R"("vpn")") << false << false << "";
}

void TestSetupWizard::productActiveReadings()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, cardActive);
    QFETCH(bool, wizardActive);
    QFETCH(QString, name);
    const Json json = Json::parse(entry.toStdString());
    // The same entry goes through both readings, because a product may rightly look active on its
    // card and inactive in the wizard.
    const ProductEntry card = StorePresets::readProduct(json, StorePresets::ActiveReading::Loose);
    const ProductEntry wizard = StorePresets::readProduct(json, StorePresets::ActiveReading::StrictTrue);
    QCOMPARE(card.active, cardActive);
    QCOMPARE(wizard.active, wizardActive);
    QCOMPARE(card.name, name);
}

void TestSetupWizard::saveBrand_data()
{
    QTest::addColumn<FakeReply>("nameReply");
    QTest::addColumn<FakeReply>("subdomainReply");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("subdomainRequests");

    QTest::newRow("both saved") << FakeReply::success() << FakeReply::success() << 1 << "" << 1;
    // The two saves are separate requests, so a refused subdomain leaves the wizard on step 0 with
    // the name already saved.
    QTest::newRow("subdomain refused") << FakeReply::success() << FakeReply::failure("This subdomain is taken") << 0
                                       << "This subdomain is taken" << 1;
    // The name goes first and its refusal ends the save. The subdomain's reply is scripted as a
    // success, so the count of 0 shows that the request was never made.
    QTest::newRow("name refused: subdomain not sent") << FakeReply::failure("Name too long") << FakeReply::success()
                                                      << 0 << "Name too long" << 0;
}

void TestSetupWizard::saveBrand()
{
    QFETCH(FakeReply, nameReply);
    QFETCH(FakeReply, subdomainReply);
    QFETCH(int, step);
    QFETCH(QString, message);
    QFETCH(int, subdomainRequests);
    StoreFixture f;
    f.fake().on(kName, nameReply);
    f.fake().on(kDashboard, kSettingsReply);
    f.fake().on(kSubdomain, subdomainReply);
    SetupWizardController wizard;
    QSignalSpy saving(&wizard, &SetupWizardController::savingChanged);

    // Both values are trimmed, but just the subdomain is lowered: "  TechHub " is sent as the name
    // "TechHub" and the subdomain "techhub".
    wizard.saveBrand(QStringLiteral("  TechHub "), QStringLiteral("  TechHub "));
    // The saving flag is up as soon as the call returns, before any answer, so waiting for it to
    // drop again is a reliable sign that the whole save has ended.
    QVERIFY(wizard.saving());
    QTRY_VERIFY(!wizard.saving());
    QCOMPARE(wizard.currentStep(), step);
    QCOMPARE(f.messages()->text(), message);
    QCOMPARE(f.sent(kName).front().field("portal_name"), QStringLiteral("TechHub"));
    QCOMPARE(f.sent(kSubdomain).size(), subdomainRequests);
    // In the row where the name is refused the list of subdomain requests is empty, and front()
    // must not be called on it.
    if (subdomainRequests > 0)
        QCOMPARE(f.sent(kSubdomain).front().field("subdomain"), QStringLiteral("techhub"));
}

void TestSetupWizard::blankBrandFieldsSendNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subdomain");

    QTest::newRow("blank name") << "   " << "shop";
    QTest::newRow("empty subdomain") << "Shop" << "";
}

void TestSetupWizard::blankBrandFieldsSendNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, subdomain);
    StoreFixture f;
    SetupWizardController wizard;
    // A name of nothing but spaces counts as empty. The check comes before saving starts, so the
    // flag stays down and the message is there as soon as the call returns.
    wizard.saveBrand(name, subdomain);
    QVERIFY(!wizard.saving());
    QCOMPARE(f.messages()->text(), QStringLiteral("Please fill in both fields"));
    QCOMPARE(f.messages()->kind(), MessageCenter::Kind::Error);
    // A request that should not happen cannot be waited for, so the event loop gets a short time
    // in which a stray one would show up.
    QTest::qWait(20);
    QVERIFY(f.fake().requests().isEmpty());
}

// A successful save moves one step on, 1 to 2 or 3 to 4; a refusal or a lost connection stays on
// the step and shows a message.
void TestSetupWizard::otherSaves_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("action");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("failed");

    QTest::newRow("colours saved") << 1 << kColors << FakeReply::success() << false << 2 << false;
    QTest::newRow("colours refused") << 1 << kColors << FakeReply::failure("Bad colour") << false << 1 << true;
    // The scripted success is never reached in this row, because the environment points at an
    // unreachable portal.
    QTest::newRow("colours, no connection") << 1 << kColors << FakeReply::success() << true << 1 << true;
    QTest::newRow("margin saved") << 3 << kMargin << FakeReply::success() << false << 4 << false;
    QTest::newRow("margin refused") << 3 << kMargin << FakeReply::failure("Margin too high") << false << 3 << true;
}

void TestSetupWizard::otherSaves()
{
    QFETCH(int, from);
    QFETCH(QString, action);
    QFETCH(FakeReply, reply);
    QFETCH(bool, unreachable);
    QFETCH(int, step);
    QFETCH(bool, failed);
    StoreFixture f;
    // The context is swapped before the wizard is created, so that the wizard works with the
    // unreachable environment from the start.
    if (unreachable) {
        f.context.reset();
        f.context.emplace(f.portal.unreachableEnvironment(), ShellSettings{}, f.browser);
    }
    f.fake().on(action, reply);
    f.fake().on(kDashboard, kSettingsReply);
    SetupWizardController wizard;
    // The steps before it were saved already.
    const QByteArray steps = from == 1 ? R"({"steps": {"store_name": true}})"
                                       : R"({"steps": {"store_name": true, "color_scheme": true,
                                            "products_selected": true}, "store_settings": {"profit_margin": 33}})";
    wizard.setSetupStatus(statusFrom(steps));
    // The steps marked true put the wizard where the save belongs: one done gives step 1, three
    // done give step 3. The margin of 33 differs from the fallback of 20, so the request checked
    // below must carry the loaded value.
    QCOMPARE(wizard.currentStep(), from);
    if (from == 1)
        wizard.saveColors();
    else
        wizard.saveMargin();
    QVERIFY(wizard.saving());
    QTRY_VERIFY(!wizard.saving());
    QCOMPARE(wizard.currentStep(), step);
    QCOMPARE(f.messages()->shown(), failed);
    // A refusal must show the portal's own words, so the expected text is read out of the reply's
    // data.message. Without a connection there is no such text, and just the presence of a message
    // is checked.
    if (failed && !unreachable)
        QCOMPARE(f.messages()->text(), QString::fromUtf8(QJsonDocument::fromJson(reply.body).object()
                                                             .value("data").toObject().value("message")
                                                             .toString().toUtf8()));
    // The margin goes out as a bare whole number, "33", without the percent sign that marginText()
    // shows.
    if (!unreachable && action == kMargin)
        QCOMPARE(f.sent(kMargin).front().field("profit_margin"), QStringLiteral("33"));
}

void TestSetupWizard::answerAfterCloseChangesNothing()
{
    StoreFixture f;
    // The delay makes sure that the wizard is destroyed while the name's answer is still on its
    // way.
    f.fake().on(kName, FakeReply::success().after(50ms));
    f.fake().on(kDashboard, kSettingsReply);
    f.fake().on(kSubdomain, FakeReply::success());
    auto wizard = std::make_unique<SetupWizardController>();
    wizard->saveBrand(QStringLiteral("Shop"), QStringLiteral("shop"));
    wizard.reset();
    // First the portal must really have answered; the further wait then gives a leftover
    // continuation time to send the subdomain or show a message. Without both waits the checks
    // would pass simply by being early.
    QTRY_VERIFY(f.fake().repliesSent() >= 1);
    QTest::qWait(50);
    // Gone before the name was saved: the subdomain was never sent.
    QVERIFY(f.sent(kSubdomain).isEmpty());
    QVERIFY(!f.messages()->shown());
}

void TestSetupWizard::portalColoursAreSentBackUnchanged()
{
    StoreFixture f;
    f.fake().on(kColors, FakeReply::success());
    SetupWizardController wizard;
    // "teal" is not a hex colour and "#ABCDEF" is in capitals, so any parsing or tidying between
    // loading and saving would change what is sent.
    wizard.setSetupStatus(statusFrom(R"({"store_settings": {"primary_color": "teal", "secondary_color": "#ABCDEF"}})"));
    // No preset matches.
    for (const QVariant &preset : wizard.presets())
        QVERIFY(preset.toMap().value("primary").toString() != wizard.selectedPrimary());
    wizard.saveColors();
    QTRY_COMPARE(f.sent(kColors).size(), 1);
    QCOMPARE(f.sent(kColors).front().field("primary_color"), QStringLiteral("teal"));
    QCOMPARE(f.sent(kColors).front().field("secondary_color"), QStringLiteral("#ABCDEF"));
    // A swatch of such a text draws its fallback instead of failing.
    QCOMPARE(StorePresets::hexColour(QStringLiteral("teal")), QColor(0x75, 0x75, 0x75));
}

void TestSetupWizard::productSwitches()
{
    StoreFixture f;
    f.fake().on(kProducts, FakeReply::success(kThreeProducts));
    f.fake().on(kToggle, FakeReply::failure("Unknown product"));
    SetupWizardController wizard;
    // The list counts as loading even before start() asks for it, so a view can show its waiting
    // state from the beginning and not an empty list.
    QVERIFY(wizard.loadingProducts());
    wizard.start();
    QTRY_VERIFY(!wizard.loadingProducts());
    QCOMPARE(wizard.products()->count(), 3);
    // Only JSON true counts here.
    QVERIFY(!wizard.allProductsActive());

    // The switches change at once, before any answer. Each product gets its own request, vpn
    // included although it was on already, which makes three.
    wizard.toggleAllProducts(true);
    QVERIFY(wizard.allProductsActive());
    QTRY_COMPARE(f.sent(kToggle).size(), 3);
    QStringList keys;
    for (const RecordedRequest &request : f.sent(kToggle))
        keys.append(request.field("product_key"));
    // The requests are sorted because the order in which they reach the portal is not part of the
    // rule.
    keys.sort();
    QCOMPARE(keys, (QStringList{"crm", "vpn", "web_hosting"}));

    wizard.toggleProduct(0, false);
    QVERIFY(!wizard.allProductsActive());
    QTRY_COMPARE(f.sent(kToggle).size(), 4);
    // The refusals need time to come back; the checks below would otherwise run before a rollback
    // could happen.
    QTest::qWait(30);
    // Failures are ignored: no message, no rollback.
    QVERIFY(!f.messages()->shown());
    QVERIFY(!wizard.products()->at(0).toMap().value("active").toBool());
    // The step changes during the call itself. The refused switches do not hold the wizard back.
    wizard.nextFromProducts();
    QCOMPARE(wizard.currentStep(), 3);
}

// The wizard opened on its Products step: Space on a product's switch and
// on "Select All" turns them, and each time the same switch keeps the
// keyboard (the rows change in place, they are not made anew).
void TestSetupWizard::productSwitchKeepsTheKeyboard()
{
    ShellFixture f;
    // With the first two steps done the wizard opens straight on step 2, the product list.
    f.portal.portal.on(kSetup, FakeReply::success(R"({"onboarding_complete": false,
        "steps": {"store_name": true, "color_scheme": true, "products_selected": false}})"));
    f.portal.portal.on(kDashboard, kSettingsReply);
    f.portal.portal.on(kProducts, FakeReply::success(kThreeProducts));
    f.portal.portal.on(kToggle, FakeReply::success());
    QVERIFY(f.openSignedIn());
    QVERIFY(f.shell.waitForScreen(QStringLiteral("setupWizardScreen")));
    // A QPointer turns null when its item is destroyed, so it can tell a switch that was kept from
    // one that was rebuilt. A raw pointer would be left dangling.
    QPointer<QQuickItem> vpn;
    QTRY_VERIFY((vpn = f.shell.findItem(QStringLiteral("wizardProduct_vpn"))) != nullptr && vpn->isVisible());
    QVERIFY(vpn->property("checked").toBool());
    // Focus is given directly, without a click, because a click would turn the switch and add a
    // request of its own.
    vpn->forceActiveFocus(Qt::TabFocusReason);

    QTest::keyClick(f.shell.view(), Qt::Key_Space);
    QTRY_COMPARE(f.portal.portal.requestsFor(kToggle).size(), 1);
    QCOMPARE(f.portal.portal.requestsFor(kToggle).front().field("is_active"), QStringLiteral("0"));
    QVERIFY2(vpn, "the switch was made anew");
    QVERIFY(!vpn->property("checked").toBool());
    QCOMPARE(f.shell.findItem(QStringLiteral("wizardProduct_vpn")), vpn.data());
    QVERIFY(vpn->hasActiveFocus());

    // "Select All" turns every one on, and keeps the keyboard too.
    QQuickItem *all = f.shell.findItem(QStringLiteral("selectAllSwitch"));
    all->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(f.shell.view(), Qt::Key_Space);
    // One request came from the vpn switch and three more from "Select All", one for each product.
    QTRY_COMPARE(f.portal.portal.requestsFor(kToggle).size(), 4);
    QVERIFY(vpn && vpn->property("checked").toBool());
    QVERIFY(f.shell.findItem(QStringLiteral("wizardProduct_crm"))->property("checked").toBool());
    QVERIFY(all->hasActiveFocus());
}

void TestSetupWizard::finishing_data()
{
    QTest::addColumn<bool>("fundWallet");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("result");

    QTest::newRow("wallet") << true << FakeReply::success() << "wallet";
    // A refused completion does not keep the user in the wizard: it still finishes with "wallet"
    // and shows no message.
    QTest::newRow("wallet though completing failed") << true << FakeReply::failure("Oops") << "wallet";
    QTest::newRow("skip for now") << false << FakeReply::success() << "";
}

void TestSetupWizard::finishing()
{
    QFETCH(bool, fundWallet);
    QFETCH(FakeReply, reply);
    QFETCH(QString, result);
    StoreFixture f;
    f.fake().on(kComplete, reply);
    SetupWizardController wizard;
    QSignalSpy finished(&wizard, &SetupWizardController::finished);
    wizard.finishSetup(fundWallet);
    // wait() notices only a signal sent while it is waiting, so this also requires that finishing
    // is announced after the call returns, not during it.
    QVERIFY(finished.wait());
    QCOMPARE(finished.front().front().toString(), result);
    QCOMPARE(f.sent(kComplete).size(), 1);
    QVERIFY(!f.messages()->shown());

    // "Skip" sends nothing.
    f.fake().clear();
    finished.clear();
    wizard.skip();
    // Unlike finishing, skipping announces itself during the call, so the count is checked without
    // waiting.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.front().front().toString(), QString());
    QTest::qWait(20);
    QVERIFY(f.fake().requests().isEmpty());
}

void TestSetupWizard::walletResultLandsOnTheWalletTab()
{
    ShellFixture f;
    f.portal.portal.on(kSetup, FakeReply::success(R"({"onboarding_complete": false, "steps": {"store_name": false}})"));
    f.portal.portal.on(kName, FakeReply::success());
    f.portal.portal.on(kDashboard, kSettingsReply);
    f.portal.portal.on(kSubdomain, FakeReply::success());
    f.portal.portal.on(kComplete, FakeReply::success());
    QVERIFY(f.openSignedIn());
    QVERIFY(f.shell.waitForScreen(QStringLiteral("setupWizardScreen")));
    QQuickItem *wizard = f.shell.screen();
    // The controller belongs to the screen and is borrowed through its property. It is used here
    // just while the wizard is open.
    auto *controller = wizard->property("controller").value<SetupWizardController *>();
    QVERIFY(controller);

    // Enter in the subdomain field saves the brand.
    QQuickItem *name = nullptr;
    QTRY_VERIFY((name = f.shell.findItem(QStringLiteral("wizardNameField"))) != nullptr);
    name->setProperty("text", QStringLiteral("TechHub"));
    QQuickItem *subdomain = f.shell.findItem(QStringLiteral("wizardSubdomainField"));
    subdomain->setProperty("text", QStringLiteral("techhub"));
    // The named field wraps the real text input in its "input" property, and that inner item needs
    // the focus for the Return key to arrive.
    subdomain->property("input").value<QQuickItem *>()->forceActiveFocus();
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    QTRY_COMPARE(controller->currentStep(), 1);
    QCOMPARE(f.portal.portal.requestsFor(kSubdomain).front().field("subdomain"), QStringLiteral("techhub"));

    QTRY_VERIFY(f.shell.findItem(QStringLiteral("designStep")) != nullptr);
    // Each later save is scripted shortly before it is made. The steps in between are driven
    // through the controller, because this test is about where the wizard lands and not about
    // those pages.
    f.portal.portal.on(kColors, FakeReply::success());
    controller->saveColors();
    QTRY_COMPARE(controller->currentStep(), 2);
    controller->nextFromProducts();
    controller->setProperty("margin", 35.0);
    f.portal.portal.on(kMargin, FakeReply::success());
    controller->saveMargin();
    QTRY_COMPARE(controller->currentStep(), 4);

    // Start-up and the name save have already read the dashboard action, so the refresh after
    // closing is measured from this count and not from zero.
    const int dashboardRequests = f.portal.portal.requestsFor(kDashboard).size();
    QQuickItem *addFunds = nullptr;
    QTRY_VERIFY((addFunds = f.shell.findItem(QStringLiteral("addFundsButton"))) != nullptr);
    QTRY_VERIFY(addFunds->isVisible());
    click(f.shell.view(), addFunds);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    // Tab 3 is the Wallet tab, which the title check confirms. Completion must have been sent
    // exactly once on the way there.
    QCOMPARE(f.shell.homeController()->property("selectedTab").toInt(), 3);
    QCOMPARE(f.shell.homeController()->property("title").toString(), QStringLiteral("Wallet"));
    QCOMPARE(f.portal.portal.requestsFor(kComplete).size(), 1);
    QTRY_COMPARE(f.portal.portal.requestsFor(kDashboard).size(), dashboardRequests + 2);
}

namespace {

// There are no steps, so the wizard opens on the Brand step. The name is prefilled with "Old Name"
// and there is no subdomain to prefill.
const QByteArray kPending = R"({"onboarding_complete": false, "store_settings": {"portal_name": "Old Name"}})";

// A signed-in window whose start-up check opens the wizard.
struct WizardShell : ShellFixture
{
    // The replies are scripted in the constructor because the setup check runs while the window
    // starts; they must be in place before openWizard().
    WizardShell()
    {
        portal.portal.on(kSetup, FakeReply::success(kPending));
        portal.portal.on(kDashboard, kSettingsReply);
        portal.portal.on(kName, FakeReply::success());
        portal.portal.on(kSubdomain, FakeReply::success());
        portal.portal.on(kComplete, FakeReply::success());
    }

    [[nodiscard]] bool openWizard()
    {
        return openSignedIn() && shell.waitForScreen(QStringLiteral("setupWizardScreen"));
    }
    // Valid only while the wizard is the top screen, since the controller is looked up on whatever
    // screen is showing.
    [[nodiscard]] SetupWizardController *controller() const
    {
        return shell.screen()->property("controller").value<SetupWizardController *>();
    }
    // The item of that name once the step showing it is on screen.
    [[nodiscard]] QQuickItem *waitFor(const QString &name) const
    {
        QQuickItem *found = nullptr;
        // A timeout is not reported here: the last lookup is returned, which is null when no such
        // item exists, or an item that is still hidden. Callers should ask only for items that the
        // current step shows.
        static_cast<void>(
            QTest::qWaitFor([&] { return (found = shell.findItem(name)) != nullptr && found->isVisible(); }));
        return found;
    }
    void typeInto(const QString &field, const QString &text) const
    {
        // Typing goes through real key events: select all and delete first, so a prefilled "Old
        // Name" does not stay in front of the new text. Characters outside Latin-1 cannot be typed
        // this way. The focus stays in the field, so a following Return acts on it.
        QQuickItem *input = waitFor(field)->property("input").value<QQuickItem *>();
        input->forceActiveFocus();
        QTest::keyClick(shell.view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(shell.view(), Qt::Key_Delete);
        for (const QChar ch : text)
            QTest::keyClick(shell.view(), ch.toLatin1());
    }
    [[nodiscard]] QString textOf(const QString &field) const { return waitFor(field)->property("text").toString(); }
    [[nodiscard]] int sent(const QString &action) const
    {
        // The cast lets the count be compared with plain int literals, as QCOMPARE wants matching
        // types.
        return static_cast<int>(portal.portal.requestsFor(action).size());
    }
};

} // namespace

// What was typed in the Brand step lives as long as the wizard: "Back"
// shows it again, and "Continue" sends only what the portal does not hold yet.
void TestSetupWizard::brandStepKeepsWhatWasTyped()
{
    WizardShell f;
    QVERIFY(f.openWizard());
    QCOMPARE(f.textOf(QStringLiteral("wizardNameField")), QStringLiteral("Old Name"));
    f.typeInto(QStringLiteral("wizardNameField"), QStringLiteral("Nora Shop"));
    f.typeInto(QStringLiteral("wizardSubdomainField"), QStringLiteral("nora"));
    click(f.shell.view(), f.waitFor(QStringLiteral("wizardContinueButton")));
    QTRY_COMPARE(f.controller()->currentStep(), 1);
    QCOMPARE(f.sent(kName), 1);
    QCOMPARE(f.sent(kSubdomain), 1);

    click(f.shell.view(), f.waitFor(QStringLiteral("wizardBackButton")));
    QTRY_COMPARE(f.controller()->currentStep(), 0);
    // The settings read again after the save carry the name "x" and the setup status carries "Old
    // Name", so seeing "Nora Shop" proves that the field kept the typed text and was not filled
    // anew.
    QCOMPARE(f.textOf(QStringLiteral("wizardNameField")), QStringLiteral("Nora Shop"));
    QCOMPARE(f.textOf(QStringLiteral("wizardSubdomainField")), QStringLiteral("nora"));

    // Nothing changed: nothing is sent, and the wizard goes on.
    click(f.shell.view(), f.waitFor(QStringLiteral("wizardContinueButton")));
    QTRY_COMPARE(f.controller()->currentStep(), 1);
    // The wizard moves on either way, so a needless request would show just in the counts; the
    // pause gives it time to arrive.
    QTest::qWait(30);
    QCOMPARE(f.sent(kName), 1);
    QCOMPARE(f.sent(kSubdomain), 1);

    // Only the subdomain changed: only the subdomain is sent (Enter in its field).
    click(f.shell.view(), f.waitFor(QStringLiteral("wizardBackButton")));
    QTRY_COMPARE(f.controller()->currentStep(), 0);
    f.typeInto(QStringLiteral("wizardSubdomainField"), QStringLiteral("nora2"));
    // typeInto() leaves the focus in the subdomain field, so Return is pressed there.
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    QTRY_COMPARE(f.controller()->currentStep(), 1);
    QCOMPARE(f.sent(kName), 1);
    // The subdomain's count goes from 1 to 2 while the name's stays at 1, so the two fields are
    // compared with their saved values separately.
    QCOMPARE(f.sent(kSubdomain), 2);
    QCOMPARE(f.portal.portal.requestsFor(kSubdomain).back().field("subdomain"), QStringLiteral("nora2"));
}

void TestSetupWizard::leavingTheWizardAnyWayIsASkip_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Skip") << "skip";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Alt+Left") << "alt-left";
    QTest::newRow("mouse back button") << "back-button";
}

// However the wizard the home screen opened is left, the home screen
// refreshes the dashboard and the store settings and stays on its tab.
void TestSetupWizard::leavingTheWizardAnyWayIsASkip()
{
    QFETCH(QString, how);
    WizardShell f;
    QVERIFY(f.openWizard());
    // The first step must be on screen before a key or click is sent, or the input could arrive
    // before the wizard can take it.
    QVERIFY(f.waitFor(QStringLiteral("wizardNameField")));
    const int refreshes = f.sent(kDashboard);
    if (how == QLatin1String("skip"))
        click(f.shell.view(), f.waitFor(QStringLiteral("skipButton")));
    else if (how == QLatin1String("escape"))
        QTest::keyClick(f.shell.view(), Qt::Key_Escape);
    else if (how == QLatin1String("alt-left"))
        QTest::keyClick(f.shell.view(), Qt::Key_Left, Qt::AltModifier);
    else
        QTest::mouseClick(f.shell.view(), Qt::BackButton, {}, QPoint(200, 200));
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    // A depth of 1 means that the wizard was taken off the stack, not covered by a second home
    // screen.
    QCOMPARE(f.shell.depth(), 1);
    // The dashboard's and the store settings' refresh.
    QTRY_COMPARE(f.sent(kDashboard), refreshes + 2);
    QCOMPARE(f.shell.homeController()->property("selectedTab").toInt(), 0);
    // Leaving is not finishing: the portal is not told that onboarding is complete.
    QCOMPARE(f.sent(kComplete), 0);
}

// Both openers go through the home screen, which shows one wizard at a time.
void TestSetupWizard::oneWizardAtATime()
{
    WizardShell f;
    QVERIFY(f.openWizard());
    // "Continue Setup" on the card under it, as if clicked before the check answered.
    QQuickItem *homeScreen = ShellWindow::findItemBelow(f.shell.view()->contentItem(), QStringLiteral("homeScreen"));
    // The home screen stays alive under the wizard, so the search starts from the window's root.
    // The same item is used again after the wizard has closed.
    QVERIFY(homeScreen);
    QVariant page;
    // Functions written in QML take and return QVariant, so the arguments and the result have to
    // be wrapped exactly like this for the call to be found.
    QVERIFY(QMetaObject::invokeMethod(homeScreen, "openSetupWizard", Q_RETURN_ARG(QVariant, page),
                                      Q_ARG(QVariant, QVariantMap{}), Q_ARG(QVariant, QVariant())));
    // A refused opening may come back as an empty variant or as one holding a null object, and
    // both are accepted. The depth of 2 is the home screen plus the one wizard.
    QVERIFY(page.isNull() || page.value<QObject *>() == nullptr);
    QCOMPARE(f.shell.depth(), 2);

    // Once it has closed, the next one may open.
    click(f.shell.view(), f.waitFor(QStringLiteral("skipButton")));
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    QVERIFY(QMetaObject::invokeMethod(homeScreen, "openSetupWizard", Q_RETURN_ARG(QVariant, page),
                                      Q_ARG(QVariant, QVariantMap{}), Q_ARG(QVariant, QVariant())));
    QVERIFY(f.shell.waitForScreen(QStringLiteral("setupWizardScreen")));
}

// The toast asks for tab 1. Skipping the wizard leads there, but choosing the wallet afterwards is
// the later wish and wins with tab 3.
void TestSetupWizard::toastClickWaitsForTheWizard_data()
{
    QTest::addColumn<bool>("fundWallet");
    QTest::addColumn<int>("tab");
    QTest::newRow("skipped: the toast's tab") << false << 1;
    QTest::newRow("wallet chosen after the click") << true << 3;
}

// A toast clicked while the wizard is open leaves the Dashboard tab under
// it in place; its tab is selected once the wizard has closed.
void TestSetupWizard::toastClickWaitsForTheWizard()
{
    QFETCH(bool, fundWallet);
    QFETCH(int, tab);
    WizardShell f;
    auto presenter = std::make_shared<RecordingToastPresenter>();
    DesktopNotificationService &toasts = DesktopNotificationService::instance();
    // The service is one shared instance, so it is given this test's portal and a recording
    // presenter before the window opens. The presenter lets the test show and click a toast
    // without a real desktop notification.
    toasts.configure(f.portal.environment, presenter, std::chrono::hours(1));
    toasts.initialize();
    QVERIFY(f.openWizard());
    // The QPointer would turn null if the click replaced the Dashboard tab, even when the selected
    // tab number looked right.
    const QPointer<QQuickItem> dashboard = f.shell.findItem(QStringLiteral("dashboardTab"));
    QVERIFY(dashboard);

    presenter->show(QStringLiteral("New client"), QStringLiteral("Eve signed up"), QStringLiteral("new_client"));
    presenter->click(0);
    // The click gets time to act, so the checks below show that it was held back and not merely
    // still pending.
    QTest::qWait(30);
    QCOMPARE(f.shell.screenName(), QStringLiteral("setupWizardScreen"));
    QCOMPARE(f.shell.homeController()->property("selectedTab").toInt(), 0);
    QVERIFY(dashboard);

    if (fundWallet) {
        f.controller()->finishSetup(true);
    } else {
        click(f.shell.view(), f.waitFor(QStringLiteral("skipButton")));
    }
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    // The tab is waited for because it may be selected a little after the home screen has come
    // back.
    QTRY_COMPARE(f.shell.homeController()->property("selectedTab").toInt(), tab);
}

// Several of these tests open a real window and send keys and clicks, so they need a GUI
// application.
QTEST_MAIN(TestSetupWizard)
#include "test_setup_wizard.moc"
