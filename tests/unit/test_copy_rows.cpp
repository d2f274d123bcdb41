// Copying a row of the Clients, Support and Wallet lists through the real
// tabs: Ctrl+C on the row that has the keyboard, the row's context menu (a
// right click, the Menu key, Shift+F10), the message bar's confirmation, and
// a text field that keeps its own Ctrl+C.

#include "filled_portal.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

const QString kBefore = QStringLiteral("on the clipboard before");

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

struct CopyShell : FilledShell
{
    using FilledShell::FilledShell;

    [[nodiscard]] QQuickItem *focused() const { return view()->activeFocusItem(); }
    [[nodiscard]] QString message() { return context->messages()->shown() ? context->messages()->text() : QString(); }

    // Tab until a row of that name has the keyboard: the list is a Tab stop,
    // and arriving there makes its first row current.
    [[nodiscard]] QQuickItem *tabToRow(const QString &row) const
    {
        for (int step = 0; step < 40; ++step) {
            if (focused() && focused()->objectName() == row)
                return focused();
            QTest::keyClick(view(), Qt::Key_Tab);
        }
        return nullptr;
    }
    [[nodiscard]] QQuickItem *menuItem() const { return waitForShown(QStringLiteral("copyRowItem")); }
};

} // namespace

class TestCopyRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ctrlCCopiesTheFocusedRow_data();
    void ctrlCCopiesTheFocusedRow();
    void ctrlCInTheSearchFieldCopiesTheField();
    void contextMenuByMouseAndKeyboard();
};

void TestCopyRows::init()
{
    QGuiApplication::clipboard()->setText(kBefore);
}

void TestCopyRows::ctrlCCopiesTheFocusedRow_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("message");

    const QString email = QStringLiteral("anna@example.com");
    const QString subject = QStringLiteral("Domain not resolving");
    const QString description = QStringLiteral("Website Builder for Acme");
    QTest::newRow("client") << 1 << "clientRow" << email << subject << description << email << "E-mail copied";
    // Nothing to copy: the clipboard keeps what it had, the bar says nothing.
    QTest::newRow("client without e-mail") << 1 << "clientRow"
                                           << "" << subject << description << kBefore << "";
    QTest::newRow("ticket") << 2 << "ticketCard" << email << subject << description << "#7 Domain not resolving"
                            << "Ticket copied";
    // The subject as typed, markup included, and on one line.
    QTest::newRow("ticket, markup over two lines")
        << 2 << "ticketCard" << email << "<b>Down</b>\r\nsince\u2028noon" << description << "#7 <b>Down</b> since noon"
        << "Ticket copied";
    QTest::newRow("ticket without subject") << 2 << "ticketCard" << email << "" << description << "#7"
                                            << "Ticket copied";
    // Date and amount as the tile shows them, tab-separated; a tab or line
    // break inside the description cannot split the line.
    QTest::newRow("transaction") << 3 << "transactionTile" << email << subject << description
                                 << "Mar 3, 2026 · 2:05 PM\tWebsite Builder for Acme\t$12.50"
                                 << "Transaction copied";
    QTest::newRow("transaction, tab and line break")
        << 3 << "transactionTile" << email << subject << "Builder\tfor\nAcme"
        << "Mar 3, 2026 · 2:05 PM\tBuilder for Acme\t$12.50"
        << "Transaction copied";
}

void TestCopyRows::ctrlCCopiesTheFocusedRow()
{
    QFETCH(int, tab);
    QFETCH(QString, row);
    QFETCH(QString, email);
    QFETCH(QString, subject);
    QFETCH(QString, description);
    QFETCH(QString, copied);
    QFETCH(QString, message);

    PortalTexts texts;
    texts.clientEmail = email;
    texts.ticketSubject = subject;
    texts.transaction = description;
    CopyShell f(texts);
    QVERIFY(f.openSignedIn());
    QVERIFY(f.showTab(tab));
    QVERIFY(f.waitForShown(row));
    QVERIFY(f.tabToRow(row));

    QTest::keyClick(f.view(), Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(clipboardText(), copied);
    QCOMPARE(f.message(), message);
    if (!message.isEmpty())
        QCOMPARE(f.context->messages()->kind(), MessageCenter::Kind::Neutral);
}

// The search box keeps its own Ctrl+C, also after a row had the keyboard;
// with the keyboard on the sort box next to it, Ctrl+C copies nothing.
void TestCopyRows::ctrlCInTheSearchFieldCopiesTheField()
{
    CopyShell f;
    QVERIFY(f.openSignedIn());
    QVERIFY(f.showTab(1));
    QVERIFY(f.waitForShown(QStringLiteral("clientRow")));
    QVERIFY(f.tabToRow(QStringLiteral("clientRow")));

    QTest::keyClick(f.view(), Qt::Key_F, Qt::ControlModifier);
    for (const char key : { 'A', 'n', 'n', 'a' })
        QTest::keyClick(f.view(), key);
    QTest::keyClick(f.view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.view(), Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(clipboardText(), QStringLiteral("Anna"));
    QCOMPARE(f.message(), QString());

    // Nor does a control beside the list copy the list's current row.
    QGuiApplication::clipboard()->setText(kBefore);
    QTest::keyClick(f.view(), Qt::Key_Tab);
    QVERIFY(f.focused() && f.focused()->objectName() != QStringLiteral("clientRow"));
    QTest::keyClick(f.view(), Qt::Key_C, Qt::ControlModifier);
    QTest::qWait(50);
    QCOMPARE(clipboardText(), kBefore);
    QCOMPARE(f.message(), QString());
}

// A right click on a row opens its menu there; its one entry copies. The
// Menu key and Shift+F10 open it on the focused row, Escape closes it and
// leaves the row with the keyboard, Enter takes the entry. A client without
// an e-mail has the entry disabled.
void TestCopyRows::contextMenuByMouseAndKeyboard()
{
    CopyShell f;
    f.portal.portal.on(filled_portal::kClients,
        filled_portal::success({ { "clients",
            QJsonArray { QJsonObject { { "id", 1 }, { "name", "Anna" }, { "email", "anna@example.com" } },
                QJsonObject { { "id", 2 }, { "name", "Bob" }, { "email", "" } } } } }));
    QVERIFY(f.openSignedIn());
    QVERIFY(f.showTab(1));
    QTRY_COMPARE(visibleItems(f.shell.screen(), QStringLiteral("clientRow")).size(), 2);
    const QList<QQuickItem *> rows = visibleItems(f.shell.screen(), QStringLiteral("clientRow"));
    QVERIFY(waitUntilAtRest(rows[1]));

    click(f.view(), rows[0], Qt::RightButton);
    QQuickItem *entry = f.menuItem();
    QVERIFY(entry);
    QCOMPARE(accessibleName(entry), QStringLiteral("Copy e-mail"));
    QVERIFY(entry->isEnabled());
    click(f.view(), entry);
    QTRY_COMPARE(clipboardText(), QStringLiteral("anna@example.com"));
    QCOMPARE(f.message(), QStringLiteral("E-mail copied"));
    QTRY_VERIFY(!entry->isVisible());

    f.context->messages()->dismiss();
    QGuiApplication::clipboard()->setText(kBefore);
    click(f.view(), rows[1], Qt::RightButton);
    entry = f.menuItem();
    QVERIFY(entry);
    QVERIFY(!entry->isEnabled());
    click(f.view(), entry);
    QTest::keyClick(f.view(), Qt::Key_Escape);
    QTRY_VERIFY(!entry->isVisible());
    QCOMPARE(clipboardText(), kBefore);
    QCOMPARE(f.message(), QString());

    // The keyboard: the first row has it.
    QQuickItem *row = f.tabToRow(QStringLiteral("clientRow"));
    QVERIFY(row);
    QTest::keyClick(f.view(), Qt::Key_Menu);
    QVERIFY((entry = f.menuItem()));
    QTest::keyClick(f.view(), Qt::Key_Escape);
    QTRY_VERIFY(!entry->isVisible());
    QTRY_COMPARE(f.focused(), row);
    QCOMPARE(clipboardText(), kBefore);

    QTest::keyClick(f.view(), Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY((entry = f.menuItem()));
    QTest::keyClick(f.view(), Qt::Key_Return);
    QTRY_COMPARE(clipboardText(), QStringLiteral("anna@example.com"));
    QCOMPARE(f.message(), QStringLiteral("E-mail copied"));
    // Enter went to the menu, not to the row: the client did not open.
    QTest::qWait(50);
    QCOMPARE(f.shell.screenName(), QStringLiteral("homeScreen"));
    QTRY_COMPARE(f.focused(), row);
}

QTEST_MAIN(TestCopyRows)
#include "test_copy_rows.moc"
