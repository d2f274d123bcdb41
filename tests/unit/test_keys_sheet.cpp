// The keys sheet and the one table it lists: every Shortcut of the program
// binds its keys from the table and every bound entry of the table is used
// by a Shortcut, in the running screens and in the QML sources; F1 and Ctrl+/
// open the sheet with the keys of the screen shown, and Escape closes it.

#include "shell_fixture.h"
#include "shortcut_table.h"

#include <QDirIterator>
#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>

namespace {

const QString kHome = QStringLiteral("homeScreen");

// Every Shortcut item below the root, made by a Repeater or not.
QList<QObject *> shortcutsBelow(QObject *root)
{
    QList<QObject *> found;
    const QList<QObject *> all = root->findChildren<QObject *>();
    for (QObject *object : all) {
        if (QByteArray(object->metaObject()->className()).startsWith("QQuickShortcut"))
            found.append(object);
    }
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            for (QObject *inside : shortcutsBelow(child)) {
                if (!found.contains(inside))
                    found.append(inside);
            }
        }
    }
    return found;
}

QStringList keysOf(QObject *shortcut)
{
    QStringList keys;
    for (const QVariant &sequence : shortcut->property("sequences").toList())
        keys.append(QKeySequence(sequence.toString()).toString(QKeySequence::PortableText));
    const QString single = shortcut->property("sequence").toString();
    if (!single.isEmpty())
        keys.append(QKeySequence(single).toString(QKeySequence::PortableText));
    keys.removeDuplicates();
    return keys;
}

QStringList boundKeys()
{
    QStringList keys;
    for (const ShortcutEntry &entry : ShortcutTable::entries()) {
        if (entry.bound()) {
            for (const QString &key : entry.keys)
                keys.append(QKeySequence(key).toString(QKeySequence::PortableText));
        }
    }
    return keys;
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestKeysSheet : public QObject
{
    Q_OBJECT

private slots:
    void everyShortcutOnScreenIsListed();
    void sourcesBindEveryShortcutFromTheTable();
    void sheetListsTheScreensKeys_data();
    void sheetListsTheScreensKeys();
};

// Each tab of the home screen and a pushed page: every Shortcut's keys are
// the keys of a bound entry of the table.
void TestKeysSheet::everyShortcutOnScreenIsListed()
{
    ShellFixture f;
    QVERIFY(f.openSignedIn());
    const QStringList listed = boundKeys();
    QStringList seen;
    for (int tab = 0; tab < 4; ++tab) {
        click(f.shell.view(), f.shell.findItem(QStringLiteral("tab%1").arg(tab)));
        QTRY_COMPARE(f.shell.homeController()->property("selectedTab").toInt(), tab);
        for (QObject *shortcut : shortcutsBelow(f.shell.view()->rootObject())) {
            const QStringList keys = keysOf(shortcut);
            QVERIFY2(!keys.isEmpty(), qPrintable(shortcut->objectName()));
            for (const QString &key : keys) {
                QVERIFY2(listed.contains(key), qPrintable(key + QStringLiteral(" is bound but not listed")));
                seen.append(key);
            }
        }
    }
    // The Ctrl+1 … Ctrl+4 holders, F5 of each list, Ctrl+F, Ctrl+E, Ctrl+K, Alt+Left, F1.
    for (const QString &key : listed)
        QVERIFY2(seen.contains(key), qPrintable(key + QStringLiteral(" is listed but bound nowhere on the home screen")));
}

// In the sources: no Shortcut names its keys itself, and every bound entry
// of the table is asked for by some Shortcut.
void TestKeysSheet::sourcesBindEveryShortcutFromTheTable()
{
    static const QRegularExpression shortcutBlock(QStringLiteral(R"(\bShortcut\s*\{([^{}]*))"));
    static const QRegularExpression fromTable(QStringLiteral(R"re(Shortcuts\.keys\("([A-Za-z]+)"\))re"));
    QSet<QString> asked;
    int shortcuts = 0;
    QDirIterator files(QStringLiteral(HALVANE_QML_SOURCE_DIR), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString source = readAll(path);
        for (auto blocks = shortcutBlock.globalMatch(source); blocks.hasNext();) {
            const QString body = blocks.next().captured(1);
            ++shortcuts;
            QVERIFY2(fromTable.match(body).hasMatch(),
                     qPrintable(path + QStringLiteral(": a Shortcut whose keys are not from the table")));
        }
        for (auto ids = fromTable.globalMatch(source); ids.hasNext();)
            asked.insert(ids.next().captured(1));
    }
    QVERIFY(shortcuts > 0);
    for (const ShortcutEntry &entry : ShortcutTable::entries()) {
        if (entry.bound())
            QVERIFY2(asked.contains(entry.id), qPrintable(entry.id + QStringLiteral(" is listed but never bound")));
    }
    for (const QString &id : asked)
        QVERIFY2(!ShortcutTable::keys(id).isEmpty(), qPrintable(id + QStringLiteral(" is bound but not in the table")));
}

void TestKeysSheet::sheetListsTheScreensKeys_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("slash");
    QTest::addColumn<QString>("screenRow");
    QTest::addColumn<QString>("notListed");
    QTest::newRow("Clients, F1") << 1 << false << "Ctrl+F: Search the clients" << "";
    QTest::newRow("Wallet, Ctrl+/") << 3 << true << "Ctrl+E: Export CSV…" << "Ctrl+F: Search the clients";
    QTest::newRow("Support, F1") << 2 << false
                                 << "Ctrl+C: Copy the focused row: a client's e-mail, a ticket's number and subject, "
                                    "a transaction"
                                 << "Ctrl+E: Export CSV…";
}

// The sheet lists the keys of the tab shown and those of everywhere, each
// row read by its keys and what they do; Escape closes it.
void TestKeysSheet::sheetListsTheScreensKeys()
{
    QFETCH(int, tab);
    QFETCH(bool, slash);
    QFETCH(QString, screenRow);
    QFETCH(QString, notListed);
    ShellFixture f;
    QVERIFY(f.openSignedIn());
    click(f.shell.view(), f.shell.findItem(QStringLiteral("tab%1").arg(tab)));
    QTRY_COMPARE(f.shell.homeController()->property("selectedTab").toInt(), tab);
    if (slash)
        QTest::keyClick(f.shell.view(), Qt::Key_Slash, Qt::ControlModifier);
    else
        QTest::keyClick(f.shell.view(), Qt::Key_F1);
    QObject *sheet = f.shell.find(QStringLiteral("shortcutsSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->property("opened").toBool());

    QStringList rows;
    for (QQuickItem *row : visibleItems(f.shell.view()->contentItem(), QStringLiteral("shortcutRow")))
        rows.append(accessibleName(row));
    QVERIFY2(rows.contains(screenRow), qPrintable(rows.join(QLatin1Char('\n'))));
    QVERIFY(rows.contains(QStringLiteral("F1, Ctrl+/: Show these keys")));
    QVERIFY(rows.contains(QStringLiteral("Ctrl+K: Find a loaded client or ticket by name, e-mail, subject or #number")));
    if (!notListed.isEmpty())
        QVERIFY(!rows.contains(notListed));
    // The tab bar stays in view under the sheet.
    QVERIFY(f.shell.findItem(QStringLiteral("tab0"))->isVisible());

    QTest::keyClick(f.shell.view(), Qt::Key_Escape);
    QTRY_VERIFY(!sheet->property("visible").toBool());
    QCOMPARE(f.shell.screenName(), kHome);
}

QTEST_MAIN(TestKeysSheet)
#include "test_keys_sheet.moc"
