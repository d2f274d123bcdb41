// The Wallet tab's balance over time: which transactions make its points
// and in what order, how the points spread over the chart, and the real
// chart picked by the arrow keys and the pointer.

#include "balance_history.h"
#include "shell_fixture.h"

#include <QSignalSpy>

namespace {

// The first tests feed lists of transactions to balancePoints() and BalanceHistory without a
// window, checking which entries become points, their order, and their positions scaled to the
// range 0 to 1. The last two open the real shell against the fake portal, go to the wallet tab and
// look at the chart item itself. Both halves share the same sample transactions, so the dates and
// amounts shown on screen can be traced back to the computed points. In the shell tests the
// portal's replies have to be set before the sign-in.
const QString kWallet = QStringLiteral("halvane_mobile_wallet");
const QString kCards = QStringLiteral("halvane_mobile_get_cards");

// Keeps the order of the JSON array, which matters because the position in the list decides
// between transactions of equal time.
QList<Transaction> transactionsFrom(const QByteArray &json)
{
    QList<Transaction> list;
    for (const Json &entry : Json::parse(json.toStdString()))
        list.append(Transaction::fromJson(entry));
    return list;
}

// "balance@day" for each point, day being the day of December 2026.
QStringList readings(const QList<BalancePoint> &points)
{
    // The day is taken in UTC, like the timestamps in the samples, so the time zone of the machine
    // cannot shift it. A balance of 25.5 on the 1st reads "25.5@1".
    QStringList out;
    for (const BalancePoint &point : points)
        out.append(QStringLiteral("%1@%2").arg(point.balance).arg(point.at.toUTC().date().day()));
    return out;
}

// The transactions are pasted in as raw JSON and must be a complete array. The main balance of 80
// agrees with the newest entry of kThree.
QByteArray walletReply(const QByteArray &transactions)
{
    return R"({"balance": 80, "profit_balance": 0, "auto_topup": {"enabled": false}, "transactions": )" + transactions
        + "}";
}

// Listed newest first, with balances of 50, 100 and 80 over time. The peak is in the middle, so
// the highest value is neither the first nor the last point, and a mix-up of the two would show.
const QByteArray kThree = R"([
    {"description": "c", "amount": -20, "balance_after": 80, "created_at": "2026-12-15T10:00:00Z"},
    {"description": "b", "amount": 50, "balance_after": 100, "created_at": "2026-12-10T10:00:00Z"},
    {"description": "a", "amount": 50, "balance_after": 50, "created_at": "2026-12-01T10:00:00Z"}])";

} // namespace

// Needs a GUI application because of the shell tests, so it ends in QTEST_MAIN, not the guiless
// variant.
class TestBalanceChart : public QObject
{
    Q_OBJECT

private slots:
    void points_data();
    void points();
    void spread_data();
    void spread();
    void chartOnTheWalletTab();
    void noChartWithFewerThanTwoPoints();
};

void TestBalanceChart::points_data()
{
    QTest::addColumn<QByteArray>("transactions");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("newest first, drawn oldest first") << kThree << QStringList{"50@1", "100@10", "80@15"};
    // A missing, null or unreadable balance drops the transaction instead of counting as 0, which
    // would draw a false dip. A number written as text is accepted, and so is the key
    // running_balance.
    QTest::newRow("without a running balance: left out") << QByteArray(R"([
        {"amount": 5, "balance_after": 30, "created_at": "2026-12-03T10:00:00Z"},
        {"amount": 5, "created_at": "2026-12-02T10:00:00Z"},
        {"amount": 5, "balance_after": null, "created_at": "2026-12-02T09:00:00Z"},
        {"amount": 5, "balance_after": "n/a", "created_at": "2026-12-02T08:00:00Z"},
        {"amount": 5, "running_balance": "25.5", "created_at": "2026-12-01T10:00:00Z"}])")
        << QStringList{"25.5@1", "30@3"};
    // 0 must not be mistaken for a missing balance.
    QTest::newRow("a zero balance is a balance") << QByteArray(R"([
        {"amount": -5, "balance_after": 0, "created_at": "2026-12-02T10:00:00Z"},
        {"amount": 5, "balance_after": 5, "created_at": "2026-12-01T10:00:00Z"}])")
        << QStringList{"5@1", "0@2"};
    // The list is expected newest first, so among equal times the entry further down is drawn
    // first: 1, then 2.
    QTest::newRow("equal times: the later in the list is older") << QByteArray(R"([
        {"amount": 5, "balance_after": 2, "created_at": "2026-12-01T10:00:00Z"},
        {"amount": 5, "balance_after": 1, "created_at": "2026-12-01T10:00:00Z"}])")
        << QStringList{"1@1", "2@1"};
    // This list is already oldest first, so simply reversing it would give the wrong order; the
    // time decides.
    QTest::newRow("out of order: by time") << QByteArray(R"([
        {"amount": 5, "balance_after": 1, "created_at": "2026-12-01T10:00:00Z"},
        {"amount": 5, "balance_after": 3, "created_at": "2026-12-03T10:00:00Z"}])")
        << QStringList{"1@1", "3@3"};
    QTest::newRow("one") << QByteArray(R"([{"amount": 5, "balance_after": 1, "created_at": "2026-12-01T10:00:00Z"}])")
                         << QStringList{"1@1"};
    QTest::newRow("none") << QByteArray("[]") << QStringList{};
}

void TestBalanceChart::points()
{
    QFETCH(QByteArray, transactions);
    QFETCH(QStringList, expected);
    QCOMPARE(readings(balancePoints(transactionsFrom(transactions))), expected);

    // The same transactions go through the object the chart uses. It needs two points to draw a
    // line, so with a single one drawable() is false and points() is empty, although
    // balancePoints() still returns that one.
    BalanceHistory history;
    history.setTransactions(transactionsFrom(transactions));
    QCOMPARE(history.drawable(), expected.size() >= 2);
    QCOMPARE(history.points().size(), history.drawable() ? expected.size() : 0);
}

void TestBalanceChart::spread_data()
{
    QTest::addColumn<QByteArray>("transactions");
    QTest::addColumn<QList<QPointF>>("expected");

    // x is the share of the time range: the 10th lies 9 of 14 days after the 1st. y is the share
    // of the balance range from 50 to 100: 80 gives 30 / 50 = 0.6, and a larger y means a higher
    // balance.
    QTest::newRow("by time and balance") << kThree
                                         << QList<QPointF>{{0, 0}, {9.0 / 14.0, 1}, {1, 0.6}};
    // With equal balances the range is 0 and cannot be divided by, so y is fixed at 0.5.
    QTest::newRow("flat: through the middle") << QByteArray(R"([
        {"amount": 5, "balance_after": 7, "created_at": "2026-12-03T10:00:00Z"},
        {"amount": 5, "balance_after": 7, "created_at": "2026-12-01T10:00:00Z"}])")
        << QList<QPointF>{{0, 0.5}, {1, 0.5}};
    // With equal times it is the time range that is 0, so x goes by position instead: 0, 1/2 and 1
    // for three points. y still follows the balances 1, 2 and 3.
    QTest::newRow("all at one time: spread evenly") << QByteArray(R"([
        {"amount": 5, "balance_after": 3, "created_at": "2026-12-01T10:00:00Z"},
        {"amount": 5, "balance_after": 2, "created_at": "2026-12-01T10:00:00Z"},
        {"amount": 5, "balance_after": 1, "created_at": "2026-12-01T10:00:00Z"}])")
        << QList<QPointF>{{0, 0}, {0.5, 0.5}, {1, 1}};
}

void TestBalanceChart::spread()
{
    QFETCH(QByteArray, transactions);
    QFETCH(QList<QPointF>, expected);
    BalanceHistory history;
    // Must be watching before the first setTransactions(), or that signal would be missed.
    QSignalSpy changed(&history, &BalanceHistory::pointsChanged);
    history.setTransactions(transactionsFrom(transactions));
    QCOMPARE(history.points().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QVariantMap point = history.points().at(i).toMap();
        // QCOMPARE allows a tiny relative difference between doubles, enough for 9/14, but an
        // expected 0 has to be met exactly.
        QCOMPARE(point.value("x").toDouble(), expected.at(i).x());
        QCOMPARE(point.value("y").toDouble(), expected.at(i).y());
    }
    // The same transactions again (a refresh): nothing to redraw.
    history.setTransactions(transactionsFrom(transactions));
    // The count covers both calls: the first one signals, and the second, with equal data, adds
    // nothing.
    QCOMPARE(changed.size(), 1);
}

// Above "Transaction History": the range in words for a screen reader, and a
// point's date and balance picked by the arrow keys or the pointer.
void TestBalanceChart::chartOnTheWalletTab()
{
    ShellFixture f;
    // These replies are tied to an action name instead of being queued, so the order in which the
    // screen asks for wallet and cards does not matter.
    f.portal.portal.on(kWallet, FakeReply::success(walletReply(kThree)));
    f.portal.portal.on(kCards, FakeReply::success(R"({"cards": []})"));
    QVERIFY(f.openSignedIn());
    click(f.shell.view(), f.shell.findItem(QStringLiteral("tab3")));
    QQuickItem *chart = nullptr;
    // The assignment is repeated on each try, since the item may not exist until the tab has
    // opened and the wallet reply has arrived.
    QTRY_VERIFY((chart = f.shell.findItem(QStringLiteral("balanceChart"))) && chart->isVisible());
    QCOMPARE(accessibleName(chart), QStringLiteral("Balance over time"));
    // Qt owns this interface, so it must not be deleted here.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(chart);
    QCOMPARE(face->role(), QAccessible::Chart);
    // The words give the first and the last balance in time, not the lowest and highest: the peak
    // of $100.00 is not mentioned.
    QCOMPARE(face->text(QAccessible::Description),
             QStringLiteral("Main balance from Dec 1, 2026 to Dec 15, 2026: $50.00 at first, $80.00 at last"));

    QQuickItem *value = f.shell.findItem(QStringLiteral("balanceChartValue"));
    // The chart may still be moving into place; keys and pointer are tried once its position is
    // final.
    QVERIFY(waitUntilAtRest(chart));
    chart->forceActiveFocus();
    // With nothing picked yet, the Right key starts at the newest point.
    QTest::keyClick(f.shell.view(), Qt::Key_Right);
    QCOMPARE(value->property("text").toString(), QStringLiteral("Dec 15, 2026: $80.00"));
    QTest::keyClick(f.shell.view(), Qt::Key_Left);
    QCOMPARE(value->property("text").toString(), QStringLiteral("Dec 10, 2026: $100.00"));
    QTest::keyClick(f.shell.view(), Qt::Key_Left);
    // The first of these two presses reaches Dec 1, and the second has nowhere further to go. The
    // selection stays at the oldest point instead of wrapping round.
    QTest::keyClick(f.shell.view(), Qt::Key_Left);
    QCOMPARE(value->property("text").toString(), QStringLiteral("Dec 1, 2026: $50.00"));
    QCOMPARE(accessibleName(value), QStringLiteral("Dec 1, 2026: $50.00"));

    // The pointer near the right end picks the last point.
    const QPointF nearEnd = chart->mapToScene(QPointF(chart->width() - 20, chart->height() / 2));
    // The pick stood at Dec 1 before this move, so the change to Dec 15 can come from the pointer
    // alone. The position is 20 pixels inside the right edge, in scene coordinates because the
    // event goes to the whole view.
    QTest::mouseMove(f.shell.view(), nearEnd.toPoint());
    QTRY_COMPARE(value->property("text").toString(), QStringLiteral("Dec 15, 2026: $80.00"));
}

void TestBalanceChart::noChartWithFewerThanTwoPoints()
{
    ShellFixture f;
    // Two transactions but one point, as the second has no running balance: the chart depends on
    // the points, not on the length of the list.
    f.portal.portal.on(kWallet, FakeReply::success(walletReply(R"([
        {"description": "a", "amount": 50, "balance_after": 50, "created_at": "2026-12-01T10:00:00Z"},
        {"description": "b", "amount": 50, "created_at": "2026-12-02T10:00:00Z"}])")));
    f.portal.portal.on(kCards, FakeReply::success(R"({"cards": []})"));
    QVERIFY(f.openSignedIn());
    click(f.shell.view(), f.shell.findItem(QStringLiteral("tab3")));
    // Waiting for both tiles shows that the wallet reply has been drawn. Without it the check
    // below would pass simply because nothing had loaded yet.
    QTRY_COMPARE(visibleItems(f.shell.screen(), QStringLiteral("transactionTile")).size(), 2);
    QVERIFY(visibleItems(f.shell.screen(), QStringLiteral("balanceChart")).isEmpty());
}

QTEST_MAIN(TestBalanceChart)
#include "test_balance_chart.moc"
