// The quick store-settings cards: colour texts, the subdomain fill rule, the
// slider synchronisation, each card's portal actions against the scripted
// portal (success, portal message, connection error, an answer after the
// card went), what may be opened in the browser, the clipboard, and the real
// card's rename dialog, currency sheet and copy button in the window.

#include "clients_tab_controller.h"
#include "design_settings_card_controller.h"
#include "domain_settings_card_controller.h"
#include "payment_settings_card_controller.h"
#include "shell_fixture.h"
#include "store_fixture.h"
#include "store_name_dialog_controller.h"
#include "store_presets.h"
#include "store_settings_card_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// A test scripts its reply under one of these action names with on() and finds the requests under
// the same name with sent() or requestsFor(), so one shared constant keeps the two halves in step.
const QString kDashboard = QStringLiteral("halvane_mobile_dashboard");
const QString kProducts = QStringLiteral("halvane_mobile_get_products");
const QString kToggle = QStringLiteral("halvane_mobile_toggle_product");
const QString kAutoLogin = QStringLiteral("halvane_mobile_get_autologin_url");
const QString kStripe = QStringLiteral("halvane_mobile_get_stripe_connect_url");
const QString kSubdomain = QStringLiteral("halvane_mobile_update_subdomain");
const QString kCustomDomain = QStringLiteral("halvane_mobile_update_custom_domain");
const QString kColors = QStringLiteral("halvane_mobile_update_colors");
const QString kSetup = QStringLiteral("halvane_mobile_get_setup_status");
const QString kName = QStringLiteral("halvane_mobile_update_store_name");
const QString kCurrency = QStringLiteral("halvane_mobile_update_currency");
const QString kMargin = QStringLiteral("halvane_mobile_update_profit_margin");

// The second argument is the storefront domain the record is read against. It makes
// nora.halvane.store an address of the portal's own in the tests below, while shop.nora.com counts
// as a custom domain.
StoreSettings settingsOf(const QByteArray &json)
{
    return StoreSettings::parse(Json::parse(json.toStdString()), QStringLiteral("halvane.store"));
}

// Scrolls the dashboard's list so the item sits in the window.
void scrollIntoView(QQuickItem *list, QQuickItem *item)
{
    // Mapping into the list's content item gives a position that does not depend on how far the
    // list is already scrolled. An item at content y 640 gives contentY 540, which leaves it 100
    // pixels below the top edge. The result is not clamped, so an item at 60 gives -40.
    auto *content = list->property("contentItem").value<QQuickItem *>();
    list->setProperty("contentY", item->mapToItem(content, QPointF(0, 0)).y() - 100);
    // The event loop has to run before a click or key aims at the item, so that the window has
    // taken the new scroll position.
    QTest::qWait(50);
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name and _data at its end, or once if
// there is none. Fixtures and cards are locals of the test slots, so no row sees the messages,
// requests or opened links of another. The first tests call rules directly, the middle ones drive
// controllers without a window, and the last three work the real card.
class TestStoreCards : public QObject
{
    Q_OBJECT

private slots:
    void hexColour_data();
    void hexColour();
    void subdomainFill_data();
    void subdomainFill();
    void sliderSync_data();
    void sliderSync();
    void storefrontSwitchRule();
    void domainCardOpensOnlyWebAddresses_data();
    void domainCardOpensOnlyWebAddresses();

    void productSwitchRollsBackOnFailure_data();
    void productSwitchRollsBackOnFailure();
    void productAnswersAfterTheCardWentDoNothing_data();
    void productAnswersAfterTheCardWentDoNothing();
    void autoLoginLink_data();
    void autoLoginLink();
    void renameDialog_data();
    void renameDialog();
    void subdomainSave_data();
    void subdomainSave();
    void customDomainSave_data();
    void customDomainSave();
    void domainAnswerAfterTheCardWentChangesNothing();
    void actionsAfterTheirCardWentDoNothing_data();
    void actionsAfterTheirCardWentDoNothing();
    void paymentStatus_data();
    void paymentStatus();
    void stripeConnect_data();
    void stripeConnect();
    void presetTapMarksAndSends_data();
    void presetTapMarksAndSends();

    void storeCardOnScreen();
    void marginSliderMovesOnlyByHand();
    void productSwitchKeepsTheKeyboard_data();
    void productSwitchKeepsTheKeyboard();
};

// Six hex digits, with or without the hash, give an opaque colour, and eight give alpha first. Any
// other text in the rows ends as the opaque grey #757575 instead of an invalid colour.
void TestStoreCards::hexColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("argb");

    QTest::newRow("preset") << "#0369a1" << "#ff0369a1";
    QTest::newRow("no hash") << "0369a1" << "#ff0369a1";
    QTest::newRow("with alpha") << "#800369a1" << "#800369a1";
    // QColor itself would understand both this name and the short form below. The grey shows that
    // the rule is narrower than QColor's own parser.
    QTest::newRow("name") << "teal" << "#ff757575";
    QTest::newRow("short") << "#fff" << "#ff757575";
    QTest::newRow("not hex") << "#zz69a1" << "#ff757575";
    // "+369a1" is six characters long, so a length check followed by a number conversion that
    // accepts a sign would let it through. Each character has to be a hex digit.
    QTest::newRow("sign") << "#+369a1" << "#ff757575";
    QTest::newRow("empty") << "" << "#ff757575";
}

void TestStoreCards::hexColour()
{
    QFETCH(QString, text);
    QFETCH(QString, argb);
    // HexArgb writes the alpha even when the colour is opaque, which is why the expected texts
    // start with ff after the hash.
    QCOMPARE(StorePresets::hexColour(text).name(QColor::HexArgb), argb);
}

void TestStoreCards::subdomainFill_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("subdomain");

    // The record's subdomain is empty here, so "nora" can come from nowhere but the host of the
    // store address.
    QTest::newRow("address under the storefront domain")
        << QByteArray(R"({"subdomain": "", "store_url": "https://nora.halvane.store/"})") << "nora";
    // The host is not under halvane.store, so its first label "shop" must not be taken for the
    // subdomain.
    QTest::newRow("custom domain: the record's subdomain")
        << QByteArray(R"({"subdomain": "nora", "store_url": "https://shop.nora.com"})") << "nora";
    QTest::newRow("no address") << QByteArray(R"({"subdomain": "nora"})") << "nora";
    QTest::newRow("nothing") << QByteArray("{}") << "";
}

void TestStoreCards::subdomainFill()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, subdomain);
    QCOMPARE(DomainSettingsCardController::subdomainFill(settingsOf(settings)), subdomain);
}

// A stored margin moves the slider only when it differs enough from what is shown, and the shown
// value stays between 20 and 200. A fresh card stands at 20.
void TestStoreCards::sliderSync_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("35") << 35.0 << "35%";
    QTest::newRow("250 capped") << 250.0 << "200%";
    QTest::newRow("10 leaves 20") << 10.0 << "20%";
    // 21 is just 1 away from the starting 20, which is too little to move the slider, so the text
    // stays at 20% and does not become 21%.
    QTest::newRow("within 1 stays") << 21.0 << "20%";
}

void TestStoreCards::sliderSync()
{
    QFETCH(double, stored);
    QFETCH(QString, shown);
    // Locals are destroyed in reverse order, so declaring the fixture before the card lets it
    // outlive the card. The other tests keep the same order.
    StoreFixture f;
    StoreSettingsCardController card;
    card.syncSlider(stored);
    QCOMPARE(card.sliderText(), shown);
}

// Either condition alone is enough to enable the switch, and it is disabled when both are missing.
// The window test below shows that last case together with the text explaining it.
void TestStoreCards::storefrontSwitchRule()
{
    QVERIFY(!StoreSettingsCardController::storefrontSwitchEnabled(false, false));
    QVERIFY(StoreSettingsCardController::storefrontSwitchEnabled(true, false));
    QVERIFY(StoreSettingsCardController::storefrontSwitchEnabled(false, true));
}

// An address without a scheme is completed with https, one with http keeps it, and anything that
// does not end up as a web address with a host opens nothing.
void TestStoreCards::domainCardOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");

    QTest::newRow("bare host gets https") << "shop.nora.com" << "https://shop.nora.com";
    QTest::newRow("http kept") << "http://nora.halvane.store/" << "http://nora.halvane.store/";
    QTest::newRow("no host") << "https://" << "";
    // The text begins with "http", so a plain prefix test would take it as already complete. It
    // has neither scheme nor host and must be dropped.
    QTest::newRow("starts with http but no scheme") << "httpshop" << "";
    QTest::newRow("empty") << "" << "";
}

void TestStoreCards::domainCardOpensOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    StoreFixture f;
    DomainSettingsCardController card;
    card.openStoreUrl(address);
    // front() on an empty list is undefined, so an empty text stands for "nothing opened". The
    // same form is used for the sign-in link below.
    QCOMPARE(f.browser->opened.isEmpty() ? QString() : f.browser->opened.front().toString(), opened);
    // An address that cannot be opened is passed over silently, without a message to the user.
    QVERIFY(!f.messages()->shown());
}

void TestStoreCards::productSwitchRollsBackOnFailure_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("message");

    QTest::newRow("saved") << FakeReply::success() << true << "";
    QTest::newRow("refused: rolled back") << FakeReply::failure("Product retired") << false << "Product retired";
}

void TestStoreCards::productSwitchRollsBackOnFailure()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, active);
    QFETCH(QString, message);
    StoreFixture f;
    // The product has no name, so its key is shown in place of one. Its state comes as the text
    // "0" and has to be read as off, otherwise the refused row could not end at false.
    f.fake().on(kProducts, FakeReply::success(R"({"products": [{"product_key": "vpn", "is_active": "0"}]})"));
    // The delay keeps the answer away while the test looks at the state the switch takes
    // immediately.
    f.fake().on(kToggle, reply.after(30ms));
    StoreSettingsCardController card;
    card.start();
    QTRY_VERIFY(!card.loadingProducts());
    QCOMPARE(card.products()->at(0).toMap().value("name").toString(), QStringLiteral("vpn"));

    card.toggleProduct(0, true);
    // At once, before the portal answers.
    QVERIFY(card.products()->at(0).toMap().value("active").toBool());
    // The two replies are the product list and the switch. Without this wait the saved row would
    // pass on the value set before the answer, and the portal's reply would play no part.
    QTRY_COMPARE(f.fake().repliesSent(), 2);
    // The fake counts a reply when it sends it, and the controller handles it a little later, so
    // the rolled-back state still has to be waited for.
    QTRY_COMPARE(card.products()->at(0).toMap().value("active").toBool(), active);
    QCOMPARE(f.sent(kToggle).front().field("product_key"), QStringLiteral("vpn"));
    QCOMPARE(f.messages()->text(), message);
}

void TestStoreCards::productAnswersAfterTheCardWentDoNothing_data()
{
    QTest::addColumn<bool>("switchTurned");
    QTest::newRow("the product list") << false;
    QTest::newRow("a refused switch") << true;
}

// The product list, or a switch's refusal, answered after the card went (the
// tab was left, the user signed out): nothing is turned back, nothing shown.
void TestStoreCards::productAnswersAfterTheCardWentDoNothing()
{
    QFETCH(bool, switchTurned);
    StoreFixture f;
    const FakeReply products = FakeReply::success(R"({"products": [{"product_key": "vpn", "is_active": "0"}]})");
    // When the switch is under test the list must come without delay, since toggleProduct needs a
    // loaded row to act on. Otherwise the list itself is the late answer.
    f.fake().on(kProducts, switchTurned ? products : products.after(50ms));
    f.fake().on(kToggle, FakeReply::failure("Product retired").after(50ms));
    auto card = std::make_unique<StoreSettingsCardController>();
    card->start();
    if (switchTurned) {
        QTRY_VERIFY(!card->loadingProducts());
        card->toggleProduct(0, true);
        // The request must have reached the portal before the card goes, so that there is an
        // answer to arrive late.
        QTRY_COMPARE(f.sent(kToggle).size(), 1);
    }
    // This is 0 when the list is still outstanding and 1 when the list has come and the switch is
    // pending. In both cases exactly one more reply is expected after the card is gone.
    const int answered = f.fake().repliesSent();
    card.reset();
    QTRY_COMPARE(f.fake().repliesSent(), answered + 1);
    // The reply has left the fake but may not have been handled yet. Checking at once could pass
    // before a wrongly shown message had time to appear.
    QTest::qWait(30);
    QVERIFY2(!f.messages()->shown(), qPrintable(f.messages()->text()));
}

// A link that is empty or not a web address is dropped without a word. Only the portal's own
// refusal produces a message.
void TestStoreCards::autoLoginLink_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("message");

    QTest::newRow("web address") << FakeReply::success(R"({"url": "https://portal.test/autologin?k=1"})")
                                 << "https://portal.test/autologin?k=1" << "";
    QTest::newRow("empty: nothing") << FakeReply::success(R"({"url": ""})") << "" << "";
    QTest::newRow("other scheme ignored") << FakeReply::success(R"({"url": "file:///etc/passwd"})") << "" << "";
    // The scheme is right, but without the slashes "relative" is a path and not a host, so
    // checking the scheme alone would not be enough.
    QTest::newRow("no host ignored") << FakeReply::success(R"({"url": "https:relative"})") << "" << "";
    QTest::newRow("portal message") << FakeReply::failure("Link not available") << "" << "Link not available";
}

void TestStoreCards::autoLoginLink()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    StoreFixture f;
    f.fake().on(kAutoLogin, reply);
    StoreSettingsCardController card;
    card.openAutoLogin();
    // The flag is set before openAutoLogin() returns, so the button can show its busy state at
    // once. It drops again whatever the answer was, also when nothing is opened.
    QVERIFY(card.openingPanel());
    QTRY_VERIFY(!card.openingPanel());
    QCOMPARE(f.sent(kAutoLogin).front().field("section"), QStringLiteral("branding"));
    QCOMPARE(f.browser->opened.isEmpty() ? QString() : f.browser->opened.front().toString(), opened);
    QCOMPARE(f.messages()->text(), message);
}

void TestStoreCards::renameDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("name");

    QTest::newRow("trimmed") << "  New Name " << FakeReply::success() << true << "Renamed";
    QTest::newRow("blank does nothing") << "   " << FakeReply::success() << false << "Old";
    // The dialog closes after a failure too; the old name stays.
    QTest::newRow("refused") << "New" << FakeReply::failure("Name taken") << true << "Old";
}

void TestStoreCards::renameDialog()
{
    QFETCH(QString, typed);
    QFETCH(FakeReply, reply);
    QFETCH(bool, sent);
    QFETCH(QString, name);
    StoreFixture f;
    // This first dashboard answer gives the store the old name, so the test has something to keep
    // when a rename is refused.
    f.fake().on(kDashboard, FakeReply::success(R"({"store_settings": {"portal_name": "Old"}})"));
    StoreSettingsNotifier *store = f.context->stores()->storeSettings();
    QTRY_VERIFY((static_cast<void>(store->load()), true));
    // The settings are an optional that stays empty until the first answer. The last check reads
    // through it, so the rename may not start earlier.
    QTRY_VERIFY(store->state().settings.has_value());
    f.fake().on(kName, reply);
    // The name now returned differs from every typed one. Finding "Renamed" in the store therefore
    // proves that a successful save loads the settings again instead of copying the typed text.
    f.fake().on(kDashboard, FakeReply::success(R"({"store_settings": {"portal_name": "Renamed"}})"));
    StoreNameDialogController dialog;
    // The spy has to exist before save() is called, or it could miss the signal.
    QSignalSpy saved(&dialog, &StoreNameDialogController::saved);

    // save() tells the caller whether a request was started. Text that is blank after trimming
    // returns false and sends nothing.
    QCOMPARE(dialog.save(typed), sent);
    if (!sent) {
        QTest::qWait(20);
        QVERIFY(f.sent(kName).isEmpty());
        return;
    }
    QVERIFY(dialog.saving());
    // The signal comes after a refusal too, so it means that the request is over and not that the
    // name changed. The store is compared without further waiting, so it must be up to date by
    // then.
    QVERIFY(saved.wait());
    QVERIFY(!dialog.saving());
    QCOMPARE(f.sent(kName).front().field("portal_name"), typed.trimmed());
    QCOMPARE(store->state().settings->storeName(), name);
}

// An empty "sent" means that no request reaches the portal. That is so for blank text, which is
// never sent, and for the row without a connection, where the scripted reply goes unused.
void TestStoreCards::subdomainSave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("message");

    QTest::newRow("saved, lower-cased and trimmed") << "  MyShop " << FakeReply::success() << false << "myshop"
                                                    << "Subdomain updated";
    QTest::newRow("blank sends nothing") << "   " << FakeReply::success() << false << "" << "";
    QTest::newRow("portal message") << "www" << FakeReply::failure("This subdomain is reserved") << false << "www"
                                    << "This subdomain is reserved";
    // A refusal by the portal is shown in its own words, but a connection error here leaves the
    // message empty.
    QTest::newRow("no connection: silent") << "shop" << FakeReply::success() << true << "" << "";
}

void TestStoreCards::subdomainSave()
{
    QFETCH(QString, typed);
    QFETCH(FakeReply, reply);
    QFETCH(bool, unreachable);
    QFETCH(QString, sent);
    QFETCH(QString, message);
    StoreFixture f;
    if (unreachable) {
        // The context is taken down and built again on an unreachable environment, with the same
        // browser. This has to come before the card is made, so that the card never meets the old
        // context.
        f.context.reset();
        f.context.emplace(f.portal.unreachableEnvironment(), ShellSettings{}, f.browser);
    }
    f.fake().on(kSubdomain, reply);
    f.fake().on(kDashboard, FakeReply::success(R"({"store_settings": {"subdomain": "myshop"}})"));
    DomainSettingsCardController card;
    card.setSubdomainField(typed);
    card.saveSubdomain();
    if (typed.trimmed().isEmpty()) {
        QVERIFY(!card.savingSubdomain());
        QTest::qWait(20);
        // The check covers every request and not just the subdomain one, so a needless refresh of
        // the settings would fail it too.
        QVERIFY(f.fake().requests().isEmpty());
        return;
    }
    QVERIFY(card.savingSubdomain());
    QTRY_VERIFY(!card.savingSubdomain());
    QCOMPARE(f.messages()->text(), message);
    // Cleaning applies to what is sent, not to the field. After "  MyShop " the portal gets
    // "myshop" while the field still holds the capitals and spaces.
    QCOMPARE(card.subdomainField(), typed);
    if (sent.isEmpty())
        return;
    QCOMPARE(f.sent(kSubdomain).front().field("subdomain"), sent);
    // Success refreshes the store settings.
    const bool ok = message == QLatin1String("Subdomain updated");
    QTRY_COMPARE(f.sent(kDashboard).size(), ok ? 1 : 0);
}

// Unlike the subdomain, an empty domain is a valid value. It is sent, it removes the domain, and
// the success message says so.
void TestStoreCards::customDomainSave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("target");

    QTest::newRow("set, with target") << "shop.nora.com " << FakeReply::success(R"({"cname_target": "edge.halvane.store"})")
                                      << "Custom domain set" << "edge.halvane.store";
    QTest::newRow("removed, no target") << "" << FakeReply::success("{}") << "Custom domain removed" << "";
    // The save still counts as a success when the target is a number. The value is dropped and not
    // turned into "5", so no useless DNS target is offered.
    QTest::newRow("target not text") << "a.b.c" << FakeReply::success(R"({"cname_target": 5})")
                                     << "Custom domain set" << "";
    QTest::newRow("portal message") << "bad" << FakeReply::failure("Please enter a domain name")
                                    << "Please enter a domain name" << "";
}

void TestStoreCards::customDomainSave()
{
    QFETCH(QString, typed);
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    QFETCH(QString, target);
    StoreFixture f;
    f.fake().on(kCustomDomain, reply);
    f.fake().on(kDashboard, FakeReply::success("{}"));
    DomainSettingsCardController card;
    card.setCustomDomainField(typed);
    card.saveCustomDomain();
    // The flag rises before the call returns and falls when the answer has been handled, so the
    // message and the target can be compared directly after the wait.
    QVERIFY(card.savingCustomDomain());
    QTRY_VERIFY(!card.savingCustomDomain());
    // Sent trimmed, in its own letter case; the empty text too.
    QCOMPARE(f.sent(kCustomDomain).front().field("custom_domain"), typed.trimmed());
    QCOMPARE(f.messages()->text(), message);
    QCOMPARE(card.dnsTarget(), target);
    // The host is read from the field as typed.
    QCOMPARE(card.dnsHost(), typed.section('.', 0, 0));
    if (!target.isEmpty()) {
        // Copying is tried only when the portal named a target. Its message takes the place of the
        // one left by the save.
        card.copyDnsTarget();
        QCOMPARE(QGuiApplication::clipboard()->text(), target);
        QCOMPARE(f.messages()->text(), QStringLiteral("CNAME target copied"));
        // The host line follows later edits of the field.
        card.setCustomDomainField(QStringLiteral("store.other.org"));
        QCOMPARE(card.dnsHost(), QStringLiteral("store"));
    }
}

void TestStoreCards::domainAnswerAfterTheCardWentChangesNothing()
{
    StoreFixture f;
    f.fake().on(kCustomDomain, FakeReply::failure("Nope").after(50ms));
    auto card = std::make_unique<DomainSettingsCardController>();
    card->setCustomDomainField(QStringLiteral("shop.nora.com"));
    card->saveCustomDomain();
    // The card goes before the event loop has run again. The request is still sent and answered,
    // as the count below shows, but the refusal has nobody left to report to.
    card.reset();
    QTRY_COMPARE(f.fake().repliesSent(), 1);
    QTest::qWait(20);
    QVERIFY(!f.messages()->shown());
}

// Four actions are crossed with two outcomes, which makes eight rows. The answered rows would
// reveal a link opened too late and the refused rows a message shown too late.
void TestStoreCards::actionsAfterTheirCardWentDoNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("answered");
    const struct
    {
        const char *action;
        QString requested;
    } actions[] = {{"full store settings", kAutoLogin},
                   {"connect stripe", kStripe},
                   {"manual payments", kAutoLogin},
                   {"add client", kAutoLogin}};
    for (const auto &[action, requested] : actions) {
        // addRow() builds the row name from a printf-style format, which newRow() does not do.
        QTest::addRow("%s, answered", action) << QString::fromLatin1(action) << requested << true;
        QTest::addRow("%s, refused", action) << QString::fromLatin1(action) << requested << false;
    }
}

// A link asked for by a card that is gone before the answer (the tab was
// left, the user signed out) opens nothing and shows nothing.
void TestStoreCards::actionsAfterTheirCardWentDoNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, requested);
    QFETCH(bool, answered);
    StoreFixture f;
    const FakeReply reply = answered ? FakeReply::success(R"({"url": "https://portal.test/page"})")
                                     : FakeReply::failure("Link not available");
    // Both actions get the same delayed reply, so the body need not know which one the row will
    // call. The requested column says which request to wait for.
    f.fake().on(kAutoLogin, reply.after(50ms));
    f.fake().on(kStripe, reply.after(50ms));
    // The three controllers share no base class used here other than QObject. Its destructor is
    // virtual, so resetting this pointer destroys the real type correctly.
    std::unique_ptr<QObject> card;
    if (action == QLatin1String("full store settings")) {
        auto *store = new StoreSettingsCardController;
        card.reset(store);
        store->openAutoLogin();
        QVERIFY(store->openingPanel());
    } else if (action == QLatin1String("add client")) {
        auto *clients = new ClientsTabController;
        card.reset(clients);
        clients->addClient();
    } else {
        auto *payment = new PaymentSettingsCardController;
        card.reset(payment);
        if (action == QLatin1String("connect stripe"))
            payment->connectStripe();
        else
            payment->setUpManualPayments();
    }
    // The card may go only once its request has arrived. Otherwise the test would not show what
    // happens to an answer already on its way.
    QTRY_COMPARE(f.sent(requested).size(), 1);
    card.reset();
    QTRY_COMPARE(f.fake().repliesSent(), 1);
    // This leaves time for the reply to be handled, because the two checks below are about things
    // that must not happen.
    QTest::qWait(30);
    QVERIFY(f.browser->opened.isEmpty());
    QVERIFY2(!f.messages()->shown(), qPrintable(f.messages()->text()));
}

// A method counts as connected only when the portal sends a JSON true for it. Missing, misshapen
// or failed answers all end as not connected.
void TestStoreCards::paymentStatus_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("stripe");
    QTest::addColumn<bool>("manual");

    QTest::newRow("both") << FakeReply::success(R"({"payment_methods": {"stripe_connected": true, "manual_payment": true}})")
                          << true << true;
    QTest::newRow("no payment_methods") << FakeReply::success(R"({"onboarding_complete": true})") << false << false;
    // Both values would pass a loose truth test, but 1 is a number and "true" is text, so neither
    // counts. Product states are read more freely: the other tests send them as numbers and as the
    // text "0".
    QTest::newRow("loose values do not count")
        << FakeReply::success(R"({"payment_methods": {"stripe_connected": 1, "manual_payment": "true"}})") << false
        << false;
    QTest::newRow("not an object") << FakeReply::success(R"({"payment_methods": [true]})") << false << false;
    // A failure ends the loading as well, with both methods off and no message, so a card waiting
    // for statusLoaded() does not wait for ever.
    QTest::newRow("request failed") << FakeReply::failure("No store") << false << false;
}

void TestStoreCards::paymentStatus()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, stripe);
    QFETCH(bool, manual);
    StoreFixture f;
    f.fake().on(kSetup, reply);
    PaymentSettingsCardController card;
    card.loadPaymentStatus();
    // The answer cannot have been handled before the event loop runs, so the status is still open
    // directly after the call.
    QVERIFY(!card.statusLoaded());
    QTRY_VERIFY(card.statusLoaded());
    QCOMPARE(card.stripeConnected(), stripe);
    QCOMPARE(card.manualPayment(), manual);
    QVERIFY(!f.messages()->shown());
}

void TestStoreCards::stripeConnect_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("message");

    QTest::newRow("opened") << FakeReply::success(R"({"url": "https://connect.test/x"})") << true << "";
    // The raw string needs its own delimiter, because the text contains a closing parenthesis
    // followed by a quote, which would end a plain one in the middle of the address.
    QTest::newRow("javascript ignored") << FakeReply::success(R"js({"url": "javascript:alert(1)"})js") << false << "";
    QTest::newRow("portal message") << FakeReply::failure("Stripe is unavailable") << false
                                    << "Stripe is unavailable";
}

void TestStoreCards::stripeConnect()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, opened);
    QFETCH(QString, message);
    StoreFixture f;
    f.fake().on(kStripe, reply);
    // Manual payments use a different portal action. Giving it the same reply lets one row check
    // both buttons.
    f.fake().on(kAutoLogin, reply);
    PaymentSettingsCardController card;
    card.connectStripe();
    QVERIFY(card.connecting());
    QTRY_VERIFY(!card.connecting());
    QCOMPARE(f.browser->opened.size(), opened ? 1 : 0);
    QCOMPARE(f.messages()->text(), message);
    // "Set up in dashboard" follows the same rules, through the sign-in link.
    f.messages()->dismiss();
    card.setUpManualPayments();
    QTRY_COMPARE(f.sent(kAutoLogin).size(), 1);
    // The browser's list still holds the link from the first button, so the second brings it to 2.
    // In the ignored and refused rows it stays at 0.
    QTRY_COMPARE(f.browser->opened.size(), opened ? 2 : 0);
    QTRY_COMPARE(f.messages()->text(), message);
}

// A refused colour stays marked and the message tells of the refusal. This differs from the
// product switch above, which turns back.
void TestStoreCards::presetTapMarksAndSends_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");

    QTest::newRow("saved") << FakeReply::success() << "";
    QTest::newRow("refused: stays marked") << FakeReply::failure("Colors are locked") << "Colors are locked";
}

void TestStoreCards::presetTapMarksAndSends()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    StoreFixture f;
    f.fake().on(kColors, reply.after(30ms));
    DesignSettingsCardController card;
    QVERIFY(card.selectedPrimary().isEmpty());
    // The preset at index 1 carries both colours, #0369a1 as primary and #075985 as secondary. One
    // tap sends the pair in a single request, while the mark follows the primary one.
    card.tapPreset(1);
    QCOMPARE(card.selectedPrimary(), QStringLiteral("#0369a1"));
    QVERIFY(card.saving());
    QTRY_VERIFY(!card.saving());
    QCOMPARE(f.sent(kColors).front().field("primary_color"), QStringLiteral("#0369a1"));
    QCOMPARE(f.sent(kColors).front().field("secondary_color"), QStringLiteral("#075985"));
    // The same comparison as before the answer, now made after it, shows that neither outcome
    // takes the mark away.
    QCOMPARE(card.selectedPrimary(), QStringLiteral("#0369a1"));
    QCOMPARE(f.messages()->text(), message);
}

void TestStoreCards::storeCardOnScreen()
{
    ShellFixture f;
    // The setup answer has no payment_methods, so no payment connection is known. The storefront
    // switch further down is disabled because of that.
    f.portal.portal.on(kSetup, FakeReply::success(R"({"onboarding_complete": true})"));
    f.portal.portal.on(kDashboard, FakeReply::success(R"({"user": {"name": "Nora"}, "store_settings": {
        "portal_name": "Old Name", "currency": "USD", "profit_margin": 35, "store_url": "https://nora.halvane.store"}})"));
    f.portal.portal.on(kProducts, FakeReply::success(R"({"products": []})"));
    f.portal.portal.on(kName, FakeReply::success());
    // The delay keeps the save running long enough for the polling check to see the overlay, which
    // a reply sent at once could hide again too soon.
    f.portal.portal.on(kCurrency, FakeReply::success().after(150ms));
    QVERIFY(f.openSignedIn());
    QQuickItem *nameButton = nullptr;
    // The card is built some time after sign-in, so the lookup is repeated until it finds the
    // item, and the pointer is kept for the click.
    QTRY_VERIFY((nameButton = f.shell.findItem(QStringLiteral("storeNameButton"))) != nullptr);
    QTRY_COMPARE(f.shell.findItem(QStringLiteral("marginText"))->property("text").toString(), QStringLiteral("35%"));
    QTRY_VERIFY(f.shell.findItem(QStringLiteral("noProducts"))->isVisible());
    // No payment connection and an inactive storefront: the switch waits, and says why.
    QVERIFY(!f.shell.findItem(QStringLiteral("storefrontSwitch"))->isEnabled());
    QCOMPARE(f.shell.findItem(QStringLiteral("storefrontRequirement"))->property("text").toString(),
             QStringLiteral("Requires Stripe connected & balance \u2265 $20"));
    QVERIFY(f.shell.findItem(QStringLiteral("storefrontRequirement"))->isVisible());

    // Rename: click the name, type, Enter.
    QQuickItem *card = f.shell.findItem(QStringLiteral("storeSettingsCard"));
    // A click is aimed at the place the item has at that moment, so it would miss a button that is
    // still moving.
    QVERIFY(waitUntilAtRest(nameButton));
    click(f.shell.view(), nameButton);
    QObject *dialog = nullptr;
    QTRY_VERIFY((dialog = card->findChild<QObject *>(QStringLiteral("storeNameDialog"))) != nullptr);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("text").toString(), QStringLiteral("Old Name"));
    // The dialog opens filled with the current name. It is emptied first, or the typed letters
    // would be added to "Old Name".
    dialog->setProperty("text", QString());
    // The spaces at both ends are typed on purpose. The request must carry "Nora Shop" without
    // them, so trimming is checked through the real input field too.
    for (const QChar ch : QStringLiteral(" Nora Shop "))
        QTest::keyClick(f.shell.view(), ch.toLatin1());
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    QTRY_COMPARE(f.portal.portal.requestsFor(kName).size(), 1);
    QCOMPARE(f.portal.portal.requestsFor(kName).front().field("portal_name"), QStringLiteral("Nora Shop"));
    // The dialog has to be gone from the card's children, not merely hidden, before the test goes
    // on to click other items.
    QTRY_VERIFY(card->findChild<QObject *>(QStringLiteral("storeNameDialog")) == nullptr);

    // The visible copy button puts the full address on the clipboard.
    QQuickItem *copy = f.shell.findItem(QStringLiteral("copyStoreUrlButton"));
    QVERIFY(copy && copy->isVisible());
    scrollIntoView(f.shell.findItem(QStringLiteral("listRows")), copy);
    // Clearing the clipboard first makes sure that the address found afterwards was put there by
    // this click.
    QGuiApplication::clipboard()->clear();
    click(f.shell.view(), copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://nora.halvane.store"));
    QCOMPARE(f.context->messages()->text(), QStringLiteral("Store URL copied to clipboard"));

    // The currency sheet marks USD; picking EUR sends its code and symbol and closes the sheet.
    scrollIntoView(f.shell.findItem(QStringLiteral("listRows")), f.shell.findItem(QStringLiteral("currencyButton")));
    click(f.shell.view(), f.shell.findItem(QStringLiteral("currencyButton")));
    QQuickItem *euro = nullptr;
    // The search starts at the window's content item and not at the card, so it also finds a sheet
    // that is shown outside the card's own item tree.
    QTRY_VERIFY((euro = ShellWindow::findItemBelow(f.shell.view()->contentItem(), QStringLiteral("currency_EUR")))
                != nullptr);
    // An entry can exist before it has been laid out. Without a height there would be no area for
    // the click to hit.
    QTRY_VERIFY(euro->isVisible() && euro->height() > 0);
    click(f.shell.view(), euro);
    // While the store saves, a layer covers the card.
    QTRY_VERIFY(f.shell.findItem(QStringLiteral("savingOverlay"))->isVisible());
    QTRY_VERIFY(!f.shell.findItem(QStringLiteral("savingOverlay"))->isVisible());
    QTRY_COMPARE(f.portal.portal.requestsFor(kCurrency).size(), 1);
    QCOMPARE(f.portal.portal.requestsFor(kCurrency).front().field("currency_code"), QStringLiteral("EUR"));
    QCOMPARE(f.portal.portal.requestsFor(kCurrency).front().field("currency_symbol"), QStringLiteral("\u20AC"));
    QTRY_VERIFY(card->findChild<QObject *>(QStringLiteral("currencySheet")) == nullptr);
}

// The margin slider moves only by the user's hand while the user has it: a
// settings answer that comes while it is held leaves it, and a held arrow key
// sends one change, when it is let go. Otherwise it shows the stored margin.
void TestStoreCards::marginSliderMovesOnlyByHand()
{
    ShellFixture f;
    f.portal.portal.on(kSetup, FakeReply::success(R"({"onboarding_complete": true})"));
    f.portal.portal.on(kDashboard, FakeReply::success(R"({"store_settings": {"portal_name": "Nora", "profit_margin": 35}})"));
    f.portal.portal.on(kProducts, FakeReply::success(R"({"products": []})"));
    // The answer to the margin request carries the settings with 50, the value the key presses
    // below arrive at, so the slider has no reason to jump after the save.
    f.portal.portal.on(kMargin, FakeReply::success(R"({"store_settings": {"portal_name": "Nora", "profit_margin": 50}})"));
    QVERIFY(f.openSignedIn());
    QQuickItem *slider = nullptr;
    QTRY_VERIFY((slider = f.shell.findItem(QStringLiteral("marginSlider"))) != nullptr);
    QQuickItem *marginText = f.shell.findItem(QStringLiteral("marginText"));
    QTRY_COMPARE(marginText->property("text").toString(), QStringLiteral("35%"));
    StoreSettingsNotifier *store = f.context->stores()->storeSettings();
    scrollIntoView(f.shell.findItem(QStringLiteral("listRows")), slider);
    slider->forceActiveFocus();
    // The events are built by hand because QTest's key functions cannot mark a key as repeating.
    // sendEvent() delivers before it returns, so an event on the stack is fine here.
    const auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
        QGuiApplication::sendEvent(f.shell.view(), &event);
    };

    // Right held down: the platform repeats press and release, and a refresh
    // answers meanwhile with another margin.
    send(QEvent::KeyPress, false);
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    f.portal.portal.on(kDashboard, FakeReply::success(R"({"store_settings": {"portal_name": "Nora", "profit_margin": 120}})"));
    static_cast<void>(store->refresh());
    // The store already has 120 at this point. The 45% on the next line shows that the answer did
    // arrive and that the held slider ignored it.
    QTRY_COMPARE(store->state().settings->profitMargin(), 120.0);
    QCOMPARE(marginText->property("text").toString(), QStringLiteral("45%"));
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    // The third press has brought the value to 50. The pause gives a request sent too early the
    // time to show up before the list is checked.
    QTest::qWait(30);
    QVERIFY(f.portal.portal.requestsFor(kMargin).isEmpty());

    // Only the last release sends.
    send(QEvent::KeyRelease, false);
    QTRY_COMPARE(f.portal.portal.requestsFor(kMargin).size(), 1);
    QCOMPARE(f.portal.portal.requestsFor(kMargin).front().field("profit_margin"), QStringLiteral("50"));
    QCOMPARE(marginText->property("text").toString(), QStringLiteral("50%"));
    // The count is checked again after a pause, since a second request could follow the first one
    // late.
    QTest::qWait(50);
    QCOMPARE(f.portal.portal.requestsFor(kMargin).size(), 1);

    // Left alone, it shows a margin saved elsewhere.
    f.portal.portal.on(kDashboard, FakeReply::success(R"({"store_settings": {"portal_name": "Nora", "profit_margin": 80}})"));
    static_cast<void>(store->refresh());
    QTRY_COMPARE(marginText->property("text").toString(), QStringLiteral("80%"));
    // The slider's own value is compared as well as the text, so that the handle and the label
    // cannot drift apart unnoticed.
    QCOMPARE(slider->property("value").toDouble(), 80.0);
}

void TestStoreCards::productSwitchKeepsTheKeyboard_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("active");
    QTest::newRow("saved") << FakeReply::success() << true;
    QTest::newRow("refused: rolled back") << FakeReply::failure("Product retired") << false;
}

// Space on a product's switch in the real card: the switch turns at once,
// the portal is told, and through its answer (and a rollback when refused)
// the same switch keeps the keyboard, so the next key goes where the user is.
void TestStoreCards::productSwitchKeepsTheKeyboard()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, active);
    ShellFixture f;
    f.portal.portal.on(kSetup, FakeReply::success(R"({"onboarding_complete": true})"));
    f.portal.portal.on(kDashboard, FakeReply::success(R"({"store_settings": {"portal_name": "Shop"}})"));
    // The second product starts switched on and is never touched. It shows at the end that the
    // answer for one product leaves the other as it was.
    f.portal.portal.on(kProducts, FakeReply::success(R"({"products": [{"key": "vpn", "name": "VPN", "is_active": 0},
        {"key": "crm", "name": "CRM", "is_active": 1}]})"));
    f.portal.portal.on(kToggle, reply.after(50ms));
    QVERIFY(f.openSignedIn());
    // A QPointer turns null when its item is destroyed. That is how the test notices a list that
    // builds its rows again instead of updating them, which would lose the focus.
    QPointer<QQuickItem> vpn;
    QTRY_VERIFY((vpn = f.shell.findItem(QStringLiteral("productSwitch_vpn"))) != nullptr);
    scrollIntoView(f.shell.findItem(QStringLiteral("listRows")), vpn);
    vpn->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(vpn->hasActiveFocus());

    // The key goes to the window, not to the switch, so it reaches whatever has the focus, just as
    // the user's next key would.
    QTest::keyClick(f.shell.view(), Qt::Key_Space);
    QVERIFY2(vpn, "the switch was made anew");
    QVERIFY(vpn->property("checked").toBool());
    QTRY_COMPARE(f.portal.portal.requestsFor(kToggle).size(), 1);
    QCOMPARE(f.portal.portal.requestsFor(kToggle).front().field("product_key"), QStringLiteral("vpn"));
    // The request has arrived but its reply is held back for 50 ms, so this count does not include
    // it yet. The next line can therefore wait for any higher number.
    const int answered = f.portal.portal.repliesSent();
    QTRY_VERIFY(f.portal.portal.repliesSent() > answered);
    // The pointer is tested before it is used, because the answer is the moment when the row might
    // be replaced. In the refused row this also waits for the switch to turn back.
    QTRY_VERIFY2(vpn && vpn->property("checked").toBool() == active, "made anew, or not in the answer's state");
    // Finding the same object under its name rules out a second switch having been made beside the
    // first.
    QCOMPARE(f.shell.findItem(QStringLiteral("productSwitch_vpn")), vpn.data());
    QVERIFY(vpn->hasActiveFocus());
    QVERIFY(f.shell.findItem(QStringLiteral("productSwitch_crm"))->property("checked").toBool());
}

// The macro supplies main() with the application object that the clipboard and the window need.
// The class is defined in a .cpp file, so moc's code for it is included below, after the
// definition.
QTEST_MAIN(TestStoreCards)
#include "test_store_cards.moc"
