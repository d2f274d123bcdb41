// The Wallet tab against a started portal-sim: a top-up from the tab, paid
// on the portal's checkout page (posted the way the page's form posts it),
// shows in the balance after "Refresh Balance"; saved cards are made the
// default and deleted.

#include "shell_fixture.h"
#include "sim_portal.h"
#include "url_opener.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QUrlQuery>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The browser: keeps the addresses the tab asks it to open.
class RecordingBrowser final : public UrlOpener
{
public:
    [[nodiscard]] bool canOpen(const QUrl &url) const override { return url.scheme() == QLatin1String("http"); }
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

struct WalletSim
{
    WalletSim()
    {
        if (!sim.start())
            return;
        client = sim.makeClient();
        context.emplace(client.environment, ShellSettings {}, browser);
    }
    ~WalletSim()
    {
        shell.close();
        context.reset();
    }

    [[nodiscard]] QList<QQuickItem *> shown(const QString &name) const { return visibleItems(shell.screen(), name); }
    // The visible card row whose name starts with the brand, or null.
    [[nodiscard]] QQuickItem *cardRow(const QString &brand) const
    {
        for (QQuickItem *row : shown(QStringLiteral("cardRow"))) {
            if (row->property("card").toMap().value(QStringLiteral("brand")).toString() == brand)
                return row;
        }
        return nullptr;
    }
    [[nodiscard]] bool isDefault(const QString &brand) const
    {
        QQuickItem *row = cardRow(brand);
        return row && row->property("card").toMap().value(QStringLiteral("isDefault")).toBool();
    }
    [[nodiscard]] bool openWalletTab()
    {
        if (!signIn(client).success || !shell.open() || !shell.waitForScreen(QStringLiteral("homeScreen"), 10'000))
            return false;
        click(shell.view(), shell.findItem(QStringLiteral("tab3")));
        return QTest::qWaitFor([&] { return !shown(QStringLiteral("cardRow")).isEmpty(); }, 10'000);
    }
    [[nodiscard]] QString balanceText() const
    {
        const QList<QQuickItem *> balance = shown(QStringLiteral("mainBalance"));
        return balance.isEmpty() ? QString() : balance.front()->property("text").toString();
    }

    SimPortal sim;
    SimPortal::Client client;
    std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
    std::optional<AppContext> context;
    ShellWindow shell;
};

// Waits for the reply and answers its status and page text.
std::pair<int, QString> finish(QNetworkReply *reply)
{
    // An unfinished reply reads as status 0, which the caller's check reports.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10'000))
        return { 0, QString() };
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString page = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    return { status, page };
}

} // namespace

class TestWalletE2e : public QObject
{
    Q_OBJECT

private slots:
    void topUpThroughTheCheckoutPage();
    void setDefaultAndDeleteCards();
};

void TestWalletE2e::topUpThroughTheCheckoutPage()
{
    WalletSim s;
    QVERIFY2(s.context, qPrintable(s.sim.why()));
    QVERIFY(s.openWalletTab());
    QTRY_VERIFY_WITH_TIMEOUT(!s.balanceText().isEmpty(), 10'000);
    const QString before = s.balanceText();
    const double balance = before.mid(1).toDouble();

    // $25 from the tab: the checkout page is handed to the browser.
    click(s.shell.view(), s.shell.findItem(QStringLiteral("topUpChip25")));
    click(s.shell.view(), s.shell.findItem(QStringLiteral("topUpButton")));
    QObject *dialog = s.shell.find(QStringLiteral("paymentDialog"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 10'000);
    QCOMPARE(s.browser->opened.size(), 1);
    const QUrl checkout = s.browser->opened.front();
    const QUrlQuery query(checkout);
    QCOMPARE(query.queryItemValue(QStringLiteral("amount")), QStringLiteral("25.00"));
    QCOMPARE(query.queryItemValue(QStringLiteral("hv_token")), s.client.stored(QStringLiteral("auth_token")));

    // The browser opens the page (which signs it in) and pays with a new card.
    QNetworkAccessManager browser;
    const auto [pageStatus, page] = finish(browser.get(QNetworkRequest(checkout)));
    QCOMPARE(pageStatus, 200);
    QVERIFY2(page.contains(QStringLiteral("Pay $25.00")), qPrintable(page));
    QUrlQuery form;
    form.addQueryItem(
        QStringLiteral("client_secret"), query.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded));
    form.addQueryItem(QStringLiteral("card"), QStringLiteral("new"));
    form.addQueryItem(QStringLiteral("number"), QStringLiteral("4242424242424242"));
    form.addQueryItem(QStringLiteral("expiry"), QStringLiteral("12/40"));
    form.addQueryItem(QStringLiteral("cvc"), QStringLiteral("123"));
    QNetworkRequest pay(checkout.resolved(QUrl(QStringLiteral("/checkout/pay"))));
    pay.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const auto [payStatus, receipt] = finish(browser.post(pay, form.toString(QUrl::FullyEncoded).toUtf8()));
    QVERIFY2(
        payStatus == 200 && receipt.contains(QStringLiteral("$25.00 was added to your wallet")), qPrintable(receipt));

    // Until "Refresh Balance" the tab shows what it had.
    QCOMPARE(s.balanceText(), before);
    click(s.shell.view(), dialog->findChild<QQuickItem *>(QStringLiteral("refreshBalanceButton")));
    QTRY_COMPARE_WITH_TIMEOUT(s.balanceText(), QStringLiteral("$%1").arg(balance + 25, 0, 'f', 2), 10'000);
    QTRY_VERIFY(!s.shown(QStringLiteral("transactionTile")).isEmpty());
    // The top row: the new one is added above the rows kept, not made first.
    const QList<QQuickItem *> tiles = s.shown(QStringLiteral("transactionTile"));
    QQuickItem *newest = *std::min_element(tiles.cbegin(), tiles.cend(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF(0, 0)).y() < b->mapToScene(QPointF(0, 0)).y();
    });
    QCOMPARE(newest->property("description").toString(), QStringLiteral("Wallet top-up (Visa ending 4242)"));
    QCOMPARE(newest->property("amountText").toString(), QStringLiteral("+$25.00"));
}

void TestWalletE2e::setDefaultAndDeleteCards()
{
    WalletSim s;
    QVERIFY2(s.context, qPrintable(s.sim.why()));
    QVERIFY(s.openWalletTab());
    QTRY_COMPARE(s.shown(QStringLiteral("cardRow")).size(), 3);
    QVERIFY(s.isDefault(QStringLiteral("VISA")));

    // A tap makes the Mastercard the default; the reloaded list says so. The
    // rows may still move while the list above them fills in: click once
    // the row has stopped.
    QVERIFY(waitUntilAtRest(s.cardRow(QStringLiteral("MASTERCARD"))));
    click(s.shell.view(), s.cardRow(QStringLiteral("MASTERCARD")));
    QTRY_VERIFY_WITH_TIMEOUT(s.isDefault(QStringLiteral("MASTERCARD")) && !s.isDefault(QStringLiteral("VISA")), 10'000);

    // Delete on the focused Amex row, confirmed: gone from the portal's list.
    s.cardRow(QStringLiteral("AMEX"))->forceActiveFocus();
    QTest::keyClick(s.shell.view(), Qt::Key_Delete);
    QObject *dialog = s.shell.find(QStringLiteral("deleteCardDialog"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("message").toString(), QStringLiteral("Remove this card ending in 0005?"));
    click(s.shell.view(), dialog->findChild<QQuickItem *>(QStringLiteral("confirmButton")));
    QTRY_COMPARE_WITH_TIMEOUT(s.context->messages()->text(), QStringLiteral("Card removed"), 10'000);
    QTRY_COMPARE_WITH_TIMEOUT(s.shown(QStringLiteral("cardRow")).size(), 2, 10'000);
    QVERIFY(!s.cardRow(QStringLiteral("AMEX")));
    QVERIFY(s.isDefault(QStringLiteral("MASTERCARD")));
}

QTEST_MAIN(TestWalletE2e)
#include "test_wallet_e2e.moc"
