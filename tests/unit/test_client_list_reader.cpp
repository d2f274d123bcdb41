// The client list read while its text is read, against the same reply read
// as a document and then its list, as every other list is read: the same
// clients, the same failure, the same error, for sound, odd and malformed
// replies, read whole and in two halves.

#include "client_list_outcome.h"
#include "client_list_split.h"
#include "json_fixture.h"

#include <QTest>

#include <cstdint>

namespace {

// Puts the given text, unparsed, between the brackets of the list in a successful reply. The
// caller supplies the commas between elements and may get them wrong on purpose; an empty text
// gives an empty list. Elements stand at the fourth level of nesting, below root, data and list,
// which the depth rows count on.
QByteArray withClients(const QByteArray &clients)
{
    return R"({"success": true, "data": {"clients": [)" + clients + "]}}";
}

// Three clients with every field, and texts that hold what the quick pass
// over the text must not take for structure.
const QByteArray kSoundClients
    = R"({"id": 1, "name": "Ann, [the] {first}", "email": "ann@example.com", "active_services_count": 2,)"
      // Not raw: moc misreads a backslash before a quote inside a raw string.
      " \"created_at\": \"2024-05-01 14:30:00\", \"company\": \"A \\\"quoted\\\" one \\\\\", \"phone\": \"+1 555\"},"
      "{\"id\": 2, \"name\": \"Bob \\\\\\\\\", \"email\": \"bob@example.com\", \"active_services_count\": 0,"
      R"( "created_at": 1714573800, "tags": [{"a": [1, 2]}, "]"]},)"
      R"({"id": 3, "name": "C\u00e9line", "email": "c@example.com", "active_services_count": "5"})";

// Builds lists inside one another with nothing in the innermost: a depth of 2 gives [[]], and a
// depth of 0 gives no text.
QByteArray nestedLists(int depth)
{
    return QByteArray("[").repeated(depth) + QByteArray("]").repeated(depth);
}

} // namespace

// The expected outcomes come from the document's path at run time, so comparing the two paths
// cannot show a mistake they share. The prefixes written out in the table are there for that.
class TestClientListReader : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheDocumentDoes_data();
    void readsAsTheDocumentDoes();
    void everyCutOffReadsAsTheDocumentDoes();
    void theRestOfTheReplyIsTheDocument();
    void theSplitCountsTheElements();

private:
    // Both paths read with the same fixed clock, so a result that depends on the present time
    // cannot differ between two calls.
    const FixedClock m_clock{testNow()};
};

// Fills the table that Qt runs readsAsTheDocumentDoes over, row by row. The outcome is a prefix,
// long enough to pin what the row is about; the full text is compared between the paths. The last
// column can be true beside an error: readClientListInParts then gave a value for the reply
// instead of declining it.
void TestClientListReader::readsAsTheDocumentDoes_data()
{
    QTest::addColumn<QByteArray>("body");
    // How the document's outcome begins.
    QTest::addColumn<QString>("outcome");
    // Whether the reply reads in two halves.
    QTest::addColumn<bool>("inParts");

    QTest::newRow("sound clients") << withClients(kSoundClients) << "3 clients: 1|Ann, [the] {first}|" << true;
    QByteArray fifty;
    // The comma goes before each element but the first, so the text has no comma at either end,
    // which would make the list malformed: i = 2 appends ,{"id": 2, "name": "N2"}.
    for (int i = 1; i <= 50; ++i)
        fifty += (i > 1 ? "," : "") + QByteArray(R"({"id": )") + QByteArray::number(i) + R"(, "name": "N)"
                 + QByteArray::number(i) + R"("})";
    QTest::newRow("fifty clients") << withClients(fifty) << "50 clients: 1|N1|" << true;
    // The prefix reads id, name, email, services: the first client has neither name nor email, and
    // its real 60.0 comes out as 60. The later clients take fractions, exponents and numbers at or
    // past the ends of a signed 64-bit integer, where both paths must convert alike.
    QTest::newRow("integers, reals and texts as numbers")
        << withClients(R"({"id": 60, "active_services_count": 60.0}, {"id": 60.9, "active_services_count": "60"},)"
                       R"({"id": "60.0", "active_services_count": -7}, {"id": 18446744073709551615},)"
                       R"({"id": -9223372036854775808, "active_services_count": 1e300}, {"id": 1E2, "services_count": -0})")
        << "6 clients: 60|||60|" << true;
    // A null under the first key must let the alternate key through: id is null, so client_id "9"
    // is taken, and name is null, so display_name "Dee" is.
    QTest::newRow("alternate keys, nulls as absent")
        << withClients(R"({"id": null, "client_id": "9", "name": null, "display_name": "Dee", "user_email": "d@x",)"
                       R"( "services_count": "3", "registered": 60}, {"user_id": 4, "client_name": "Eve"})")
        << "2 clients: 9|Dee|d@x|3|" << true;
    // The first client has no id, which shows as 0, and its second name replaces the first, hence
    // 0|b|. The others mix repeats with null, where taking the first non-null value would differ
    // from taking the last one.
    QTest::newRow("repeated keys in a client: the last one counts")
        << withClients(R"({"name": "a", "name": "b"}, {"name": "a", "name": null, "display_name": "c"},)"
                       R"({"id": 1, "id": null, "client_id": 5, "id": 6})")
        << "3 clients: 0|b|" << true;
    // An empty object still counts as a client, so the five elements give five clients.
    QTest::newRow("keys in varying orders, some missing")
        << withClients(R"({"id": 1, "name": "A"}, {"name": "B", "id": 2}, {"email": "c@x"}, {}, {"id": 5, "name": "E"})")
        << "5 clients: 1|A|" << true;
    // The prefix holds just the count: no value here fails the reply, not even a text that is no
    // date, an object or a list. The next row has a date that does.
    QTest::newRow("dates of every kind")
        << withClients(R"({"created_at": "2024-05-01T14:30:00Z"}, {"created_at": "2024-05-01T14:30:00+02:00"},)"
                       R"({"created_at": -86400}, {"created_at": 1.5e9}, {"created_at": "garbage"},)"
                       R"({"created_at": {}}, {"created_at": []}, {"created_at": null, "date_created": "2024-01-02"})")
        << "8 clients: " << true;
    // One bad date fails the whole reply, though the clients before and after it are sound.
    QTest::newRow("a date beyond the representable range")
        << withClients(R"({"id": 1}, {"id": 2, "created_at": 9000000000000000}, {"id": 3})")
        << "RecordRangeError: Date value out of range: 9000000000000000" << true;
    // The name and id inside "extra" belong to the nested object. Taken for the client's own, the
    // name 5 would raise the error of the next row.
    QTest::newRow("nested values in a client's fields")
        << withClients(R"({"id": [1], "name": "A", "created_at": {"a": 1}}, {"id": {"x": [1, {"y": 2}]}, "email": "e",)"
                       R"( "extra": {"name": 5, "id": 3}})")
        << "2 clients: 0|A|" << true;
    // Two clients have a name of the wrong kind. The error tells of a number, not an object, so
    // the first one in the list's order is reported, also when the halves are read apart.
    QTest::newRow("a name that is a number")
        << withClients(R"({"id": 1, "name": "A"}, {"id": 2, "name": 5}, {"id": 3, "name": {}})")
        << R"(RecordTypeError: Expected text for "name", got number)" << true;
    // A sound alternate does not excuse the first key: "email" is present and not null, so its
    // list is an error even beside "user_email".
    QTest::newRow("an email that is a list")
        << withClients(R"({"id": 1}, {"id": 2}, {"id": 3, "user_email": "u", "email": []})")
        << R"(RecordTypeError: Expected text for "email", got array)" << true;
    QTest::newRow("a nested name in the second half")
        << withClients(R"({"id": 1}, {"id": 2, "name": {"first": "F"}})")
        << R"(RecordTypeError: Expected text for "name", got object)" << true;
    QTest::newRow("an element that is a number")
        << withClients(R"({"id": 1}, 7, {"id": 2})") << "RecordTypeError: Expected an object for a client, got number"
        << true;
    QTest::newRow("an element that is null")
        << withClients(R"(null, {"id": 2})") << "RecordTypeError: Expected an object for a client, got null" << true;
    QTest::newRow("an element that is a list")
        << withClients(R"({"id": 1}, [{"id": 2}])") << "RecordTypeError: Expected an object for a client, got array"
        << true;
    QTest::newRow("an element that is a text")
        << withClients(R"({"id": 1}, "x")") << "RecordTypeError: Expected an object for a client, got string" << true;
    // The halves' reader leaves a number too small for a double to the
    // whole reply's reader, which takes it for zero.
    QTest::newRow("a number too small for a double")
        << withClients(R"({"id": 1}, {"id": 2, "active_services_count": 1e-400})") << "2 clients: 1|" << false;
    // The name 5 comes first in the text, yet the format error wins: a bad record is reported only
    // for a reply that is valid JSON to its end.
    QTest::newRow("a bad client, then text that is not JSON")
        << QByteArray(R"({"success": true, "data": {"clients": [{"name": 5}, {"id": 2}, {"id": )")
        << "ReplyFormatError: The portal's reply is not valid JSON." << false;
    QTest::newRow("an empty list") << withClients("") << "0 clients" << false;
    // With fewer than two elements there is no comma between elements to split at, so the reply is
    // read whole.
    QTest::newRow("a list of one") << withClients(R"({"id": 1, "name": "A"})") << "1 clients: 1|A|" << false;
    // The escapes spell "name" and "id". Keys inside a client may be escaped and the reply still
    // reads in halves, unlike the key of the list itself in the next rows.
    QTest::newRow("escaped keys in a client")
        << withClients(R"({"na\u006de": "Esc", "id": 1}, {"\u0069d": 2})") << "2 clients: 1|Esc|" << true;
    QTest::newRow("the list under an escaped key")
        << QByteArray(R"({"success": true, "data": {"cl\u0069ents": [{"id": 1}, {"id": 2}]}})") << "2 clients: 1|"
        << false;
    // Once decoded, the second key is "clients" again and replaces the first list, so ids 3 and 4
    // count. Halves made from the first list would give the wrong clients, so the reply must be
    // declined.
    QTest::newRow("a second list under an escaped key")
        << QByteArray(R"({"success": true, "data": {"clients": [{"id": 1}, {"id": 2}], )"
                      R"("cl\u0069ents": [{"id": 3}, {"id": 4}]}})")
        << "2 clients: 3|" << false;
    QTest::newRow("a list, then an empty one under an escaped key")
        << QByteArray(R"({"success": true, "data": {"clients": [{"id": 1}, {"id": 2}], "cl\u0069ents": []}})")
        << "0 clients" << false;
    QTest::newRow("a list that begins with a comma")
        << withClients(R"(, {"id": 1})") << "ReplyFormatError" << false;
    QTest::newRow("a list that ends with a comma")
        << withClients(R"({"id": 1},)") << "ReplyFormatError" << false;
    QTest::newRow("a repeated list: the last one counts")
        << QByteArray(R"({"success": true, "data": {"clients": [{"id": 1}, {"id": 2}], "clients": [{"id": 3}, {"id": 4}]}})")
        << "2 clients: 3|" << false;
    // The null replaces the list, so the two clients read before it must be dropped. Unlike a
    // second list, this does not stop the reply from being read in halves.
    QTest::newRow("a list, then null under the same key")
        << QByteArray(R"({"success": true, "data": {"clients": [{"id": 1}, {"id": 2}], "clients": null}})")
        << R"(RecordTypeError: The portal's reply has no "clients" list.)" << true;
    // The second data replaces the first as a whole and is not merged with it, so the list is
    // gone.
    QTest::newRow("a list in data, then data without one")
        << QByteArray(R"({"success": true, "data": {"clients": [{"id": 1}, {"id": 2}]}, "data": {"x": 1}})")
        << R"(RecordTypeError: The portal's reply has no "clients" list.)" << true;
    // The 5 under the first "clients" raises no error, since the second data takes its place.
    QTest::newRow("data repeated, its list in the second")
        << QByteArray(R"({"data": {"clients": 5}, "success": true, "data": {"clients": [{"id": 1}, {"id": 2}]}})")
        << "2 clients: 1|" << true;
    QTest::newRow("clients deeper than the data")
        << QByteArray(R"({"success": true, "data": {"more": {"clients": [{"id": 1}, {"id": 2}]}}})")
        << R"(RecordTypeError: The portal's reply has no "clients" list.)" << false;
    QTest::newRow("clients beside the data")
        << QByteArray(R"({"clients": [{"id": 1}, {"id": 2}], "success": true, "data": {}})")
        << R"(RecordTypeError: The portal's reply has no "clients" list.)" << false;
    QTest::newRow("clients that are an object")
        << QByteArray(R"({"success": true, "data": {"clients": {"a": [{"id": 1}, {"id": 2}]}}})")
        << R"(RecordTypeError: Expected a list for "clients", got object)" << false;
    // The reply's failure outranks its content: the element 5 would be a record error in a
    // successful reply, but here the portal's message is the outcome.
    QTest::newRow("a failure that holds a list")
        << QByteArray(R"({"success": false, "data": {"message": "Session expired", "clients": [{"id": 1}, 5]}})")
        << "failed: Session expired (ends session)" << true;
    QTest::newRow("success with data that is a list")
        << QByteArray(R"({"success": true, "data": [{"clients": [{"id": 1}, {"id": 2}]}]})")
        << "RecordTypeError: The portal's data is not an object, it is array." << false;
    QTest::newRow("a reply that is a list") << QByteArray(R"([{"data": {"clients": [{"id": 1}, {"id": 2}]}}])")
                                            << "RecordTypeError: The portal's reply is not an object" << false;
    QTest::newRow("not JSON") << QByteArray("<html>") << "ReplyFormatError" << false;
    QTest::newRow("empty body") << QByteArray() << "ReplyFormatError" << false;
    // The byte 0xff does not occur in UTF-8. The literal is not raw because a raw string would
    // keep the escape as four characters.
    QTest::newRow("a name that is not UTF-8")
        << withClients("{\"id\": 1}, {\"name\": \"\xff\"}") << "ReplyFormatError" << false;
    QTest::newRow("text after the reply") << withClients(R"({"id": 1}, {"id": 2})") + " {}" << "ReplyFormatError"
                                          << false;
    QTest::newRow("a list that does not close")
        << QByteArray(R"({"success": true, "data": {"clients": [{"id": 1}, {"id": 2}}})") << "ReplyFormatError"
        << false;
    // Root, data, list and client make four levels.
    QTest::newRow("nesting at the deepest that reads, in the second half")
        << withClients(R"({"id": 1}, {"id": 2, "tags": )" + nestedLists(kMaxJsonDepth - 4) + "}") << "2 clients: 1|"
        << true;
    // Four levels and kMaxJsonDepth - 3 lists make kMaxJsonDepth + 1, one too many. The limit
    // counts from the root, so a half read by itself must add the levels that enclose it.
    QTest::newRow("nesting one level deeper, in the second half")
        << withClients(R"({"id": 1}, {"id": 2, "tags": )" + nestedLists(kMaxJsonDepth - 3) + "}")
        << "ReplyFormatError" << false;
    QTest::newRow("nesting one level deeper, in the first half")
        << withClients(R"({"tags": )" + nestedLists(kMaxJsonDepth - 3) + R"(}, {"id": 1}, {"id": 2})")
        << "ReplyFormatError" << false;
    // The mark is skipped, and blanks, tabs and line breaks may stand around keys, colons and
    // commas without hiding the list from the split.
    QTest::newRow("a byte-order mark and loose spacing")
        << QByteArray("\xEF\xBB\xBF \n{ \"success\" :true ,\"data\"\t: { \"clients\" : [ {\"id\" : 1} ,\n {\"id\":2} ] } }")
        << "2 clients: 1|" << true;
}

void TestClientListReader::readsAsTheDocumentDoes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    QFETCH(bool, inParts);
    const QString expected = client_list_outcome::fromDocument(body, m_clock);
    // Checked before the comparisons, so that a row whose document outcome is not the intended one
    // fails here with the full text.
    QVERIFY2(expected.startsWith(outcome), qPrintable(expected));
    // No body reaches SIZE_MAX bytes, so this reads the reply whole.
    QCOMPARE(client_list_outcome::fromReader(body, m_clock, SIZE_MAX), expected);
    // Any length is long enough: halves wherever the reply can be split.
    QCOMPARE(client_list_outcome::fromReader(body, m_clock, 0), expected);
    // Asks the halves' reader directly. The comparison above would pass as well if each reply fell
    // back to being read whole.
    QCOMPARE(readClientListInParts(std::string_view(body.constData(), body.size()), m_clock).has_value(), inParts);
}

void TestClientListReader::everyCutOffReadsAsTheDocumentDoes()
{
    const QByteArray body = withClients(kSoundClients);
    // Stops one byte short of the full body, the one length that is sound. The cuts fall inside
    // keys, texts, escapes and numbers as well as between elements.
    for (qsizetype length = 0; length < body.size(); ++length) {
        const QByteArray cut = body.left(length);
        const QString expected = client_list_outcome::fromDocument(cut, m_clock);
        // The brace that closes the root is the body's last byte, so each cut leaves the reply
        // open and must be a format error, whatever sound clients came before the cut.
        QVERIFY2(expected.startsWith(QStringLiteral("ReplyFormatError")), qPrintable(expected));
        QCOMPARE(client_list_outcome::fromReader(cut, m_clock, SIZE_MAX), expected);
        QCOMPARE(client_list_outcome::fromReader(cut, m_clock, 0), expected);
    }
}

// Outside the list nothing changes: the portal's own fields keep their
// kinds, integers and reals apart.
void TestClientListReader::theRestOfTheReplyIsTheDocument()
{
    // Holds decoys for the search: "clients" and "data" keys inside "meta", and a list of tickets
    // beside the real one. They must stay in the reply as they are.
    const QByteArray body = R"({"success": true, "total": 60, "data": {"page": 60.0, "clients": [{"id": 1}, {"id": 2}],)"
                            R"( "tickets": [{"id": 3}], "meta": {"clients": [1, 2], "data": {"clients": [3]}}}})";
    Json expected = *readJson(body);
    // The reader moves the clients into its own list and leaves an empty array in their place, so
    // the expected document is emptied the same way.
    expected["data"]["clients"] = Json::array();
    // The same checks run for a reply read whole and for one read in halves.
    for (const std::size_t inPartsFrom : {SIZE_MAX, std::size_t{0}}) {
        const auto read = readClientListReply(std::string_view(body.constData(), body.size()), m_clock, inPartsFrom);
        QVERIFY(read);
        // Compares the written texts, where the integer 60 and the real 60.0 look different.
        QCOMPARE(QString::fromStdString(read->reply.dump()), QString::fromStdString(expected.dump()));
        QVERIFY(read->reply["total"].is_number_unsigned());
        QVERIFY(read->reply["data"]["page"].is_number_float());
        QCOMPARE(read->list.clients.size(), 2);
    }
}

// The halves make room for the list from the quick pass's count: commas in
// texts and inside elements are no elements of the list.
void TestClientListReader::theSplitCountsTheElements()
{
    // The second list has commas in a name, between fields and inside "tags"; the third has
    // elements with nothing in them, so its six commas are the whole evidence for seven elements.
    const struct
    {
        QByteArray clients;
        std::size_t elements;
    } lists[] = {{R"({"id": 1}, {"id": 2})", 2}, {kSoundClients, 3}, {R"({}, {}, {}, {}, {}, {}, {})", 7}};
    for (const auto &[clients, elements] : lists) {
        const QByteArray body = withClients(clients);
        const auto split = findListSplit(std::string_view(body.constData(), body.size()));
        QVERIFY(split);
        QCOMPARE(split->elements, elements);
        // Takes the text from the list's opening bracket up to, but without, the comma of the
        // split, and closes it. For two clients that gives [{"id": 1}], one element. A comma found
        // inside a text or an element would leave something that does not parse.
        const auto before = readJson(body.mid(qsizetype(split->open), qsizetype(split->comma - split->open)) + "]");
        QVERIFY(before);
        QCOMPARE(before->size(), split->elementsBefore);
    }
}

// Nothing here needs a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestClientListReader)
#include "test_client_list_reader.moc"
