// The Wallet tab: the amount rules, the checkout address, the saved-card
// readings and the transaction texts; the top-up, card delete and
// set-default against the scripted portal (also when the tab was left
// meanwhile); and the real tab driven by mouse and keyboard.

#include "payment_methods_controller.h"
#include "providers.h"
#include "shell_fixture.h"
#include "task_runner.h"
#include "transaction_list_model.h"
#include "url_opener.h"
#include "wallet_notifier.h"
#include "wallet_rules.h"
#include "wallet_tab_controller.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

// The same constants script the fake portal's replies and look up the requests it received, so a
// reply and the requests counted for it cannot drift apart.
const QString kWallet = QStringLiteral("halvane_mobile_wallet");
const QString kTopUp = QStringLiteral("halvane_mobile_create_topup_intent");
const QString kCards = QStringLiteral("halvane_mobile_get_cards");
const QString kDelete = QStringLiteral("halvane_mobile_delete_card");
const QString kDefault = QStringLiteral("halvane_mobile_set_default_card");
// Shown in place of the portal's own wording when a top-up is refused with a text that reads like
// a rate limit; the rows of topUpOutcomes_data show how loosely that text is matched.
const QString kRateLimit = QStringLiteral("Too many failed attempts. Please wait 30 minutes and try again.");

// A complete top-up reply. A null customer_id is accepted here, while a number in its place makes
// the reply invalid. is_first_topup false is what lowers the minimum for the next top-up from 20
// to 10.
const QByteArray kIntent
    = R"({"client_secret": "pi_1_secret_2", "publishable_key": "pk_test", "customer_id": null, "is_first_topup": false})";
// pm_1 is the default and pm_2 is not, so tests that make a card the default act on pm_2: the
// default card's row has no tap action.
const QByteArray kTwoCards = R"({"cards": [
    {"id": "pm_1", "brand": "visa", "last4": "4242", "exp_month": 3, "exp_year": 2027, "is_default": true},
    {"id": "pm_2", "brand": "mastercard", "last4": "4444", "exp_month": 11, "exp_year": 2030, "is_default": false}]})";

// Builds a wallet reply without a first-top-up flag, so loading the wallet leaves that flag
// unknown. The balance is filled in first and the transactions last, so a percent sign inside the
// transactions is not taken for a placeholder by a later arg().
QByteArray walletReply(double balance, const QByteArray &transactions = "[]")
{
    return QStringLiteral(R"({"balance": %1, "profit_balance": 7.5, "auto_topup": {"enabled": true, "threshold": 50},
                             "transactions": %2})")
        .arg(balance)
        .arg(QString::fromUtf8(transactions))
        .toUtf8();
}

// One purchase and one top-up, so that a list of both shows the unsigned and the signed amount.
// Both times fall in New York's standard and daylight-free months, five hours behind UTC.
const QByteArray kTwoTransactions = R"([
    {"description": "Website Builder for Acme", "amount": -12.5, "type": "purchase", "balance_after": 87.5,
     "created_at": "2026-03-03T19:05:00Z"},
    {"description": "Card top-up", "amount": 100, "type": "topup", "balance_after": 100,
     "created_at": "2026-12-15T15:30:00Z"}])";

// Takes the place of the browser: it reports success and keeps the address, so a test can check
// what would have been opened without a page appearing.
class RecordingUrlOpener final : public UrlOpener
{
public:
    // The prefix covers http and https alike, so the fake portal's origin passes whichever of the
    // two it uses; a scheme such as mailto is refused.
    [[nodiscard]] bool canOpen(const QUrl &url) const override { return url.scheme().startsWith(QLatin1String("http")); }
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    // In the order they were opened: front() is the first page and back() the latest.
    QList<QUrl> opened;
};

// The program's context over a fake portal, signed in, without a window.
struct WalletFixture
{
    // The controllers in these tests are constructed without arguments, yet reach this fixture's
    // portal, messages and opener, so a test has to create the fixture before its controllers. The
    // session is put in place first, then the context is built over it.
    WalletFixture()
    {
        portal.signIn();
        context.emplace(portal.environment, ShellSettings{}, opener);
    }
    // The context goes first, while the portal and the opener it was built with still exist. The
    // member order below leads to the same sequence, so context should stay the last member.
    ~WalletFixture() { context.reset(); }

    [[nodiscard]] FakePortal &fake() { return portal.portal; }
    [[nodiscard]] QList<RecordedRequest> sent(const QString &action) const { return portal.portal.requestsFor(action); }
    [[nodiscard]] MessageCenter *messages() { return context->messages(); }
    [[nodiscard]] WalletNotifier *wallet() { return context->stores()->wallet(); }

    PortalFixture portal;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    // Optional because it can be built only in the constructor's body, after signIn(), and because
    // it has to be dropped ahead of the other members.
    std::optional<AppContext> context;
};

// Sends one key click per character to the window, which passes it to the item with the focus, so
// click the field first. toLatin1() turns a character outside Latin-1 into 0, so this suits plain
// digits, letters and punctuation only.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(window, ch.toLatin1());
}

} // namespace

// Lets the test tables carry optional values through addColumn and QFETCH. The macro specialises a
// Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<bool>)

class TestWalletScreens : public QObject
{
    Q_OBJECT

private slots:
    // The rules alone.
    void amountRules_data();
    // Qt Test finds the table by the slot's name plus "_data" and runs the slot once per row, so
    // the two must be renamed together.
    void amountRules();
    void cardReadings_data();
    void cardReadings();
    void checkoutAddress_data();
    void checkoutAddress();
    void transactionTexts_data();
    void transactionTexts();

    // The controllers against the scripted portal.
    void chipsAndCustomField();
    void topUpOutcomes_data();
    void topUpOutcomes();
    void topUpWithoutAmountSendsNothing();
    void cardActionOutcomes_data();
    void cardActionOutcomes();
    void failedCardLoadShowsNoCards();
    void cardLoadsThatCrossShowTheNewest();
    void answersAfterTheTabWasLeftShowNothing_data();
    void answersAfterTheTabWasLeftShowNothing();
    void topUpAfterTheTabWasLeft_data();
    void topUpAfterTheTabWasLeft();

    // The real tab.
    void topUpByMouseAndKeyboard();
    void walletStates();
    void deleteCardByKeyMenuAndSwipe();
};

// A preset of 0 means that no chip is selected and the field decides. An empty amount says the
// text is no amount at all; valid says whether the amount also reaches the minimum. The two differ
// for 15 on a first top-up, which reads as 15.0 but is not enough.
void TestWalletScreens::amountRules_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<std::optional<bool>>("firstTopUp");
    QTest::addColumn<std::optional<double>>("amount");
    QTest::addColumn<bool>("valid");

    // No reply has said yet whether this is the first top-up. That counts as strictly as a first
    // one in the row with 15, which is refused here although it would pass the minimum of 10 that
    // applies later.
    const std::optional<bool> unknown;
    const std::optional<double> none;
    QTest::newRow("preset 25") << 25 << "" << unknown << std::optional(25.0) << true;
    QTest::newRow("preset wins over the field") << 100 << "7" << unknown << std::optional(100.0) << true;
    QTest::newRow("blanks around 30") << 0 << " 30 " << unknown << std::optional(30.0) << true;
    QTest::newRow("empty field") << 0 << "" << unknown << none << false;
    QTest::newRow("letters") << 0 << "abc" << unknown << none << false;
    // The flag is false in this group so that the low minimum of 10 applies. Dropping the comma
    // would make 105 of "10,5" and cutting the text at it would make 10; both would pass, so the
    // text has to be refused as a whole.
    QTest::newRow("decimal comma") << 0 << "10,5" << std::optional(false) << none << false;
    // A thousands separator must not make ten thousand dollars of "10,500".
    QTest::newRow("thousands separator") << 0 << "10,500" << std::optional(false) << none << false;
    QTest::newRow("thousands, no decimals") << 0 << "1,000" << std::optional(false) << none << false;
    // Read as a hexadecimal number this would be 16, enough for the minimum of 10.
    QTest::newRow("hex") << 0 << "0x10" << std::optional(false) << none << false;
    QTest::newRow("plus sign") << 0 << "+5" << std::optional(false) << none << false;
    QTest::newRow("point with nothing after") << 0 << "5." << std::optional(false) << none << false;
    QTest::newRow("point with nothing before") << 0 << ".5" << std::optional(false) << none << false;
    QTest::newRow("two points") << 0 << "1.2.3" << std::optional(false) << none << false;
    QTest::newRow("blank inside") << 0 << "1 000" << std::optional(false) << none << false;
    // These are the Arabic-Indic digits for 15. A reading that accepts digits of other scripts
    // would find a valid amount here.
    QTest::newRow("digits of another script") << 0 << QStringLiteral("\u0661\u0665") << std::optional(false) << none
                                              << false;
    // Blanks and tabs at the ends are trimmed, while a blank between digits, as in "1 000", makes
    // the text no amount.
    QTest::newRow("tab and spaces around") << 0 << "\t 12.50 " << std::optional(false) << std::optional(12.5) << true;
    // The usual text-to-number conversions accept "inf" and "nan". Infinity would pass a check
    // against the minimum, so such words have to be refused when the text is read.
    QTest::newRow("inf") << 0 << "inf" << unknown << none << false;
    QTest::newRow("minus inf") << 0 << "-inf" << unknown << none << false;
    QTest::newRow("nan") << 0 << "nan" << unknown << none << false;
    // Four hundred nines exceed the largest double, about 1.8e308. The result must be no amount,
    // not an infinity that passes the minimum.
    QTest::newRow("beyond a double") << 0 << QString(400, QLatin1Char('9')) << unknown << none << false;
    // With exponents allowed this would be 1000; digits with an optional point are what the field
    // accepts.
    QTest::newRow("exponent") << 0 << "1e3" << unknown << none << false;
    QTest::newRow("15 before any reply") << 0 << "15" << unknown << std::optional(15.0) << false;
    QTest::newRow("15 on a first top-up") << 0 << "15" << std::optional(true) << std::optional(15.0) << false;
    QTest::newRow("20 on a first top-up") << 0 << "20" << std::optional(true) << std::optional(20.0) << true;
    QTest::newRow("10 after the first") << 0 << "10" << std::optional(false) << std::optional(10.0) << true;
    // One cent below the minimum that the row with 10 just reaches; together the two rows pin the
    // limit at 10.
    QTest::newRow("9.99 after the first") << 0 << "9.99" << std::optional(false) << std::optional(9.99) << false;
    // The minus sign makes the text no amount at all, so the expected value is empty and not -20.
    QTest::newRow("negative") << 0 << "-20" << std::optional(false) << none << false;
    QTest::newRow("no upper limit") << 0 << "250000" << std::optional(false) << std::optional(250000.0) << true;
}

void TestWalletScreens::amountRules()
{
    QFETCH(int, preset);
    QFETCH(QString, custom);
    QFETCH(std::optional<bool>, firstTopUp);
    QFETCH(std::optional<double>, amount);
    QFETCH(bool, valid);

    // The two steps run as in the tab: first the chip or the text becomes an optional amount, then
    // that amount is held against the minimum for the first-top-up flag. isValidAmount takes the
    // optional as it is and answers false for an empty one.
    const std::optional<double> current = WalletRules::currentAmount(preset, custom);
    // QCOMPARE leaves the slot on a mismatch, so the value below is read only when both sides have
    // one.
    QCOMPARE(current.has_value(), amount.has_value());
    if (amount)
        QCOMPARE(*current, *amount);
    QCOMPARE(WalletRules::isValidAmount(current, WalletRules::minimumAmount(firstTopUp)), valid);
}

// The portal's card fields may come in several shapes: the id as text or a number, month and year
// as numbers or text, the year with two or four digits, and the default mark as true, 1 or "1".
// The rows fix which shapes count and what stands in for an absent field.
void TestWalletScreens::cardReadings_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("last4");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<bool>("isDefault");

    QTest::newRow("visa, default true")
        << QByteArray(R"({"id": "pm_1", "brand": "visa", "last4": "4242", "exp_month": 3, "exp_year": 2027,
                          "is_default": true})")
        << "pm_1" << "VISA" << "#1a1f71" << "4242" << "03/27" << true;
    // The number 42 becomes the text id "42", the brand is put in capitals whatever its case, and
    // the two-digit year "30" gives the same ending as 2030 would.
    QTest::newRow("mastercard, default 1")
        << QByteArray(R"({"id": 42, "brand": "MasterCard", "last4": "4444", "exp_month": "11", "exp_year": "30",
                          "is_default": 1})")
        << "42" << "MASTERCARD" << "#eb001b" << "4444" << "11/30" << true;
    QTest::newRow("amex, default text 1")
        << QByteArray(R"({"id": "pm_3", "brand": "Amex", "last4": "0005", "exp_month": 12, "exp_year": 2031,
                          "is_default": "1"})")
        << "pm_3" << "AMEX" << "#2e77bc" << "0005" << "12/31" << true;
    // The text "true" does not mark a default card although the text "1" does. A brand without a
    // colour of its own gets the grey, and without month and year the expiry is dashes.
    QTest::newRow("other brand, default text true")
        << QByteArray(R"({"id": "pm_4", "brand": "discover", "last4": "1117", "is_default": "true"})") << "pm_4"
        << "DISCOVER" << "#757575" << "1117" << "--/--" << false;
    // An absent brand stays empty and is not replaced by a word, while absent last digits become
    // four asterisks.
    QTest::newRow("nothing but an id, default 0")
        << QByteArray(R"({"id": "pm_5", "is_default": 0})") << "pm_5" << "" << "#757575" << "****" << "--/--"
        << false;
    QTest::newRow("nulls count as absent")
        << QByteArray(R"({"id": "pm_6", "brand": null, "last4": null, "exp_month": null, "exp_year": null,
                          "is_default": null})")
        << "pm_6" << "" << "#757575" << "****" << "--/--" << false;
}

void TestWalletScreens::cardReadings()
{
    QFETCH(QByteArray, card);
    QFETCH(QString, id);
    QFETCH(QString, brand);
    QFETCH(QString, colour);
    QFETCH(QString, last4);
    QFETCH(QString, expiry);
    QFETCH(bool, isDefault);

    const WalletRules::CardReading reading = WalletRules::readCard(Json::parse(card.toStdString()));
    QCOMPARE(reading.id, id);
    QCOMPARE(reading.brand, brand);
    // QColor::name() gives lower-case hex digits, which is why the expected colours are written
    // that way.
    QCOMPARE(reading.brandColor.name(), colour);
    QCOMPARE(reading.last4, last4);
    QCOMPARE(reading.expiry, expiry);
    QCOMPARE(reading.isDefault, isDefault);
}

// The first two rows compare the whole address, which fixes the order of the parameters and shows
// that plain characters are not escaped. In the other rows expected is empty, and the values have
// to survive a round trip through the query.
void TestWalletScreens::checkoutAddress_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("expected"); // the whole address, or empty: compare the parameters only

    QTest::newRow("well-formed values, joined as they are")
        << "pi_3Mtw_secret_Yz9" << 25.0 << "tok-AB_c.9~"
        << "https://portal.example/?hv_stripe_mobile_checkout=1&client_secret=pi_3Mtw_secret_Yz9&amount=25.00"
           "&hv_token=tok-AB_c.9~";
    // The parameter stays in the address with nothing after its equals sign, so the query still
    // has four items.
    QTest::newRow("no stored token: an empty last value")
        << "pi_1" << 10.5 << ""
        << "https://portal.example/?hv_stripe_mobile_checkout=1&client_secret=pi_1&amount=10.50&hv_token=";
    // Joined without escaping, the two ampersands would split this secret into three parameters
    // and make six in all. The first value of amount in the address would then be 0.01, not 25.00.
    QTest::newRow("a secret that tries to set the amount") << "pi_1&amount=0.01&hv_stripe_mobile_checkout=0" << 25.0
                                                           << "tok" << "";
    // A bare # would begin the fragment, so amount and token would no longer belong to the query.
    QTest::newRow("a secret with a fragment") << "pi_1#x" << 50.0 << "tok" << "";
    // The amount has three decimals and is rounded to two: 99.999 appears as 100.00. The token
    // holds the characters that separate or stand for something else in a query.
    QTest::newRow("a token with = + & and a blank") << "pi_1" << 99.999 << "a=b+c&d e" << "";
}

void TestWalletScreens::checkoutAddress()
{
    QFETCH(QString, secret);
    QFETCH(double, amount);
    QFETCH(QString, token);
    QFETCH(QString, expected);

    // The base has no path; the address built from it must have "/", as the path check below
    // expects.
    const QUrl url = WalletRules::checkoutUrl(QUrl(QStringLiteral("https://portal.example")), secret, amount, token);
    QVERIFY(url.isValid());
    const QString address = url.toString(QUrl::FullyEncoded);
    if (!expected.isEmpty())
        QCOMPARE(address, expected);
    // Whatever the values hold, the address names the same page with the
    // same four parameters, each holding its value unchanged.
    QCOMPARE(url.host(), QStringLiteral("portal.example"));
    QCOMPARE(url.path(), QStringLiteral("/"));
    QVERIFY(!url.hasFragment());
    const QUrlQuery query(url);
    // Decoding undoes the percent escapes, so the items can be compared with the values that went
    // in.
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // Has to come before the items are indexed: on a different count QCOMPARE leaves the slot, and
    // the accesses below stay within the list. It also catches a value that broke into further
    // parameters.
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0], qMakePair(QStringLiteral("hv_stripe_mobile_checkout"), QStringLiteral("1")));
    QCOMPARE(items[1], qMakePair(QStringLiteral("client_secret"), secret));
    QCOMPARE(items[2], qMakePair(QStringLiteral("amount"), QString::number(amount, 'f', 2)));
    QCOMPARE(items[3], qMakePair(QStringLiteral("hv_token"), token));
}

// Amounts are shown without a minus: a purchase of -12.5 reads $12.50, and only a top-up carries a
// sign, the plus.
void TestWalletScreens::transactionTexts_data()
{
    QTest::addColumn<QByteArray>("transaction");
    QTest::addColumn<QString>("amountText");
    QTest::addColumn<QString>("balanceText");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<bool>("isTopUp");

    // The tests run in New York: 19:05 UTC on March 3 is 2:05 PM there.
    QTest::newRow("purchase, no sign")
        << QByteArray(R"({"description": "VPN", "amount": -12.5, "type": "purchase", "balance_after": 87.5,
                          "created_at": "2026-03-03T19:05:00Z"})")
        << "$12.50" << "$87.50" << "Mar 3, 2026 · 2:05 PM" << false;
    QTest::newRow("top-up, plus sign")
        << QByteArray(R"({"description": "Card top-up", "amount": 100, "type": "topup", "balance_after": 187.5,
                          "created_at": "2026-12-15T15:30:00Z"})")
        << "+$100.00" << "$187.50" << "Dec 15, 2026 · 10:30 AM" << true;
    // Both numbers would come out as "-0.00" when formatted directly: the first is a negative
    // zero, the second rounds to one. The time checks midnight, as 05:00 UTC is 00:00 in New York
    // in January and must read 12:00 AM, not 0:00.
    QTest::newRow("negative zero")
        << QByteArray(R"({"description": "Adjustment", "amount": -0.0, "type": "purchase", "balance_after": -0.001,
                          "created_at": "2026-01-05T05:00:00Z"})")
        << "$0.00" << "$0.00" << "Jan 5, 2026 · 12:00 AM" << false;
}

void TestWalletScreens::transactionTexts()
{
    QFETCH(QByteArray, transaction);
    QFETCH(QString, amountText);
    QFETCH(QString, balanceText);
    QFETCH(QString, dateText);
    QFETCH(bool, isTopUp);

    TransactionListModel model;
    // Attached before the transactions are set, so it also checks the signals the model sends
    // while it changes. What it finds wrong fails this test.
    QAbstractItemModelTester tester(&model);
    model.setTransactions({Transaction::fromJson(Json::parse(transaction.toStdString()))});
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex row = model.index(0);
    QCOMPARE(row.data(TransactionListModel::AmountTextRole).toString(), amountText);
    QCOMPARE(row.data(TransactionListModel::BalanceTextRole).toString(), balanceText);
    QCOMPARE(row.data(TransactionListModel::DateTextRole).toString(), dateText);
    QCOMPARE(row.data(TransactionListModel::IsTopUpRole).toBool(), isTopUp);
}

// A chip and the field are two ways to one amount. Selecting a chip writes its number into the
// field, and typing leaves the chip deselected with the whole typed text as the amount.
void TestWalletScreens::chipsAndCustomField()
{
    WalletFixture f;
    WalletTabController controller;
    // Watches from the start, as the count at the end covers the whole sequence.
    QSignalSpy written(&controller, &WalletTabController::customTextChanged);

    controller.selectPreset(50);
    QCOMPARE(controller.selectedPreset(), 50);
    QCOMPARE(controller.customText(), QStringLiteral("50"));
    QCOMPARE(controller.currentAmountValue().toDouble(), 50.0);
    QVERIFY(controller.canTopUp());

    // Typing another digit deselects the chip; the typed text is the amount.
    controller.typeCustom(QStringLiteral("505"));
    QCOMPARE(controller.selectedPreset(), 0);
    QCOMPARE(controller.currentAmountValue().toDouble(), 505.0);

    // Tapping the selected chip deselects it and empties the field.
    controller.selectPreset(100);
    controller.selectPreset(100);
    QCOMPARE(controller.selectedPreset(), 0);
    QCOMPARE(controller.customText(), QString());
    // With neither chip nor text the amount is an invalid variant, not 0, so "nothing entered"
    // stays distinct from a number.
    QVERIFY(!controller.currentAmountValue().isValid());
    QVERIFY(!controller.canTopUp());
    // Only the controller's own writes reach the field; typing does not.
    QCOMPARE(written.count(), 3);
}

// Each row is one answer of the portal to a valid top-up of 25. A refusal and a success with
// unusable content both have to end in an error message without a page opened.
void TestWalletScreens::topUpOutcomes_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("error"); // empty: the page opens and "Complete Payment" shows

    QTest::newRow("paid page opens") << FakeReply::success(kIntent) << "";
    QTest::newRow("rate limit") << FakeReply::failure("Rate limit exceeded").withStatus(429) << kRateLimit;
    QTest::newRow("too many, any case") << FakeReply::failure("TOO MANY top-up attempts") << kRateLimit;
    // "Separate" contains the letters "rate", and that is enough: the match looks for a part of
    // the text, not for whole words, and so replaces the portal's message here too.
    QTest::newRow("'rate' inside another word") << FakeReply::failure("Separate invoices are required")
                                                << kRateLimit;
    QTest::newRow("other portal message") << FakeReply::failure("The minimum top-up is $20.00")
                                          << "The minimum top-up is $20.00";
    // The portal reports success, but without the secret there is no payment page to build, so the
    // reply is turned down as a whole.
    QTest::newRow("no client secret")
        << FakeReply::success(R"({"publishable_key": "pk", "customer_id": null, "is_first_topup": true})")
        << "The top-up reply is not a payment";
    QTest::newRow("customer id of the wrong kind")
        << FakeReply::success(R"({"client_secret": "pi_1", "publishable_key": "pk", "customer_id": 5})")
        << "The top-up reply is not a payment";
}

void TestWalletScreens::topUpOutcomes()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, error);
    WalletFixture f;
    // The delay keeps the request open while the state in flight is checked below.
    f.fake().on(kTopUp, reply.after(30ms));
    WalletTabController controller;
    QSignalSpy payment(&controller, &WalletTabController::paymentStarted);

    controller.selectPreset(25);
    controller.handleTopUp();
    // Already set when handleTopUp() returns, before the event loop has run. With it canTopUp()
    // turns false, so a second tap during the request finds the button disabled.
    QVERIFY(f.wallet()->state().topping);
    QVERIFY(!controller.canTopUp());
    QTRY_VERIFY(!f.wallet()->state().topping);
    QCOMPARE(f.sent(kTopUp).size(), 1);
    QCOMPARE(f.sent(kTopUp).front().field("amount"), QStringLiteral("25.00"));
    if (error.isEmpty()) {
        QCOMPARE(payment.count(), 1);
        QCOMPARE(f.opener->opened.size(), 1);
        // The secret comes from the reply, the amount from the chip and tok-123 from the signed-in
        // session. The whole address is compared, so a change in any of the three sources shows up
        // here.
        QCOMPARE(f.opener->opened.front().toString(QUrl::FullyEncoded),
                 f.portal.portal.origin().toString()
                     + "/?hv_stripe_mobile_checkout=1&client_secret=pi_1_secret_2&amount=25.00&hv_token=tok-123");
        // The store keeps the flag from the top-up reply; from then on the lower minimum applies.
        QCOMPARE(f.wallet()->state().isFirstTopUp, std::optional(false));
        QVERIFY(!f.messages()->shown());
        return;
    }
    QCOMPARE(payment.count(), 0);
    QVERIFY(f.opener->opened.isEmpty());
    QVERIFY(f.messages()->shown());
    QCOMPARE(f.messages()->kind(), MessageCenter::Kind::Error);
    QCOMPARE(f.messages()->text(), error);
}

// "nan" stands for any text that is no amount. handleTopUp() then reports the error at once,
// without waiting for the portal and without marking a top-up as running.
void TestWalletScreens::topUpWithoutAmountSendsNothing()
{
    WalletFixture f;
    WalletTabController controller;
    controller.typeCustom(QStringLiteral("nan"));
    controller.handleTopUp();
    QCOMPARE(f.messages()->text(), QStringLiteral("Please select or enter an amount"));
    QCOMPARE(f.messages()->kind(), MessageCenter::Kind::Error);
    QVERIFY(!f.wallet()->state().topping);
    // Gives the event loop time to deliver a request sent by mistake; checked at once, the portal
    // could not have seen it yet.
    QTest::qWait(20);
    QVERIFY(f.sent(kTopUp).isEmpty());
}

// A success shows the portal's message if it sent one and reloads the cards. A refusal shows its
// message as an error and leaves the list as it is.
void TestWalletScreens::cardActionOutcomes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<bool>("reloaded");

    QTest::newRow("deleted") << kDelete << FakeReply::success(R"({"message": "Card removed"})") << "Card removed"
                             << true;
    QTest::newRow("delete refused") << kDelete << FakeReply::failure("Card not found") << "Card not found" << false;
    // This reply carries no message, so the change shows in the reloaded list alone and nothing is
    // announced.
    QTest::newRow("made default") << kDefault << FakeReply::success() << "" << true;
    QTest::newRow("default refused") << kDefault << FakeReply::failure("Card declined") << "Card declined" << false;
}

void TestWalletScreens::cardActionOutcomes()
{
    QFETCH(QString, action);
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    QFETCH(bool, reloaded);
    WalletFixture f;
    f.fake().on(kCards, FakeReply::success(kTwoCards));
    f.fake().on(action, reply);
    PaymentMethodsController controller;
    // True from construction, before any load was asked for, so an empty list at this point does
    // not yet mean that there are no saved cards.
    QVERIFY(controller.loading());
    controller.loadCards();
    QTRY_VERIFY(!controller.loading());
    QCOMPARE(controller.cards()->count(), 2);

    if (action == kDelete)
        controller.deleteCard(QStringLiteral("pm_2"));
    else
        controller.setDefault(QStringLiteral("pm_2"));
    QTRY_COMPARE(f.sent(action).size(), 1);
    QCOMPARE(f.sent(action).front().field("payment_method_id"), QStringLiteral("pm_2"));
    // Counts all replies: one for the first card list and one for the action, plus one for the
    // reload after a success.
    QTRY_COMPARE(f.fake().repliesSent(), reloaded ? 3 : 2);
    QTRY_VERIFY(!controller.loading());
    // A refusal reloads nothing, so nothing above waits for its answer to be
    // read: its message is.
    QTRY_COMPARE(f.messages()->shown(), !message.isEmpty());
    QCOMPARE(f.sent(kCards).size(), reloaded ? 2 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(f.messages()->text(), message);
        QCOMPARE(f.messages()->kind(), reloaded ? MessageCenter::Kind::Success : MessageCenter::Kind::Error);
    }
}

// A failed load ends the loading state with an empty list and stays silent, unlike a refused
// delete or set-default, which shows its message.
void TestWalletScreens::failedCardLoadShowsNoCards()
{
    WalletFixture f;
    f.fake().on(kCards, FakeReply::failure("Stripe is not configured"));
    PaymentMethodsController controller;
    controller.loadCards();
    QTRY_VERIFY(!controller.loading());
    QCOMPARE(controller.cards()->count(), 0);
    QVERIFY(!f.messages()->shown());
}

// The cards load when the tab is shown, slowly; a delete meanwhile reloads
// them at once. The first load's answer comes last but is the older list:
// the reload's is what stays, and the spinner follows the reload.
void TestWalletScreens::cardLoadsThatCrossShowTheNewest()
{
    WalletFixture f;
    f.fake().on(kCards, FakeReply::success(kTwoCards).after(200ms));
    f.fake().on(kDelete, FakeReply::success(R"({"message": "Card removed"})"));
    PaymentMethodsController controller;
    controller.loadCards();
    // The first request has to reach the portal before the script changes below; otherwise it
    // would get the new, fast reply and the two loads would not cross.
    QTRY_COMPARE(f.sent(kCards).size(), 1);

    f.fake().on(kCards, FakeReply::success(R"({"cards": [{"id": "pm_1", "brand": "visa", "last4": "4242",
        "exp_month": 3, "exp_year": 2027, "is_default": true}]})"));
    controller.deleteCard(QStringLiteral("pm_2"));
    QTRY_COMPARE(f.sent(kCards).size(), 2);
    // The reload's single card is in place while the first load is still waiting out its 200 ms.
    // The spinner must be off by then, although one answer is outstanding.
    QTRY_COMPARE(controller.cards()->count(), 1);
    QVERIFY(!controller.loading());
    // Delete, reload and the slow first list make three. From here on the older list with two
    // cards has been sent, and the short wait lets the controller read it; the count must stay at
    // one.
    QTRY_COMPARE(f.fake().repliesSent(), 3);
    QTest::qWait(20);
    QCOMPARE(controller.cards()->count(), 1);
    QCOMPARE(controller.cards()->at(0).toMap().value("id").toString(), QStringLiteral("pm_1"));
    QVERIFY(!controller.loading());
}

// One success and one refusal. The first would reload the cards and the second would show a
// message if the controller were still there.
void TestWalletScreens::answersAfterTheTabWasLeftShowNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("card deleted") << kDelete;
    QTest::newRow("default refused") << kDefault;
}

// The card actions belong to the section: once it is gone, their answers
// show nothing and reload nothing.
void TestWalletScreens::answersAfterTheTabWasLeftShowNothing()
{
    QFETCH(QString, action);
    WalletFixture f;
    f.fake().on(kTopUp, (action == kTopUp ? FakeReply::success(kIntent) : FakeReply::failure("Rate limit")).after(50ms));
    // The 50 ms leave time to destroy the controllers while the answer is still on its way.
    f.fake().on(kDelete, FakeReply::success().after(50ms));
    f.fake().on(kDefault, FakeReply::failure("Card declined").after(50ms));
    f.fake().on(kCards, FakeReply::success(kTwoCards));
    auto tab = std::make_unique<WalletTabController>();
    auto cards = std::make_unique<PaymentMethodsController>();
    QSignalSpy payment(tab.get(), &WalletTabController::paymentStarted);
    const QString sentAction = action == QStringLiteral("refused") ? kTopUp : action;
    if (sentAction == kTopUp) {
        tab->selectPreset(50);
        tab->handleTopUp();
    } else if (action == kDelete) {
        cards->deleteCard(QStringLiteral("pm_1"));
    } else {
        cards->setDefault(QStringLiteral("pm_1"));
    }
    // Waits until the request has arrived, so that what follows tests a late answer and not a
    // request that was dropped before it was sent.
    QTRY_COMPARE(f.sent(sentAction).size(), 1);
    tab.reset();
    cards.reset();

    QTRY_COMPARE(f.fake().repliesSent(), 1);
    // repliesSent() tells that the portal has answered, not that the program has read it; the
    // pause covers that gap before checking that nothing happened.
    QTest::qWait(30);
    QVERIFY2(!f.messages()->shown(), qPrintable(f.messages()->text()));
    QVERIFY(f.opener->opened.isEmpty());
    QVERIFY(f.sent(kCards).isEmpty());
}

// With the session in place the store finishes the top-up without the tab: the page opens or the
// message shows. After a sign-out neither may happen, whichever way the portal answered.
void TestWalletScreens::topUpAfterTheTabWasLeft_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("signOutMeanwhile");
    QTest::addColumn<bool>("pageOpens");
    QTest::addColumn<QString>("message");
    QTest::newRow("answered") << FakeReply::success(kIntent) << false << true << "";
    QTest::newRow("refused") << FakeReply::failure("Rate limit") << false << false << kRateLimit;
    QTest::newRow("answered after sign-out") << FakeReply::success(kIntent) << true << false << "";
    QTest::newRow("refused after sign-out") << FakeReply::failure("Card declined") << true << false << "";
}

// The payment page and a failure's message do not depend on the tab being
// shown, only "Complete Payment" does; none of them outlives the session.
void TestWalletScreens::topUpAfterTheTabWasLeft()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, signOutMeanwhile);
    QFETCH(bool, pageOpens);
    QFETCH(QString, message);
    WalletFixture f;
    f.fake().on(kTopUp, reply.after(50ms));
    auto tab = std::make_unique<WalletTabController>();
    // The spy outlives the tab it watches and keeps its count, so it can still be asked at the end
    // whether "Complete Payment" was requested.
    QSignalSpy payment(tab.get(), &WalletTabController::paymentStarted);
    // Invalidating the provider may destroy the notifier, so it is held by a pointer that then
    // turns null. After a sign-out it is not used again.
    const QPointer<WalletNotifier> wallet = f.wallet();
    tab->selectPreset(50);
    tab->handleTopUp();
    QTRY_COMPARE(f.sent(kTopUp).size(), 1);
    QVERIFY(wallet->state().topping);
    tab.reset();
    if (signOutMeanwhile)
        f.context->container().invalidate(walletProvider); // as sign-out does

    QTRY_COMPARE(f.fake().repliesSent(), 1);
    if (signOutMeanwhile) {
        // Nothing is to happen: time for it to go wrong.
        QTest::qWait(30);
    } else {
        // The store's flag does not stay set, or "Top Up" would stay disabled
        // on return; it drops in the step that opens the page or shows the
        // message.
        QTRY_VERIFY(!wallet->state().topping);
    }
    QCOMPARE(f.opener->opened.size(), pageOpens ? 1 : 0);
    if (pageOpens)
        QCOMPARE(QUrlQuery(f.opener->opened.front()).queryItemValue("amount"), QStringLiteral("50.00"));
    // Puts "no message" and the message's text into one comparison: nothing shown counts as the
    // empty text that the silent rows expect.
    QCOMPARE(f.messages()->shown() ? f.messages()->text() : QString(), message);
    QVERIFY(payment.isEmpty());
}

// Drives the Wallet tab of a signed-in home screen.
struct WalletShell : ShellFixture
{
    // Replaces the context of ShellFixture with one over the recording opener, so that a top-up in
    // the real tab records the checkout page and starts no browser.
    WalletShell()
    {
        context.reset();
        context.emplace(portal.environment, ShellSettings{}, opener);
        portal.signIn();
    }

    // Returns false as soon as a step fails. True means that the tab's item exists, not that its
    // wallet and cards have arrived; callers wait for the rows or texts they need.
    [[nodiscard]] bool openWalletTab()
    {
        if (!open() || !shell.waitForScreen(QStringLiteral("homeScreen")))
            return false;
        QQuickItem *tab = shell.findItem(QStringLiteral("tab3"));
        if (!tab)
            return false;
        click(shell.view(), tab);
        return QTest::qWaitFor([&] { return shell.findItem(QStringLiteral("walletTab")) != nullptr; });
    }
    [[nodiscard]] QQuickItem *item(const QString &name) const { return shell.findItem(name); }
    // Counts visible items alone. item() may find one that is hidden, so whether something is on
    // the screen is asked here.
    [[nodiscard]] QList<QQuickItem *> shown(const QString &name) const { return visibleItems(shell.screen(), name); }
    [[nodiscard]] bool isShown(const QString &name) const { return !shown(name).isEmpty(); }
    // The item must exist, as its pointer is used without a check; wait for it with isShown() or a
    // row count first.
    [[nodiscard]] QString textOf(const QString &name) const { return item(name)->property("text").toString(); }
    // The named field wraps the actual text input. Clicks for the focus, and the text that is read
    // or cleared, have to go to the inner item.
    [[nodiscard]] QQuickItem *customInput() const
    {
        return item(QStringLiteral("customAmountField"))->property("input").value<QQuickItem *>();
    }
    // Handed out as a plain QObject: the tests read its properties by name, as the tab's QML does.
    [[nodiscard]] QObject *tabController() const
    {
        return item(QStringLiteral("walletTab"))->property("controller").value<QObject *>();
    }

    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
};

void TestWalletScreens::topUpByMouseAndKeyboard()
{
    WalletShell f;
    // Scripted before the tab opens, because opening it starts the loads.
    f.portal.portal.on(kWallet, FakeReply::success(walletReply(100, kTwoTransactions)));
    f.portal.portal.on(kCards, FakeReply::success(R"({"cards": []})"));
    f.portal.portal.on(kTopUp, FakeReply::success(kIntent));
    QVERIFY(f.openWalletTab());
    QTRY_COMPARE(f.shown("transactionTile").size(), 2);
    QCOMPARE(f.textOf("mainBalance"), QStringLiteral("$100.00"));
    QCOMPARE(f.textOf("profitBalance"), QStringLiteral("Profit Balance $7.50"));
    QCOMPARE(f.textOf("autoTopUpDetail"), QStringLiteral("Enabled · Threshold: $50"));
    QCOMPARE(f.textOf("autoTopUpBadge"), QStringLiteral("ON"));
    const QList<QQuickItem *> tiles = f.shown("transactionTile");
    // The accessible name joins description, amount, date and the balance afterwards, so one
    // comparison covers the whole tile as a screen reader gives it.
    QCOMPARE(accessibleName(tiles[0]), QStringLiteral("Website Builder for Acme, $12.50, Mar 3, 2026 · 2:05 PM, $87.50"));
    QCOMPARE(ShellWindow::findItemBelow(tiles[0], "transactionIcon")->property("glyph").toString(),
             QStringLiteral("arrow_upward"));
    QCOMPARE(ShellWindow::findItemBelow(tiles[1], "transactionAmount")->property("text").toString(),
             QStringLiteral("+$100.00"));

    // The 50 chip writes 50 into the field; a typed digit deselects it.
    QQuickItem *chip = f.item("topUpChip50");
    QCOMPARE(accessibleName(chip), QStringLiteral("$50"));
    click(f.shell.view(), chip);
    QQuickItem *input = f.customInput();
    QCOMPARE(input->property("text").toString(), QStringLiteral("50"));
    QVERIFY(chip->property("selected").toBool());
    click(f.shell.view(), input);
    // Moves the cursor behind "50", so the typed 5 makes 505; at the front it would make 550.
    QTest::keyClick(f.shell.view(), Qt::Key_End);
    QTest::keyClick(f.shell.view(), '5');
    QVERIFY(!chip->property("selected").toBool());
    QCOMPARE(f.tabController()->property("currentAmount").toDouble(), 505.0);

    // With the first-top-up flag unknown, 15 keeps "Top Up" disabled.
    QQuickItem *topUp = f.item("topUpButton");
    QCOMPARE(accessibleName(topUp), QStringLiteral("Top Up"));
    // Sets the text directly to empty the field; the digits after it are typed, so they take the
    // same path as a user's input.
    input->setProperty("text", QString());
    typeText(f.shell.view(), "15");
    QVERIFY(!topUp->isEnabled());
    // Enter in the field is a second way to start a top-up and has to respect the same minimum as
    // the disabled button.
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    QTest::qWait(20);
    QVERIFY(f.portal.portal.requestsFor(kTopUp).isEmpty());

    // A click on "Top Up" opens the page and the payment dialog.
    click(f.shell.view(), chip);
    QVERIFY(topUp->isEnabled());
    click(f.shell.view(), topUp);
    QObject *dialog = f.shell.find("paymentDialog");
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Complete Payment"));
    QCOMPARE(f.opener->opened.size(), 1);
    QCOMPARE(QUrlQuery(f.opener->opened.front()).queryItemValue("amount"), QStringLiteral("50.00"));

    // "Refresh Balance" closes it and fetches the wallet again.
    const int loads = f.portal.portal.requestsFor(kWallet).size();
    // A different balance, so that $150.00 on the screen can come only from the new fetch.
    f.portal.portal.on(kWallet, FakeReply::success(walletReply(150, kTwoTransactions)));
    auto *refresh = dialog->findChild<QQuickItem *>("refreshBalanceButton");
    QCOMPARE(accessibleName(refresh), QStringLiteral("Refresh Balance"));
    click(f.shell.view(), refresh);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_COMPARE(f.textOf("mainBalance"), QStringLiteral("$150.00"));
    QCOMPARE(f.portal.portal.requestsFor(kWallet).size(), loads + 1);

    // After that reply said "not the first", 10 is enough; Enter in the field tops up.
    click(f.shell.view(), f.customInput());
    f.customInput()->setProperty("text", QString());
    typeText(f.shell.view(), "9.99");
    QVERIFY(!topUp->isEnabled());
    // Four key presses for the four characters of "9.99"; the field is empty again before "10" is
    // typed.
    QTest::keyClick(f.shell.view(), Qt::Key_Backspace);
    QTest::keyClick(f.shell.view(), Qt::Key_Backspace);
    QTest::keyClick(f.shell.view(), Qt::Key_Backspace);
    QTest::keyClick(f.shell.view(), Qt::Key_Backspace);
    typeText(f.shell.view(), "10");
    QVERIFY(topUp->isEnabled());
    // "10,500" typed is no amount at all, not ten thousand five hundred dollars.
    typeText(f.shell.view(), ",500");
    QVERIFY(!topUp->isEnabled());
    QVERIFY(f.tabController()->property("currentAmount").isNull());
    // Removes the four characters of ",500" and leaves "10", which is valid again.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(f.shell.view(), Qt::Key_Backspace);
    QVERIFY(topUp->isEnabled());
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    QTRY_COMPARE(f.opener->opened.size(), 2);
    QCOMPARE(QUrlQuery(f.opener->opened.back()).queryItemValue("amount"), QStringLiteral("10.00"));
    // Escape closes the dialog without a refresh.
    QTRY_VERIFY(dialog->property("opened").toBool());
    // Taken after the second top-up has opened its dialog, so a fetch caused by closing it would
    // raise the count.
    const int before = f.portal.portal.requestsFor(kWallet).size();
    QTest::keyClick(f.shell.view(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTest::qWait(20);
    QCOMPARE(f.portal.portal.requestsFor(kWallet).size(), before);
}

void TestWalletScreens::walletStates()
{
    WalletShell f;
    f.portal.portal.on(kWallet, FakeReply::failure("Wallet service unavailable"));
    f.portal.portal.on(kCards, FakeReply::success(R"({"cards": []})"));
    QVERIFY(f.openWalletTab());

    // Error: the store's own message and "Retry".
    QTRY_VERIFY(f.isShown("listError"));
    QCOMPARE(f.textOf("listErrorText"), QStringLiteral("Wallet service unavailable"));

    // "Retry" runs the full load: the placeholders, then the list with its
    // header even without transactions.
    f.portal.portal.on(kWallet, FakeReply::success(walletReply(0)).after(50ms));
    click(f.shell.view(), f.item("retryButton"));
    QVERIFY(f.isShown("listPlaceholders"));
    QCOMPARE(f.item("balancePlaceholder")->property("blockHeight").toReal(), 140.0);
    QCOMPARE(f.item("topUpPlaceholder")->property("blockHeight").toReal(), 60.0);
    // Both blocks stand above the placeholder rows.
    QQuickItem *topUpBlock = f.item("topUpPlaceholder");
    // Compares the block's lower edge with the top of the rows in scene coordinates, as the two
    // have different parents to measure from; half a pixel is allowed for rounding.
    QVERIFY(topUpBlock->mapToScene(QPointF(0, topUpBlock->height())).y()
            <= f.item("listPlaceholders")->mapToScene(QPointF(0, 0)).y() + 0.5);
    QCOMPARE(f.item("listPlaceholders")->property("itemCount").toInt(), 6);
    QCOMPARE(f.item("listPlaceholders")->property("itemHeight").toReal(), 64.0);
    QTRY_VERIFY(f.isShown("noTransactions"));
    QCOMPARE(f.textOf("noTransactions"), QStringLiteral("No transactions"));
    QVERIFY(f.isShown("noCards"));
    QCOMPARE(f.textOf("noCards"), QStringLiteral("No saved cards"));
    QVERIFY(f.isShown("topUpButton"));
    // An empty wallet keeps its header with balance, cards and "Top Up", so the list's general
    // empty state must not take its place.
    QVERIFY(!f.isShown("listEmpty"));

    // F5 refreshes without the loading state; the rows come in below the header.
    f.portal.portal.on(kWallet, FakeReply::success(walletReply(100, kTwoTransactions)));
    WalletNotifier *wallet = f.context->stores()->wallet();
    QList<LoadingStatus> seen;
    // Records the status at each change of the store. A refresh that passed through the loading
    // state would leave two entries, and the comparison below allows just one, Loaded.
    const auto watch = connect(wallet, &Notifier::stateChanged, this, [&] { seen.append(wallet->state().status); });
    QTest::keyClick(f.shell.view(), Qt::Key_F5);
    QTRY_COMPARE(f.shown("transactionTile").size(), 2);
    // The handler writes into a local list, so it is taken off before the next refresh adds to it.
    disconnect(watch);
    QCOMPARE(seen, QList<LoadingStatus>{LoadingStatus::Loaded});
    QVERIFY(!f.isShown("noTransactions"));

    // A store failure without a message says "Something went wrong".
    f.portal.portal.on(kWallet, FakeReply::failure(""));
    // A failed refresh replaces the rows already on the screen with the error state; the empty
    // message of the reply is what brings up the general text.
    QTest::keyClick(f.shell.view(), Qt::Key_F5);
    QTRY_VERIFY(f.isShown("listError"));
    QCOMPARE(f.textOf("listErrorText"), QStringLiteral("Something went wrong"));
}

void TestWalletScreens::deleteCardByKeyMenuAndSwipe()
{
    WalletShell f;
    f.portal.portal.on(kWallet, FakeReply::success(walletReply(10)));
    f.portal.portal.on(kCards, FakeReply::success(kTwoCards));
    f.portal.portal.on(kDelete, FakeReply::success(R"({"message": "Card removed"})"));
    f.portal.portal.on(kDefault, FakeReply::success());
    QVERIFY(f.openWalletTab());
    // The scripted list holds two cards throughout this test, also after the delete, so each
    // reload brings back two rows.
    QTRY_COMPARE(f.shown("cardRow").size(), 2);
    // The cards came after the wallet: the header grew, the balance stays in view.
    QVERIFY(f.item("listRows")->property("atYBeginning").toBool());
    QList<QQuickItem *> rows = f.shown("cardRow");
    QCOMPARE(accessibleName(rows[0]), QStringLiteral("VISA •••• 4242, Exp 03/27, Default"));
    QCOMPARE(accessibleName(rows[1]), QStringLiteral("MASTERCARD •••• 4444, Exp 11/30, Set as default"));
    QCOMPARE(ShellWindow::findItemBelow(rows[0], "cardBrand")->property("color").value<QColor>(), QColor("#1A1F71"));
    QVERIFY(ShellWindow::findItemBelow(rows[0], "defaultPill")->isVisible());

    // The default card has no tap action; another card becomes the default.
    click(f.shell.view(), rows[0]);
    // Time for a request sent by mistake to arrive; the portal must see none for the card that
    // already is the default.
    QTest::qWait(30);
    QVERIFY(f.portal.portal.requestsFor(kDefault).isEmpty());
    click(f.shell.view(), rows[1]);
    QTRY_COMPARE(f.portal.portal.requestsFor(kDefault).size(), 1);
    QCOMPARE(f.portal.portal.requestsFor(kDefault).front().field("payment_method_id"), QStringLiteral("pm_2"));
    // The first request came from opening the tab, the second follows the change of the default
    // card.
    QTRY_COMPARE(f.portal.portal.requestsFor(kCards).size(), 2);

    // Delete on the focused row asks first; Escape cancels.
    QObject *dialog = f.shell.find("deleteCardDialog");
    QTRY_COMPARE(f.shown("cardRow").size(), 2);
    // Fetched again because the reload may have rebuilt the rows, and pointers from before it may
    // no longer be valid.
    rows = f.shown("cardRow");
    rows[1]->forceActiveFocus();
    QTest::keyClick(f.shell.view(), Qt::Key_Delete);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Delete Card"));
    QCOMPARE(dialog->property("message").toString(), QStringLiteral("Remove this card ending in 4444?"));
    QTest::keyClick(f.shell.view(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTest::qWait(20);
    QVERIFY(f.portal.portal.requestsFor(kDelete).isEmpty());

    // The context menu's entry asks the same; confirming deletes and reloads.
    click(f.shell.view(), rows[0], Qt::RightButton);
    QQuickItem *menuItem = nullptr;
    // The lookup is part of the polled condition, so it is repeated until the opened menu has its
    // entry; a single lookup right after the click could come too early.
    QTRY_VERIFY((menuItem = rows[0]->findChild<QQuickItem *>("deleteCardItem")) && menuItem->isVisible());
    click(f.shell.view(), menuItem);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("message").toString(), QStringLiteral("Remove this card ending in 4242?"));
    auto *confirm = dialog->findChild<QQuickItem *>("confirmButton");
    QCOMPARE(accessibleName(confirm), QStringLiteral("Delete Card"));
    const int loads = f.portal.portal.requestsFor(kCards).size();
    click(f.shell.view(), confirm);
    QTRY_COMPARE(f.portal.portal.requestsFor(kDelete).size(), 1);
    QCOMPARE(f.portal.portal.requestsFor(kDelete).front().field("payment_method_id"), QStringLiteral("pm_1"));
    QTRY_COMPARE(f.context->messages()->text(), QStringLiteral("Card removed"));
    QCOMPARE(f.context->messages()->kind(), MessageCenter::Kind::Success);
    // Waits for the reload after the delete; the swipe below needs the rows that come with it.
    QTRY_COMPARE(f.portal.portal.requestsFor(kCards).size(), loads + 1);

    // A swipe from right to left asks too; the row springs back.
    QTRY_COMPARE(f.shown("cardRow").size(), 2);
    QQuickItem *row = f.shown("cardRow")[1];
    // The reloaded rows come in with a short animation: a press aimed
    // before it ends misses the row.
    QVERIFY(waitUntilAtRest(row));
    // Starts 20 pixels inside the right edge at half height, in scene coordinates, which is what
    // the mouse events on the window take.
    const QPoint start = row->mapToScene(QPointF(row->width() - 20, row->height() / 2)).toPoint();
    QTest::mousePress(f.shell.view(), Qt::LeftButton, {}, start);
    // Twenty small moves, 5 ms apart, cover about the row's width. The row sees a drag that passes
    // its threshold and carries on, as with a real pointer, and not a single jump.
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(f.shell.view(), start - QPoint(step * int(row->width() / 20), 0), 5);
    QTest::mouseRelease(f.shell.view(), Qt::LeftButton, {}, start - QPoint(int(row->width()), 0));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("message").toString(), QStringLiteral("Remove this card ending in 4444?"));
    // The swipe serves only to ask: the row returns to rest while the dialog is still open,
    // whatever the answer will be.
    QTRY_COMPARE(row->property("swipe").value<QObject *>()->property("position").toReal(), 0.0);
    click(f.shell.view(), dialog->findChild<QQuickItem *>("cancelButton"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // Still the one delete confirmed from the menu; cancelling after the swipe sent nothing.
    QCOMPARE(f.portal.portal.requestsFor(kDelete).size(), 1);
}

// Starts a GUI application, which the window, mouse and keyboard tests need; the variant without a
// GUI would not carry them.
QTEST_MAIN(TestWalletScreens)
#include "test_wallet_screens.moc"
