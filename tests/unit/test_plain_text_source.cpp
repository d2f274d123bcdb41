// Every text item in the program's QML shows plain text: a bare Text, Label,
// TextEdit or TextArea guesses its format and renders markup (an <img> in a
// client's name fetches its address), so each one is the shared AppText or
// sets a plain format itself. A dialog with a title draws it in the style's
// own Label unless it brings a header of its own. The check reads the .qml
// sources; its own reading is tried first on small pieces.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The source with comments and string literals blanked out, line breaks
// kept, so neither a comment nor a text can look like an item.
QString withoutCommentsAndStrings(const QString &source)
{
    // The copy keeps the length of the source, since characters are replaced and never removed.
    // Offsets found in the result therefore give the right line when passed to lineOf.
    QString out = source;
    enum class In { Code, LineComment, BlockComment, String };
    In in = In::Code;
    QChar quote;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (in) {
        case In::Code:
            if (c == u'/' && next == u'/') {
                in = In::LineComment;
                // One slash is blanked here; the second goes on the next pass, as the first
                // character of the comment's body.
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                in = In::BlockComment;
                out[i] = u' ';
            } else if (c == u'"' || c == u'\'' || c == u'`') {
                in = In::String;
                // The opening mark is remembered because a text may hold the other marks: the
                // apostrophe in "it's" must not end a text opened by a double quote. The marks
                // themselves stay in the result.
                quote = c;
            }
            break;
        case In::LineComment:
            // The line break ends the comment and is left in place, so the line count holds.
            if (c == u'\n')
                in = In::Code;
            else
                out[i] = u' ';
            break;
        case In::BlockComment:
            if (c == u'*' && next == u'/') {
                out[i] = out[i + 1] = u' ';
                ++i;
                in = In::Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case In::String:
            // An escaped character is blanked together with its backslash, so \" inside a text
            // does not end it. A backslash before a line break goes to the last branch instead,
            // which blanks the backslash and lets the break survive.
            if (c == u'\\' && next != u'\n') {
                out[i] = out[i + 1] = u' ';
                ++i;
            } else if (c == quote) {
                in = In::Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        }
    }
    return out;
}

// The bindings of a block at its own level: what nested items set is cut out.
QString ownLevel(const QString &code, qsizetype open)
{
    // The offset must be that of the opening bracket itself: the first step then raises the depth
    // to 1, the level that is collected. For "Text { a: b; Text { c: d } }" the result holds "a:
    // b; Text" and nothing of the inner block.
    QString own;
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'{' || c == u'[' || c == u'(') {
            ++depth;
            continue;
        }
        if (c == u'}' || c == u']' || c == u')') {
            // Back at 0, the block that began at the given offset is closed and the scan ends. A
            // block that never closes is read to the end of the text.
            if (--depth == 0)
                break;
            continue;
        }
        // Line breaks at this level are kept too, which lets a pattern look for the end of a
        // binding. Those inside nested brackets are dropped, so offsets in the result say nothing
        // about source lines.
        if (depth == 1)
            own += c;
    }
    return own;
}

int lineOf(const QString &code, qsizetype at)
{
    return int(code.left(at).count(u'\n')) + 1;
}

// "line N: what is wrong" for every text item that may render markup.
QStringList plainTextFaults(const QString &source)
{
    // The lookbehind refuses a longer name such as AppText, and the brace at the end refuses
    // Text.Wrap and Labelled. A qualifier as in T.Label is allowed but left out of the capture, so
    // the message names the bare type.
    static const QRegularExpression textItem(
        QStringLiteral(R"((?<![\w.])(?:[A-Za-z_]\w*\.)?(Text|Label|TextEdit|TextArea)\s*\{)"));
    // The value must be PlainText alone, up to a semicolon or line end. A condition such as "rich
    // ? Text.RichText : Text.PlainText" does not match, as it can give another format at run time.
    static const QRegularExpression plainFormat(
        QStringLiteral(R"(\btextFormat\s*:\s*(?:\w+\.)?PlainText\s*(?:;|$))"), QRegularExpression::MultilineOption);
    static const QRegularExpression dialog(QStringLiteral(R"((?<![\w.])(?:[A-Za-z_]\w*\.)?Dialog\s*\{)"));
    // A start, blank or semicolon must come before the name, so subtitle: or parent.title: does
    // not count as the dialog's title.
    static const QRegularExpression title(QStringLiteral(R"((?:^|[\s;])title\s*:)"));
    static const QRegularExpression header(QStringLiteral(R"((?:^|[\s;])header\s*:)"));

    const QString code = withoutCommentsAndStrings(source);
    QStringList faults;
    for (auto it = textItem.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The pattern ends with the brace, so the last captured character is the one ownLevel has
        // to start from. The search goes on right behind that brace, so an item nested in this one
        // gets its own match and is judged by its own bindings.
        if (!plainFormat.match(ownLevel(code, match.capturedEnd() - 1)).hasMatch())
            faults.append(QStringLiteral("line %1: %2 without a plain text format (use AppText)")
                              .arg(lineOf(code, match.capturedStart()))
                              .arg(match.captured(1)));
    }
    // Dialogs are read in a second pass, so their faults follow those of the text items whatever
    // their lines. The tests compare lists in order and depend on this.
    for (auto it = dialog.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString own = ownLevel(code, match.capturedEnd() - 1);
        // Both names are looked up at the dialog's own level: a title set by an item inside it
        // neither raises a fault nor hides one.
        if (title.match(own).hasMatch() && !header.match(own).hasMatch())
            faults.append(QStringLiteral("line %1: Dialog title drawn by the style's Label (give it an AppText header)")
                              .arg(lineOf(code, match.capturedStart())));
    }
    return faults;
}

} // namespace

// Qt Test runs the slots in the order declared, so the pieces are read before the real sources.
// readingOfOneFile runs once for each row of the table.
class TestPlainTextSource : public QObject
{
    Q_OBJECT

private slots:
    void readingOfOneFile_data();
    void readingOfOneFile();
    void everyQmlFileShowsPlainText();
};

void TestPlainTextSource::readingOfOneFile_data()
{
    QTest::addColumn<QString>("qml");
    QTest::addColumn<QStringList>("faults");

    // The %1 stays open until a row fills in its line. The expected texts are whole messages, so a
    // change of wording in plainTextFaults has to be made here too.
    const QString bare = QStringLiteral("line %1: Text without a plain text format (use AppText)");
    QTest::newRow("shared component") << "Item {\n    AppText { text: name }\n}" << QStringList {};
    QTest::newRow("bare Text") << "Item {\n    Text { text: name }\n}" << QStringList { bare.arg(2) };
    QTest::newRow("Text with a plain format")
        << "Text {\n    textFormat: Text.PlainText\n    text: name\n}" << QStringList {};
    QTest::newRow("plain format on one line") << "Text { textFormat: Text.PlainText; text: name }" << QStringList {};
    QTest::newRow("plain only sometimes")
        << "Text {\n    textFormat: rich ? Text.RichText : Text.PlainText\n}" << QStringList { bare.arg(1) };
    QTest::newRow("plain format set only by a child")
        << "Text {\n    text: name\n    Text { textFormat: Text.PlainText }\n}" << QStringList { bare.arg(1) };
    QTest::newRow("plain parent, bare child")
        << "Text {\n    textFormat: Text.PlainText\n    Text { text: name }\n}" << QStringList { bare.arg(3) };
    QTest::newRow("a control's content item")
        << "Button {\n    contentItem: Label {\n        text: parent.text\n    }\n}"
        << QStringList { QStringLiteral("line 2: Label without a plain text format (use AppText)") };
    QTest::newRow("a qualified Label in a footer")
        << "Pane {\n    footer: T.Label { text: x }\n}"
        << QStringList { QStringLiteral("line 2: Label without a plain text format (use AppText)") };
    QTest::newRow("bare TextArea") << "TextArea {\n    text: body\n}"
                                   << QStringList { QStringLiteral(
                                          "line 1: TextArea without a plain text format (use AppText)") };
    QTest::newRow("TextArea typing plain text")
        << "TextArea {\n    textFormat: TextEdit.PlainText\n}" << QStringList {};
    QTest::newRow("names that only end like a text item")
        << "AppTextArea {}\nAppText {}\nTextField {}\nTextInput {}\nLabelled {}\nMyText {}" << QStringList {};
    QTest::newRow("a comment and a string")
        << "Item {\n    // Text { }\n    /* Label {\n    } */\n    property string s: \"Text {\"\n}" << QStringList {};
    // No brace follows Text.Wrap or Text.ElideRight, so neither is taken for an item.
    QTest::newRow("enum values are no items")
        << "AppText {\n    wrapMode: Text.Wrap\n    elide: Text.ElideRight\n}" << QStringList {};
    QTest::newRow("dialog title in the style's label")
        << "Dialog {\n    title: name\n}"
        << QStringList { QStringLiteral(
               "line 1: Dialog title drawn by the style's Label (give it an AppText header)") };
    QTest::newRow("dialog with its own header")
        << "Dialog {\n    title: name\n    header: AppText { text: parent.title }\n}" << QStringList {};
    QTest::newRow("dialog without a title") << "Dialog {\n    contentItem: AppText {}\n}" << QStringList {};
}

void TestPlainTextSource::readingOfOneFile()
{
    QFETCH(QString, qml);
    QFETCH(QStringList, faults);
    QCOMPARE(plainTextFaults(qml), faults);
}

void TestPlainTextSource::everyQmlFileShowsPlainText()
{
    // The build has to define this macro as a string literal, the folder under which the .qml
    // files lie.
    const QString root = QStringLiteral(HALVANE_QML_SOURCE_DIR);
    QStringList faults;
    int files = 0;
    for (QDirIterator it(root, { QStringLiteral("*.qml") }, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened ends the test as a failure instead of being passed over.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        ++files;
        for (const QString &fault : plainTextFaults(QString::fromUtf8(file.readAll())))
            faults.append(QDir(root).relativeFilePath(path) + QStringLiteral(", ") + fault);
    }
    // A wrong path would read nothing and pass.
    QVERIFY2(files > 0, qPrintable(root));
    // Faults are gathered from all files before this check, so one run lists them all, each with
    // its path relative to the root.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestPlainTextSource)
#include "test_plain_text_source.moc"
