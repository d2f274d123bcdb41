// The coercions that turn loosely typed portal values into typed fields.

#include "json_coercion.h"
#include "json_fixture.h"
#include "record_error.h"

#include <QTest>

// Pins down how loosely typed JSON values become integers, reals, booleans, dates and text, and
// which input makes a coercion fall back or fail. Qt Test runs each private slot, and a slot with
// a "_data" partner runs once per row of the partner's table. A row mostly carries its input as
// raw JSON text, which the test parses before it calls the coercion. For the numeric, boolean and
// date coercions an empty byte array stands for an absent value, and both absent and JSON null
// reach the function as a null pointer.
class TestJsonCoercion : public QObject
{
    Q_OBJECT

private slots:
    void firstOfSkipsNullAndAbsent();

    void toInt_data();
    void toInt();
    void toDouble_data();
    void toDouble();
    void toBool_data();
    void toBool();

    void parseDate_data();
    void parseDate();
    void parseDateOutOfRangeFails_data();
    void parseDateOutOfRangeFails();

    void textFieldRequiresText();
    void textFormOfEachKind_data();
    void textFormOfEachKind();
    void readJsonRefusesWhatItCannotHold_data();
    void readJsonRefusesWhatItCannotHold();
};

void TestJsonCoercion::firstOfSkipsNullAndAbsent()
{
    const Json object = json(R"({"a": null, "b": 0, "c": 1})");
    // "x" is absent and "a" is null, so "b" is found before "c". Its 0 counts as a value: a test
    // for truth instead of null would wrongly go on to 1.
    QCOMPARE(firstOf(object, {"x", "a", "b", "c"})->get<int>(), 0);
    QVERIFY(firstOf(object, {"x", "a"}) == nullptr);
    // A list has no keys to look up, and the answer is again a null pointer, not an exception.
    QVERIFY(firstOf(json("[1]"), {"a"}) == nullptr);
}

// Each row: a JSON value (or "absent") and the expected integer.
void TestJsonCoercion::toInt_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("absent") << QByteArray() << 0LL;
    QTest::newRow("null") << QByteArray("null") << 0LL;
    QTest::newRow("integer") << QByteArray("-17") << -17LL;
    QTest::newRow("real truncates") << QByteArray("4.9") << 4LL;
    QTest::newRow("negative real truncates toward zero") << QByteArray("-4.9") << -4LL;
    // 1e30 is far above the largest qint64, about 9.22e18, and casting such a real to an integer
    // is undefined in C++, so the limit is expected instead.
    QTest::newRow("huge real saturates") << QByteArray("1e30") << std::numeric_limits<qint64>::max();
    QTest::newRow("boolean") << QByteArray("true") << 0LL;
    QTest::newRow("text") << QByteArray(R"("42")") << 42LL;
    QTest::newRow("text with white space and sign") << QByteArray(R"("  -7 ")") << -7LL;
    QTest::newRow("text with plus") << QByteArray(R"("+7")") << 7LL;
    // The 0x prefix selects base 16: 1 * 16 + 15 = 31. The sign comes before the prefix, as the
    // next row shows.
    QTest::newRow("hexadecimal text") << QByteArray(R"("0x1F")") << 31LL;
    QTest::newRow("negative hexadecimal text") << QByteArray(R"("-0x10")") << -16LL;
    // Text must be an integer as a whole. The number 4.9 truncates to 4, but the text "4.5" gives
    // 0, not 4.
    QTest::newRow("text of a real") << QByteArray(R"("4.5")") << 0LL;
    QTest::newRow("text not a number") << QByteArray(R"("abc")") << 0LL;
    QTest::newRow("empty text") << QByteArray(R"("")") << 0LL;
    // Text out of range gives 0, unlike the real 1e30 above, which saturates.
    QTest::newRow("text beyond range") << QByteArray(R"("99999999999999999999")") << 0LL;
    // The magnitude here is one more than the largest qint64, so code that read the digits as a
    // signed number and negated afterwards would lose this value.
    QTest::newRow("text at the lower limit") << QByteArray(R"("-9223372036854775808")")
                                             << std::numeric_limits<qint64>::min();
    QTest::newRow("double sign") << QByteArray(R"("--1")") << 0LL;
    QTest::newRow("list") << QByteArray("[1]") << 0LL;
    QTest::newRow("object") << QByteArray(R"({"a": 1})") << 0LL;
}

void TestJsonCoercion::toInt()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, expected);
    // Json::parse throws on empty text, so the absent row has to be handled before parsing.
    if (value.isEmpty()) {
        QCOMPARE(::toInt(nullptr), expected);
        return;
    }
    const Json parsed = Json::parse(value.constData());
    // The leading :: is needed because the slot of the same name hides the global function inside
    // the class.
    QCOMPARE(::toInt(parsed.is_null() ? nullptr : &parsed), expected);
}

void TestJsonCoercion::toDouble_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("absent") << QByteArray() << 0.0;
    QTest::newRow("integer") << QByteArray("25") << 25.0;
    QTest::newRow("real") << QByteArray("-12.5") << -12.5;
    QTest::newRow("boolean") << QByteArray("true") << 0.0;
    // White space around the number is ignored, as toInt does with "  -7 ".
    QTest::newRow("text") << QByteArray(R"(" 12.50 ")") << 12.5;
    QTest::newRow("text with exponent") << QByteArray(R"("1e3")") << 1000.0;
    QTest::newRow("text with leading point") << QByteArray(R"("-.5")") << -0.5;
    QTest::newRow("text of an integer") << QByteArray(R"("7")") << 7.0;
    // The whole text counts for nothing once a comma appears: the result is 0, not the 1 that
    // reading up to the comma would give.
    QTest::newRow("text with a comma") << QByteArray(R"("1,5")") << 0.0;
    QTest::newRow("text with a currency sign") << QByteArray(R"("$5")") << 0.0;
    QTest::newRow("infinity is not a number here") << QByteArray(R"("inf")") << 0.0;
    // Hexadecimal text is read by toInt only; the same form is no number here.
    QTest::newRow("hexadecimal text") << QByteArray(R"("0x10")") << 0.0;
    QTest::newRow("list") << QByteArray("[]") << 0.0;
}

void TestJsonCoercion::toDouble()
{
    QFETCH(QByteArray, value);
    QFETCH(double, expected);
    // A default-constructed Json is null, so the absent row takes the null pointer path on the
    // next line without a branch of its own.
    const Json parsed = value.isEmpty() ? Json() : Json::parse(value.constData());
    // QCOMPARE allows doubles a tiny relative difference, but against an expected 0.0 that margin
    // is nil, so the fallback rows need exactly zero.
    QCOMPARE(::toDouble(parsed.is_null() ? nullptr : &parsed), expected);
}

void TestJsonCoercion::toBool_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("strict");
    // Both functions see the same value in each row. The columns differ only for "yes", in either
    // case of its first letter.
    QTest::addColumn<bool>("lenient");
    QTest::newRow("absent") << QByteArray() << false << false;
    QTest::newRow("true") << QByteArray("true") << true << true;
    QTest::newRow("false") << QByteArray("false") << false << false;
    QTest::newRow("number 1") << QByteArray("1") << true << true;
    // Only the integer 1 is true; being nonzero is not enough.
    QTest::newRow("number 2") << QByteArray("2") << false << false;
    QTest::newRow("number 0") << QByteArray("0") << false << false;
    // The JSON parser stores 1.0 as a real, not an integer, so it does not match the integer 1.
    QTest::newRow("real 1.0") << QByteArray("1.0") << false << false;
    QTest::newRow("text 1") << QByteArray(R"("1")") << true << true;
    QTest::newRow("text TRUE") << QByteArray(R"("TRUE")") << true << true;
    QTest::newRow("text yes") << QByteArray(R"("yes")") << false << true;
    QTest::newRow("text Yes") << QByteArray(R"("Yes")") << false << true;
    QTest::newRow("text with spaces") << QByteArray(R"(" true")") << false << false;
    QTest::newRow("text 0") << QByteArray(R"("0")") << false << false;
    QTest::newRow("object") << QByteArray(R"({"a": true})") << false << false;
}

void TestJsonCoercion::toBool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, strict);
    QFETCH(bool, lenient);
    const Json parsed = value.isEmpty() ? Json() : Json::parse(value.constData());
    // v points into parsed, which must stay alive until both calls below are done.
    const Json *v = parsed.is_null() ? nullptr : &parsed;
    QCOMPARE(::toBool(v), strict);
    QCOMPARE(::toBoolLenient(v), lenient);
}

// Dates are instants; a text without a zone is read in local time (the tests
// run in New York, so a mix-up with UTC shows).
void TestJsonCoercion::parseDate_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QDateTime>("expected");

    // Two builders for expected dates: this one takes the fields as UTC, the next one as local
    // time. The time defaults to midnight.
    const auto utc = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    const auto local = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
    };

    QTest::newRow("absent is now") << QByteArray() << testNow();
    QTest::newRow("integer counts seconds") << QByteArray("60") << utc(1970, 1, 1, 0, 1);
    QTest::newRow("negative integer") << QByteArray("-86400") << utc(1969, 12, 31);
    // Only integers count as seconds. 60.0 is a real, so it falls back to the clock's time instead
    // of giving 00:01.
    QTest::newRow("real is now") << QByteArray("60.0") << testNow();
    QTest::newRow("boolean is now") << QByteArray("true") << testNow();
    // In New York, on daylight time in May, this midnight is 04:00 UTC, so reading the text as UTC
    // would be off by four hours.
    QTest::newRow("date only is local midnight") << QByteArray(R"("2024-05-01")") << local(2024, 5, 1);
    QTest::newRow("space separator is local") << QByteArray(R"("2024-05-01 14:30:00")")
                                              << local(2024, 5, 1, 14, 30);
    QTest::newRow("T separator without zone") << QByteArray(R"("2024-05-01T14:30")") << local(2024, 5, 1, 14, 30);
    QTest::newRow("Z is UTC") << QByteArray(R"("2024-05-01T14:30:00Z")") << utc(2024, 5, 1, 14, 30);
    QTest::newRow("fraction") << QByteArray(R"("2024-05-01T14:30:00.123456Z")")
                              << utc(2024, 5, 1, 14, 30, 0, 123);
    QTest::newRow("comma fraction") << QByteArray(R"("2024-05-01 14:30:00,5")") << local(2024, 5, 1, 14, 30, 0, 500);
    // The offset is subtracted to reach UTC: 14:30 minus 2:00 is 12:30. In the next row, 14:30
    // plus 5:30 is 20:00.
    QTest::newRow("offset is UTC") << QByteArray(R"("2024-05-01T14:30:00+02:00")") << utc(2024, 5, 1, 12, 30);
    QTest::newRow("compact offset") << QByteArray(R"("2024-05-01T14:30:00-0530")") << utc(2024, 5, 1, 20, 0);
    QTest::newRow("hour-only offset") << QByteArray(R"("2024-05-01T14:30:00+01")") << utc(2024, 5, 1, 13, 30);
    QTest::newRow("compact date-time") << QByteArray(R"("20240501T143000Z")") << utc(2024, 5, 1, 14, 30);
    QTest::newRow("hour only") << QByteArray(R"("2024-05-01T14Z")") << utc(2024, 5, 1, 14);
    QTest::newRow("not a date") << QByteArray(R"("yesterday")") << testNow();
    QTest::newRow("US date form") << QByteArray(R"("05/01/2024")") << testNow();
    QTest::newRow("empty text") << QByteArray(R"("")") << testNow();
    QTest::newRow("month 13") << QByteArray(R"("2024-13-01")") << testNow();
    // An impossible day falls back to now; it does not roll over into March.
    QTest::newRow("February 30") << QByteArray(R"("2024-02-30")") << testNow();
    // The text must match to its end. A valid date and time with "oo" after the zone is refused as
    // a whole.
    QTest::newRow("trailing text") << QByteArray(R"("2024-05-01T14:30:00Zoo")") << testNow();
    QTest::newRow("zone without time") << QByteArray(R"("2024-05-01Z")") << testNow();
    QTest::newRow("colon without minutes") << QByteArray(R"("2024-05-01T14:")") << testNow();
    QTest::newRow("offset colon without minutes") << QByteArray(R"("2024-05-01T14:30+05:")") << testNow();
    // The twenty digits of this fraction would overflow a signed 64-bit integer if gathered into
    // one number, yet the result must still be 123 ms.
    QTest::newRow("very long fraction") << QByteArray(R"("2024-05-01T14:30:00.12345678901234567890Z")")
                                        << utc(2024, 5, 1, 14, 30, 0, 123);
    QTest::newRow("list") << QByteArray("[2024]") << testNow();
}

void TestJsonCoercion::parseDate()
{
    QFETCH(QByteArray, value);
    QFETCH(QDateTime, expected);
    // The clock is fixed at testNow(), so rows that fall back to the current time can be compared
    // exactly.
    const FixedClock clock(testNow());
    const Json parsed = value.isEmpty() ? Json() : Json::parse(value.constData());
    const QDateTime date = ::parseDate(parsed.is_null() ? nullptr : &parsed, clock);
    // Milliseconds since the epoch compare the instant alone, whether a date is held in UTC or in
    // local time.
    QCOMPARE(date.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
}

void TestJsonCoercion::parseDateOutOfRangeFails_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("fails");
    // 100,000,000 days of 86,400 seconds make 8,640,000,000,000 seconds. The limit itself is still
    // accepted, and it holds on both sides of the epoch.
    QTest::newRow("100,000,000 days is the limit") << QByteArray("8640000000000") << false;
    QTest::newRow("one second beyond") << QByteArray("8640000000001") << true;
    QTest::newRow("before the epoch, beyond") << QByteArray("-8640000000001") << true;
    // Multiplying this by 1000 to get milliseconds would overflow 64 bits, so the range has to be
    // checked on the seconds.
    QTest::newRow("the largest integer") << QByteArray("9223372036854775807") << true;
    QTest::newRow("the smallest integer") << QByteArray("-9223372036854775808") << true;
    // This is 2^64 - 1, which the parser keeps as an unsigned integer. Taken as signed it would
    // turn into -1, a plausible date one second before the epoch.
    QTest::newRow("beyond signed integers") << QByteArray("18446744073709551615") << true;
}

void TestJsonCoercion::parseDateOutOfRangeFails()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, fails);
    const Json parsed = Json::parse(value.constData());
    const FixedClock clock(testNow());
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(RecordRangeError, (void)::parseDate(&parsed, clock));
    } else {
        QCOMPARE(::parseDate(&parsed, clock).toSecsSinceEpoch(), parsed.get<qint64>());
    }
}

void TestJsonCoercion::textFieldRequiresText()
{
    const Json object = json(R"({"name": null, "display_name": 5, "email": "a@b.c"})");
    QCOMPARE(textField(object, {"email"}), QStringLiteral("a@b.c"));
    QCOMPARE(textField(object, {"missing"}, QStringLiteral("dflt")), QStringLiteral("dflt"));
    // "name" is null and skipped, so "display_name" is the value chosen, and its number 5 must
    // raise an error, not turn into text. The exception is caught by hand so that its message can
    // be checked too.
    try {
        (void)textField(object, {"name", "display_name"});
        QFAIL("a number under a text key must fail");
    } catch (const RecordTypeError &error) {
        // The message must name the key that held the wrong type, not the first key asked for.
        QVERIFY2(QByteArray(error.what()).contains("\"display_name\""), error.what());
    }
}

void TestJsonCoercion::textFormOfEachKind_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << QByteArray(R"("Ann")") << QStringLiteral("Ann");
    QTest::newRow("integer") << QByteArray("42") << QStringLiteral("42");
    // The text keeps the kind of the number: 5.0 must not shrink to "5", which is how an integer
    // looks.
    QTest::newRow("real keeps its point") << QByteArray("5.0") << QStringLiteral("5.0");
    QTest::newRow("boolean") << QByteArray("false") << QStringLiteral("false");
    QTest::newRow("list") << QByteArray("[1,2]") << QStringLiteral("[1,2]");
}

void TestJsonCoercion::textFormOfEachKind()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    QCOMPARE(textForm(Json::parse(value.constData())), expected);
}

void TestJsonCoercion::readJsonRefusesWhatItCannotHold_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    // The depth is the number of brackets open at once: lists(2) is "[[]]", and objects(2) is
    // {"a":{"a":1}}.
    const auto lists = [](int depth) { return QByteArray("[").repeated(depth) + QByteArray("]").repeated(depth); };
    const auto objects = [](int depth) {
        return QByteArray(R"({"a":)").repeated(depth) + "1" + QByteArray("}").repeated(depth);
    };
    QTest::newRow("an object") << QByteArray(R"({"a": [1, {"b": null}]})") << true;
    QTest::newRow("lists at the deepest nesting read") << lists(kMaxJsonDepth) << true;
    QTest::newRow("objects at the deepest nesting read") << objects(kMaxJsonDepth) << true;
    // Together with the rows above, this fixes the limit exactly: kMaxJsonDepth levels are read,
    // one more is refused.
    QTest::newRow("lists one level deeper") << lists(kMaxJsonDepth + 1) << false;
    QTest::newRow("objects one level deeper") << objects(kMaxJsonDepth + 1) << false;
    // Nesting this deep could exhaust the stack of code that recurses per level, so the refusal
    // must come as an empty result while the process lives on.
    QTest::newRow("100,000 objects") << objects(100'000) << false;
    QTest::newRow("200,000 lists") << lists(200'000) << false;
    QTest::newRow("deep, then cut off") << QByteArray("[").repeated(300'000) << false;
    QTest::newRow("not JSON") << QByteArray("{nope}") << false;
    QTest::newRow("trailing text") << QByteArray("{} x") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestJsonCoercion::readJsonRefusesWhatItCannotHold()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    const std::optional<Json> value = readJson(text);
    QCOMPARE(value.has_value(), read);
    // Only rows that are read get here, because Json::parse throws on malformed text. Comparing
    // the dumps shows that the value is whole, not merely present.
    if (read)
        QCOMPARE(QByteArray::fromStdString(value->dump()), QByteArray::fromStdString(Json::parse(text.constData()).dump()));
}

// Supplies a main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestJsonCoercion)
#include "test_json_coercion.moc"
