// Date and money texts as the screens show them.

#include "date_format.h"

#include <QTest>
#include <QThreadPool>

class TestDateFormat : public QObject
{
    Q_OBJECT

private slots:
    void loadingAheadWhileDatesAreShown();
    void patterns();
    void instantsShowInLocalTime();
    void money_data();
    void money();
};

// First, while nothing in the process has formatted a date: the worker that
// loads the date data ahead and the screens formatting meanwhile read the same
// data at once, and every text comes out as it would without it.
void TestDateFormat::loadingAheadWhileDatesAreShown()
{
    DateFormat::loadAhead();
    DateFormat::loadAhead();
    const QDateTime when(QDate(2025, 3, 3), QTime(14, 5), Qt::LocalTime);
    for (int i = 0; i < 50; ++i) {
        QCOMPARE(DateFormat::date(when), QStringLiteral("Mar 3, 2025"));
        QCOMPARE(DateFormat::dayAndTime(when), QStringLiteral("Mar 3, 2:05 PM"));
    }
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
}

void TestDateFormat::patterns()
{
    const QDateTime when(QDate(2025, 3, 3), QTime(14, 5), Qt::LocalTime);
    QCOMPARE(DateFormat::date(when), QStringLiteral("Mar 3, 2025"));
    QCOMPARE(DateFormat::dayAndTime(when), QStringLiteral("Mar 3, 2:05 PM"));
    QCOMPARE(DateFormat::longDate(when), QStringLiteral("Monday, March 3, 2025"));
    QCOMPARE(DateFormat::monthDay(when), QStringLiteral("Mar 3"));
    QCOMPARE(DateFormat::dateAndTime(when), QStringLiteral("Mar 3, 2025 \u00B7 2:05 PM"));

    const QDateTime midnight(QDate(2024, 12, 31), QTime(0, 0), Qt::LocalTime);
    QCOMPARE(DateFormat::dayAndTime(midnight), QStringLiteral("Dec 31, 12:00 AM"));
    QCOMPARE(DateFormat::date(QDateTime()), QString());
}

void TestDateFormat::instantsShowInLocalTime()
{
    // The tests run in America/New_York: 14:30 UTC in May is 10:30 local.
    const QDateTime utc(QDate(2024, 5, 1), QTime(14, 30), Qt::UTC);
    QCOMPARE(DateFormat::dayAndTime(utc), QStringLiteral("May 1, 10:30 AM"));
}

void TestDateFormat::money_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 25.0 << "$25.00";
    QTest::newRow("one decimal") << 12.5 << "$12.50";
    QTest::newRow("rounds") << 7.005 << "$7.00"; // 7.005 is 7.00499... in binary
    QTest::newRow("no grouping") << 1234.5 << "$1234.50";
    QTest::newRow("negative keeps its sign") << -3.0 << "$-3.00";
    QTest::newRow("negative zero") << -0.0 << "$0.00";
    QTest::newRow("rounds to negative zero") << -0.001 << "$0.00";
}

void TestDateFormat::money()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(DateFormat::money(amount), text);
}

QTEST_GUILESS_MAIN(TestDateFormat)
#include "test_date_format.moc"
