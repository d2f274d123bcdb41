// "Export CSV…": hostile names and descriptions written and read back with
// a small RFC 4180 reader, the file replaced whole or not at all, and the
// button and Ctrl+E in the real Clients and Wallet tabs, with the save
// dialog's seam supplying the path.

#include "csv_export.h"
#include "csv_file.h"
#include "fixed_save_location.h"
#include "message_center.h"
#include "shell_fixture.h"
#include "wallet_notifier.h"

#include <QAccessible>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Replies in the fake portal are registered under these names, so a name must match the request
// the tab sends or the tab never gets its rows.
const QString kClients = QStringLiteral("halvane_mobile_clients");
const QString kWallet = QStringLiteral("halvane_mobile_wallet");
// The UTF-8 byte order mark. readCsv() insists on it and cuts it off before it looks for fields.
const QByteArray kBom = "\xEF\xBB\xBF";

// An empty problem means the bytes were accepted. After a problem, records holds just the ones
// finished before it, so callers check problem before they look at rows.
struct ReadBack
{
    QList<QStringList> records;
    QString problem;
};

// RFC 4180 read back: records end in CRLF, fields are split by commas, and
// a quoted field may hold commas, CR, LF and doubled quotes. Anything else
// (a bare line feed between records, text after a closing quote) is a problem.
ReadBack readCsv(const QByteArray &bytes)
{
    ReadBack csv;
    // Checked on the raw bytes and removed before decoding, so the mark cannot end up as part of
    // the first header.
    if (!bytes.startsWith(kBom)) {
        csv.problem = QStringLiteral("no byte order mark");
        return csv;
    }
    // From here i counts UTF-16 units, not bytes. An emoji takes two units, but neither can equal
    // a comma, quote, CR or LF, so stepping unit by unit is enough.
    const QString text = QString::fromUtf8(bytes.mid(kBom.size()));
    QStringList record;
    QString field;
    qsizetype i = 0;
    // Each pass first takes in a quoted part if one starts here, then handles one plain character
    // or one delimiter.
    while (i < text.size()) {
        // A quote opens a quoted field only while the field is still empty. In the middle of plain
        // text it falls through to the stray character branch.
        if (text.at(i) == u'"' && field.isEmpty()) {
            // The loop has no end condition: it leaves at the closing quote or returns when the
            // text runs out. Commas, CR and LF are plain text in here.
            for (++i;; ++i) {
                if (i >= text.size()) {
                    csv.problem = QStringLiteral("unclosed quote");
                    return csv;
                }
                if (text.at(i) == u'"') {
                    // Looking one ahead tells a doubled quote from the closing one. This step and
                    // the loop's own together pass both characters, so "The ""Best"" Shop" comes
                    // back as The "Best" Shop.
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        field += u'"';
                        ++i;
                        continue;
                    }
                    // Steps over the closing quote so that the code below sees what follows the
                    // field.
                    ++i;
                    break;
                }
                field += text.at(i);
            }
        }
        // A closing quote can be the last character of the text, and reading one further would be
        // out of range.
        if (i >= text.size())
            break;
        const QChar c = text.at(i);
        if (c == u',') {
            // Handing the field over also empties it for the next one. Empty fields are kept, so
            // a,,b gives three fields.
            record.append(std::exchange(field, {}));
            ++i;
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // CRLF ends the last field as well as the record, which is why both are handed over
            // before the two characters are skipped.
            record.append(std::exchange(field, {}));
            csv.records.append(std::exchange(record, {}));
            i += 2;
        } else if (c == u'\n' || c == u'\r' || c == u'"') {
            // The position counts from after the byte order mark, in decoded characters.
            csv.problem = QStringLiteral("stray character at %1").arg(i);
            return csv;
        } else {
            field += c;
            ++i;
        }
    }
    // A CRLF leaves both field and record empty, so anything still held here belongs to a record
    // that was cut short.
    if (!field.isEmpty() || !record.isEmpty())
        csv.problem = QStringLiteral("the last record has no CRLF");
    return csv;
}

// Times are built in UTC so that the expected texts show the conversion to local time.
QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return {QDate(year, month, day), QTime(hour, minute), Qt::UTC};
}

// The marker text makes a file that cannot be opened differ from an empty one. Passed on to
// readCsv(), it is reported as a missing byte order mark.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QByteArray clientJson(int id, const char *name)
{
    return QStringLiteral(R"({"id": %1, "name": "%2", "email": "c%1@example.com", "active_services_count": %1,)"
                          R"( "created_at": "2026-12-15T15:30:00Z"})")
        .arg(id)
        .arg(QString::fromUtf8(name))
        .toUtf8();
}

// Two transactions, one with a comma and quotes in its description.
const QByteArray kWalletReply
    = "{\"balance\": 87.5, \"profit_balance\": 0, \"transactions\": ["
      "{\"description\": \"Website Builder, \\\"Pro\\\"\", \"amount\": -12.5,"
      " \"type\": \"purchase\", \"balance_after\": 87.5, \"created_at\": \"2026-03-03T19:05:00Z\"},"
      "{\"description\": \"Card top-up\", \"amount\": 100, \"type\": \"topup\","
      " \"balance_after\": 100, \"created_at\": \"2026-12-15T15:30:00Z\"}]}";

// A signed-in window whose save dialog answers with a file in a fresh folder.
struct ExportShell : ShellFixture
{
    // Replies and picker are in place before a test signs in, since the tabs load from them. The
    // members declared below are already built when this body runs.
    ExportShell()
    {
        // Acme comes first here on purpose: the Clients test sorts by name and expects the file in
        // the opposite order.
        portal.portal.on(
            kClients,
            FakeReply::success(R"({"clients": [)" + clientJson(1, "Acme, Inc.") + ',' + clientJson(2, "=cmd") + "]}"));
        portal.portal.on(kWallet, FakeReply::success(kWalletReply));
        context->setSaveLocationPicker(picker);
    }

    // Index 1 waits for the Clients tab and every other index for the Wallet tab, so only those
    // two tabs can be opened this way. False means the sign-in failed or the tab did not appear in
    // time.
    [[nodiscard]] bool openTab(int index)
    {
        if (!openSignedIn())
            return false;
        QQuickItem *tab = shell.findItem(QStringLiteral("tab%1").arg(index));
        click(shell.view(), tab);
        return QTest::qWaitFor([&] { return shell.findItem(index == 1 ? "clientsTab" : "walletTab") != nullptr; });
    }
    // Only builds the path and creates nothing, so a name such as missing/wallet.csv points into a
    // folder that does not exist.
    [[nodiscard]] QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    [[nodiscard]] MessageCenter *messages() { return context->messages(); }

    QTemporaryDir folder;
    // The fixture keeps its own pointer, so a test can change the answer between exports and read
    // which names were offered.
    std::shared_ptr<FixedSaveLocation> picker = std::make_shared<FixedSaveLocation>();
};

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this table with the slot of the same name without _data and runs that slot
    // once per row, so the two must be renamed together.
    void hostileNamesReadBack_data();
    void hostileNamesReadBack();
    void transactionsReadBack();
    void fileIsReplacedWholeOrNotAtAll();
    void clientsTabButtonWritesTheRowsShown();
    void walletTabCtrlEWritesAndReportsFailures();
    void saveDialogOffersTheNameAndHandsBackTheChoice();
};

// The reader undoes quoting, so the two columns differ only where an apostrophe has been put in
// front of the text.
void TestCsvExport::hostileNamesReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("comma") << "Acme, Inc."
                           << "Acme, Inc.";
    QTest::newRow("quotes") << R"(The "Best" Shop)"
                            << R"(The "Best" Shop)";
    QTest::newRow("CRLF inside") << "Line one\r\nLine two"
                                 << "Line one\r\nLine two";
    QTest::newRow("bare LF inside") << "Line one\nLine two"
                                    << "Line one\nLine two";
    // readCsv() rejects a lone CR outside quotes, so this row passes only if a CR alone is enough
    // to get the field quoted.
    QTest::newRow("lone CR inside") << "one\rtwo"
                                    << "one\rtwo";
    // Text a spreadsheet would run as a formula is written as text.
    QTest::newRow("=") << R"(=HYPERLINK("http://evil.test","x"))"
                       << R"('=HYPERLINK("http://evil.test","x"))";
    // A phone number gets the apostrophe too: the leading plus decides, not whether the rest looks
    // like a formula.
    QTest::newRow("+") << "+49 30 1234"
                       << "'+49 30 1234";
    QTest::newRow("-") << "-cmd|' /C calc'!A0"
                       << "'-cmd|' /C calc'!A0";
    QTest::newRow("@") << "@SUM(A1:A9)"
                       << "'@SUM(A1:A9)";
    QTest::newRow("tab") << "\t=1"
                         << "'\t=1";
    // The apostrophe has to go inside the quotes. Written in front of them, it would make the
    // field non-empty and the reader would stop at the opening quote.
    QTest::newRow("prefix, then quoting") << "=1,2"
                                          << "'=1,2";
    // It starts with a minus like -cmd above, but the whole text is a number, so it gets no
    // apostrophe.
    QTest::newRow("a plain negative number stays a number") << "-12.50"
                                                            << "-12.50";
    QTest::newRow("non-ASCII") << "Zoë Ångström 北京 😀"
                               << "Zoë Ångström 北京 😀";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCsvExport::hostileNamesReadBack()
{
    QFETCH(QString, name);
    QFETCH(QString, readBack);

    // Late on the 1st in UTC is still the 31st in New York (the tests' zone).
    const QByteArray document = CsvExport::clientsDocument(
        {Client(1, name, QStringLiteral("a@b.test"), 3, utc(2026, 1, 1, 2, 0)),
         Client(2, QStringLiteral("Next"), QStringLiteral("n@b.test"), 0, utc(2026, 12, 15, 15, 30))});
    const ReadBack csv = readCsv(document);
    QVERIFY2(csv.problem.isEmpty(), qPrintable(csv.problem));
    // The header and two clients. A line break that escaped its quotes would add a record, and the
    // size must be right before records are indexed.
    QCOMPARE(csv.records.size(), 3);
    QCOMPARE(csv.records[0], (QStringList {"Name", "Email", "Active services", "Created"}));
    // 02:00 UTC on 1 January is 21:00 on 31 December in New York, so the local date falls in the
    // year before.
    QCOMPARE(csv.records[1], (QStringList {readBack, "a@b.test", "3", "2025-12-31"}));
    QCOMPARE(csv.records[2], (QStringList {"Next", "n@b.test", "0", "2026-12-15"}));
}

void TestCsvExport::transactionsReadBack()
{
    // The first description needs the apostrophe, the quoting and the doubled quotes all at once,
    // while its negative amount must stay a bare number.
    const QByteArray document = CsvExport::transactionsDocument(
        {Transaction(QStringLiteral("-Refund, \"partial\""), -12.5, TransactionType::Purchase, 87.5,
                     utc(2026, 3, 3, 19, 5)),
         Transaction(QStringLiteral("Card top-up"), 100, TransactionType::Topup, 100, utc(2026, 12, 15, 15, 30))});
    const ReadBack csv = readCsv(document);
    QVERIFY2(csv.problem.isEmpty(), qPrintable(csv.problem));
    // New York is five hours behind UTC on both days, so 19:05 becomes 14:05 and 15:30 becomes
    // 10:30. Amounts are written with two decimals.
    QCOMPARE(csv.records,
             (QList<QStringList> {
                 {"Date", "Type", "Description", "Amount", "Balance after"},
                 {"2026-03-03 14:05", "Purchase", R"('-Refund, "partial")", "-12.50", "87.50"},
                 {"2026-12-15 10:30", "Top-up", "Card top-up", "100.00", "100.00"},
             }));
}

void TestCsvExport::fileIsReplacedWholeOrNotAtAll()
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("clients.csv");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Much longer than the new content, so old bytes left behind by writing over the file in place
    // would show up in the comparison.
    old.write(QByteArray(4096, 'x'));
    old.close();

    // An empty result means success; otherwise the text is the reason for the failure.
    QCOMPARE(Csv::writeAtomically(path, "short\r\n"), QString());
    QCOMPARE(readFile(path), QByteArray("short\r\n"));

    const QString nowhere = QDir(folder.path()).filePath("missing/clients.csv");
    QVERIFY(!Csv::writeAtomically(nowhere, "rows\r\n").isEmpty());
    QVERIFY(!QFile::exists(nowhere));
    // Hidden files are listed too, so a temporary file left by either write would be found.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"clients.csv"});
}

void TestCsvExport::clientsTabButtonWritesTheRowsShown()
{
    ExportShell f;
    f.picker->path = f.path("clients.csv");
    QVERIFY(f.openTab(1));
    // Both rows must be on screen before sorting and exporting, as the export takes the rows
    // shown.
    QTRY_COMPARE(visibleItems(f.shell.screen(), "clientRow").size(), 2);
    // Sorted by name ("=" before letters), unlike the portal's order: the
    // file follows the rows on screen.
    f.context->clientSort()->setKey(ClientSortOrder::Name);

    QQuickItem *button = f.shell.findItem(QStringLiteral("exportCsvButton"));
    QCOMPARE(accessibleName(button), QStringLiteral("Export CSV…"));
    click(f.shell.view(), button);
    QTRY_VERIFY(f.messages()->shown());
    QCOMPARE(f.messages()->kind(), MessageCenter::Kind::Success);
    QCOMPARE(f.messages()->text(), QStringLiteral("Exported 2 clients to %1").arg(f.path("clients.csv")));
    // The dialog was asked exactly once, with the name suggested for clients.
    QCOMPARE(f.picker->offered, QStringList {CsvExport::suggestedName("clients")});

    const ReadBack csv = readCsv(readFile(f.path("clients.csv")));
    QVERIFY2(csv.problem.isEmpty(), qPrintable(csv.problem));
    QCOMPARE(csv.records.size(), 3);
    // The apostrophe exists only in the file; sorting uses the name itself.
    QCOMPARE(csv.records[1].front(), QStringLiteral("'=cmd"));
    QCOMPARE(csv.records[2].front(), QStringLiteral("Acme, Inc."));
}

void TestCsvExport::walletTabCtrlEWritesAndReportsFailures()
{
    ExportShell f;
    f.picker->path = f.path("wallet.csv");
    QVERIFY(f.openTab(3));
    // The store must hold the transactions before the key is pressed, or there would be nothing to
    // count in the message.
    QTRY_COMPARE(f.context->stores()->wallet()->state().transactions.size(), 2);

    QTest::keyClick(f.shell.view(), Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(f.messages()->shown());
    QCOMPARE(f.messages()->kind(), MessageCenter::Kind::Success);
    QCOMPARE(f.messages()->text(), QStringLiteral("Exported 2 transactions to %1").arg(f.path("wallet.csv")));
    const ReadBack csv = readCsv(readFile(f.path("wallet.csv")));
    QVERIFY2(csv.problem.isEmpty(), qPrintable(csv.problem));
    QCOMPARE(csv.records.size(), 3);
    // Column 2 is the description, with the comma and the quotes from the reply intact.
    QCOMPARE(csv.records[1][2], QStringLiteral(R"(Website Builder, "Pro")"));

    // A folder that does not exist: the system's reason, and no file.
    f.messages()->dismiss();
    // The first message was dismissed above, so the next one shown can only come from this export.
    const QString nowhere = f.path("missing/wallet.csv");
    f.picker->path = nowhere;
    QQuickItem *button = f.shell.findItem(QStringLiteral("exportCsvButton"));
    QVERIFY(button && button->property("enabled").toBool());
    QTest::keyClick(f.shell.view(), Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(f.messages()->shown());
    QCOMPARE(f.messages()->kind(), MessageCenter::Kind::Error);
    const QString prefix = QStringLiteral("Could not export to %1: ").arg(nowhere);
    // The reason after the prefix comes from the system and differs between platforms, so the test
    // only asks that there is one.
    QVERIFY2(f.messages()->text().startsWith(prefix) && f.messages()->text().size() > prefix.size(),
             qPrintable(f.messages()->text()));
    QVERIFY(!QFile::exists(nowhere));

    // A cancelled dialog writes and says nothing.
    f.messages()->dismiss();
    // An empty path is how the picker reports a cancelled dialog.
    f.picker->path.clear();
    QTest::keyClick(f.shell.view(), Qt::Key_E, Qt::ControlModifier);
    // Success, failure and cancel make three. Without this count, a key press that never reached
    // the dialog would also pass the checks for silence below.
    QCOMPARE(f.picker->offered.size(), 3);
    QVERIFY(!f.messages()->shown());
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files), QStringList {"wallet.csv"});
}

void TestCsvExport::saveDialogOffersTheNameAndHandsBackTheChoice()
{
    // The program's own picker: the root component's file dialog, made at
    // the first export.
    ShellFixture f;
    QVERIFY(f.open());
    // Proves that the dialog is not made along with the window.
    QVERIFY(!f.shell.view()->rootObject()->findChild<QObject *>(QStringLiteral("saveDialog")));
    QStringList answers;
    // Both asks share this callback, so the list also shows that each ask is answered once.
    const auto record = [&](const QString &path) { answers.append(path); };

    f.context->saveDialog()->chooseSaveLocation(QStringLiteral("clients-2026-05-04.csv"), record);
    QObject *dialog = f.shell.view()->rootObject()->findChild<QObject *>(QStringLiteral("saveDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("selectedFile").toUrl().fileName(), QStringLiteral("clients-2026-05-04.csv"));
    // The user goes to another folder, types a name and saves.
    QTemporaryDir folder;
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));
    // Searched from the window's content item, because the dialog's visual parts are not children
    // of the dialog object.
    QQuickItem *name = ShellWindow::findItemBelow(f.shell.view()->contentItem(), QStringLiteral("fileNameTextField"));
    QVERIFY(name && name->isVisible());
    name->forceActiveFocus();
    // Selecting the offered name first makes the typed one replace it instead of being added to
    // it.
    QTest::keyClick(f.shell.view(), Qt::Key_A, Qt::ControlModifier);
    for (const char key : QByteArray("mine.csv"))
        QTest::keyClick(f.shell.view(), key);
    // The dialog is known here only as a QObject, so accept and reject are called by name.
    QMetaObject::invokeMethod(dialog, "accept");
    const QString chosen = QDir(folder.path()).filePath(QStringLiteral("mine.csv"));
    // The answer is a plain local path, not the file URL the dialog works with.
    QTRY_COMPARE(answers, QStringList {chosen});
    QVERIFY(!dialog->property("visible").toBool());

    // Cancelled: an empty answer; the next ask starts in the folder chosen last.
    f.context->saveDialog()->chooseSaveLocation(QStringLiteral("transactions.csv"), record);
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder.path()));
    QMetaObject::invokeMethod(dialog, "reject");
    // Cancelling still calls back, with an empty path, so whoever asked is not left waiting.
    QTRY_COMPARE(answers, (QStringList{chosen, QString()}));
}

QTEST_MAIN(TestCsvExport)
#include "test_csv_export.moc"
