// A long list's elements are read by a reader of our own, not the JSON
// library's: for every text it must give the events the library gives for
// the same elements between '[' and ']', with the same values, and fail
// where the library fails.

#include "json_event_log.h"

#include <QTest>

// Holds two readers of list elements against each other, with the library as the reference. Each
// text goes through both, and the test compares whether they succeed and, for texts that are read,
// the log of events they produced. The table covers the input on which they must agree; a separate
// slot covers the input that the library reads and the list reader refuses.
class TestJsonListReader : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheLibraryDoes_data();
    void readsAsTheLibraryDoes();
    void whereOnlyTheLibraryReads();
};

void TestJsonListReader::readsAsTheLibraryDoes_data()
{
    QTest::addColumn<QByteArray>("elements");
    // States whether the library is expected to read the text, so the table also pins the
    // library's own behaviour.
    QTest::addColumn<bool>("read");

    // Elements stand without their enclosing brackets, which is what makes some rows tricky: "1],
    // [2" becomes "[1], [2]" once enclosed, where each bracket has a partner but text follows the
    // first list's end. The integer rows sit on both sides of the 64-bit limits:
    // 18446744073709551615 still fits an unsigned integer, and one more has to become a real in
    // both readers.
    const struct
    {
        const char *name;
        // A QByteArray built from a literal alone stops at the first zero byte, so the row with
        // one passes its length, 4, explicitly: '1', ',', ' ' and the zero.
        QByteArray elements;
        bool read;
    } cases[] = {
        {"no elements", "", true},
        {"spacing only", " \t\r\n ", true},
        {"nested values",
         R"({"a": [1, {"b": null}, []], "c": true, "d": false, "e": {}}, [[]], "x" , {"": ""})", true},
        {"integers at their limits",
         "0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 9223372036854775808", true},
        {"integers beyond them, as reals",
         "18446744073709551616, -9223372036854775809, 123456789012345678901234567890", true},
        {"reals", "1.5, -0.0, 0.1, 1e5, 1E+5, 2.5e-3, 1.7976931348623157e308, 4e-320, 60.0", true},
        {"a real too large for a double", "1e400", false},
        {"escapes", R"("q\"b\\s\/b\bf\fn\nr\rt\t", "\u00e9\u20AC\ud83d\ude00", "a\u0000b")", true},
        {"UTF-8 of two, three and four bytes", "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF\"", true},
        {"an overlong sequence", "\"\xC0\x80\"", false},
        {"an overlong sequence of three bytes", "\"\xE0\x80\x80\"", false},
        {"a surrogate in UTF-8", "\"\xED\xA0\x80\"", false},
        {"beyond U+10FFFF", "\"\xF4\x90\x80\x80\"", false},
        {"a byte that begins nothing", "\"\xF5\x80\x80\x80\"", false},
        {"a lone continuation byte", "\"\x80\"", false},
        {"a sequence cut short", "\"\xE2\x82\"", false},
        {"a sequence cut short by the end", "\"\xE2\x82", false},
        {"an unknown escape", R"("\x")", false},
        {"a short code point", R"("\u12")", false},
        {"a code point that is not hexadecimal", R"("\u12g4")", false},
        {"a lone high surrogate", R"("\ud800")", false},
        {"a high surrogate before a letter", R"("\ud800\u0041")", false},
        {"a lone low surrogate", R"("\udc00")", false},
        {"a control character in a text", "\"a\x01\"", false},
        {"a tab in a text", "\"a\tb\"", false},
        {"a text that does not end", "\"abc", false},
        {"a byte-order mark", "\xEF\xBB\xBF 1", false},
        {"a comma first", ", 1", false},
        {"a comma last", "1,", false},
        {"two commas", "1,, 2", false},
        {"two values without a comma", "1 2", false},
        {"the list closed inside", "1], [2", false},
        {"a closing bracket alone", "]", false},
        {"a list that does not close", "[1", false},
        {"an object that does not close", R"({"a": 1)", false},
        {"brackets crossed", R"([1}, {"a": 2])", false},
        {"a key without a colon", R"({"a" 1})", false},
        {"a key without a value", R"({"a":})", false},
        {"a key that is a number", "{1: 2}", false},
        {"a comma last in an object", R"({"a": 1,})", false},
        {"a comma last in a list", "[1,]", false},
        {"words cut short", "tru", false},
        {"a word run on", "truex", false},
        {"a word in capitals", "Null", false},
        {"a leading zero", "01", false},
        {"a point without digits after", "1.", false},
        {"a point without digits before", ".5", false},
        {"a minus alone", "-", false},
        {"a plus sign", "+1", false},
        {"an exponent without digits", "1e", false},
        {"an exponent's sign without digits", "1e+", false},
        {"not a number", "NaN", false},
        {"a zero byte", QByteArray("1, \0", 4), false},
        {"a comment", "1 /* c */", false},
    };
    for (const auto &[name, elements, read] : cases)
        QTest::newRow(name) << elements << read;
}

void TestJsonListReader::readsAsTheLibraryDoes()
{
    QFETCH(QByteArray, elements);
    QFETCH(bool, read);
    // The view takes its length from the array, so a zero byte does not cut it short. It points
    // into elements, which outlives both calls.
    const std::string_view text(elements.constData(), static_cast<std::size_t>(elements.size()));
    const json_event_log::Reading library = json_event_log::byLibrary(text);
    // The library is checked against the table first, so a wrong expectation in a row shows up
    // here and not as a difference between the readers.
    QCOMPARE(library.read, read);
    const json_event_log::Reading ours = json_event_log::byListReader(text);
    QCOMPARE(ours.read, library.read);
    // After a failure the logs may hold the events up to the point where each reader gave up;
    // these are not compared.
    if (read)
        QCOMPARE(QString::fromStdString(ours.log), QString::fromStdString(library.log));
}

// Where ours fails and the library reads, its caller reads the whole reply
// with the library: a number too small for a double, which the library takes
// for zero, and a zero byte after the list's end, which the library takes for
// the end of the text.
void TestJsonListReader::whereOnlyTheLibraryReads()
{
    // Both numbers lie below the smallest positive double, about 4.9e-324. The table's 4e-320 is
    // still representable, with reduced precision, so there both readers agree. The second text
    // puts the number inside a nested list, after an ordinary real.
    for (const std::string_view elements : {"1e-400", "[0.5, -2e-999]"}) {
        const json_event_log::Reading library = json_event_log::byLibrary(elements);
        QVERIFY(library.read);
        // The log's source must flag the underflow, which tells this case apart from a plain zero
        // in the text.
        QVERIFY(library.underflow);
        QVERIFY(!json_event_log::byListReader(elements).read);
    }
    // The length of 6 is given because the view would otherwise end at the zero byte and lose "
    // x". Here the zero comes after a "]" that closes the list; in the table's "1, \0" it comes
    // while the list is still open, and there the library fails as well.
    const std::string_view closedEarly("1] \0 x", 6);
    QVERIFY(json_event_log::byLibrary(closedEarly).read);
    QVERIFY(!json_event_log::byListReader(closedEarly).read);
}

// Runs the slots under a QCoreApplication, without a display.
QTEST_GUILESS_MAIN(TestJsonListReader)
#include "test_json_list_reader.moc"
