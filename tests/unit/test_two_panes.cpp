// The Clients and Support tabs on a wide window: the opened client or ticket
// shows beside the list instead of over it, Up/Down in the list change it,
// and crossing the width where that starts, either way, keeps the same item
// open (as the page beside the list or as the pushed page).

#include "filled_portal.h"

using namespace filled_portal;

namespace {

constexpr int kWide = 1440;

// Two items on each list, so the keyboard can move between them.
void fillTwoOfEach(FakePortal &portal)
{
    const PortalTexts texts;
    QJsonObject second = client(texts);
    second[QStringLiteral("id")] = 43;
    second[QStringLiteral("name")] = QStringLiteral("Bruno Lind");
    portal.on(kClients, success({ { "clients", QJsonArray { client(texts), second } } }));
    portal.on(kTickets,
        success({ { "tickets",
            QJsonArray { QJsonObject { { "id", 7 }, { "subject", texts.ticketSubject }, { "status", "open" },
                             { "updated_at", "2026-12-15T15:30:00Z" } },
                QJsonObject { { "id", 8 }, { "subject", "Invoice question" }, { "status", "answered" },
                    { "updated_at", "2026-12-14T15:30:00Z" } } } } }));
}

struct Kind
{
    int tab;
    QString row;
    QString page;
    QString key;
    QVariant first;
    QVariant second;
};

Kind kindOf(const QString &name)
{
    if (name == QLatin1String("clients"))
        return { 1, QStringLiteral("clientRow"), QStringLiteral("clientDetailScreen"), QStringLiteral("clientId"), 42,
            43 };
    return { 2, QStringLiteral("ticketCard"), QStringLiteral("ticketDetailScreen"), QStringLiteral("ticketId"), 7, 8 };
}

struct PanesShell : FilledShell
{
    PanesShell() { fillTwoOfEach(portal.portal); }

    // Signed in, at that window width, on that tab.
    [[nodiscard]] bool openTabAt(int tab, int width)
    {
        return openSignedIn() && resize(width) && showTab(tab);
    }
    [[nodiscard]] bool resize(int width) const
    {
        view()->resize(width, 720);
        return QTest::qWaitFor([&] { return shell.stack()->property("width").toInt() == width; });
    }
    // The page beside the list, or null.
    [[nodiscard]] QQuickItem *paneItem() const
    {
        QQuickItem *pane = item(QStringLiteral("pagePane"));
        return pane && pane->isVisible() ? pane->property("item").value<QQuickItem *>() : nullptr;
    }
    [[nodiscard]] QVariant paneKey(const Kind &kind) const
    {
        QQuickItem *page = paneItem();
        return page ? page->property(qPrintable(kind.key)) : QVariant();
    }
    [[nodiscard]] QVariant pushedKey(const Kind &kind) const
    {
        QQuickItem *page = shell.screen();
        return page && page->objectName() == kind.page ? page->property(qPrintable(kind.key)) : QVariant();
    }
    [[nodiscard]] QQuickItem *row(int index, const Kind &kind) const
    {
        const QList<QQuickItem *> rows = visibleItems(shell.view()->contentItem(), kind.row);
        return index < rows.size() ? rows.at(index) : nullptr;
    }
};

bool sameKey(const QVariant &shown, const QVariant &expected)
{
    return shown.isValid() && shown.toInt() == expected.toInt();
}

bool isSelected(QQuickItem *item)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
    return face && face->state().selected;
}

} // namespace

class TestTwoPanes : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("clients") << QStringLiteral("clients");
        QTest::newRow("support") << QStringLiteral("support");
    }

    // A click opens the item beside the list, which keeps the keyboard and
    // marks the open row; Down and Up open their rows there.
    void wideWindowOpensBesideTheList_data() { kinds_data(); }
    void wideWindowOpensBesideTheList()
    {
        QFETCH(QString, kind);
        const Kind k = kindOf(kind);
        PanesShell app;
        QVERIFY(app.openTabAt(k.tab, kWide));
        QQuickItem *hint = app.waitForShown(QStringLiteral("paneHint"));
        QVERIFY(hint);
        QQuickItem *first = app.waitForShown(k.row);
        QVERIFY(first);

        click(app.view(), first);
        QTRY_VERIFY(sameKey(app.paneKey(k), k.first));
        QCOMPARE(app.shell.screenName(), QStringLiteral("homeScreen"));
        QVERIFY(!hint->isVisible());
        QVERIFY(isSelected(first));
        QVERIFY(!isSelected(app.row(1, k)));
        // The page keeps its own app bar and bell, without a back arrow.
        QVERIFY(ShellWindow::findItemBelow(app.paneItem(), QStringLiteral("notificationBell")));
        QVERIFY(!ShellWindow::findItemBelow(app.paneItem(), QStringLiteral("backButton"))->isVisible());

        QTest::keyClick(app.view(), Qt::Key_Down);
        QTRY_VERIFY(sameKey(app.paneKey(k), k.second));
        QTRY_VERIFY(isSelected(app.row(1, k)));
        QVERIFY(!isSelected(first));
        QTest::keyClick(app.view(), Qt::Key_Up);
        QTRY_VERIFY(sameKey(app.paneKey(k), k.first));
        QCOMPARE(app.shell.depth(), 1);
    }

    // One pixel short of wide is the narrow screen: the row pushes its page,
    // widening takes that page beside the list, narrowing pushes it back,
    // each time on the same item.
    void crossingTheWidthKeepsTheItemOpen_data() { kinds_data(); }
    void crossingTheWidthKeepsTheItemOpen()
    {
        QFETCH(QString, kind);
        const Kind k = kindOf(kind);
        PanesShell app;
        QVERIFY(app.openTabAt(k.tab, kWide - 1));
        QVERIFY(app.openFirst(k.row, k.page));
        QVERIFY(sameKey(app.pushedKey(k), k.first));

        QVERIFY(app.resize(kWide));
        QTRY_COMPARE(app.shell.screenName(), QStringLiteral("homeScreen"));
        QTRY_VERIFY(sameKey(app.paneKey(k), k.first));
        QCOMPARE(app.shell.depth(), 1);

        QTest::keyClick(app.view(), Qt::Key_Down);
        QTRY_VERIFY(sameKey(app.paneKey(k), k.second));

        QVERIFY(app.resize(kWide - 1));
        QTRY_VERIFY(sameKey(app.pushedKey(k), k.second));
        QCOMPARE(app.shell.depth(), 2);
        QVERIFY(!app.paneItem());
        // Back from the pushed page: the list alone, as before.
        click(app.view(), ShellWindow::findItemBelow(app.shell.screen(), QStringLiteral("backButton")));
        QTRY_COMPARE(app.shell.screenName(), QStringLiteral("homeScreen"));
        QVERIFY(!app.paneItem());
    }

    // The quick switcher on a wide window opens a client beside the Clients
    // list, from another tab, with that client's row marked.
    void switcherOpensBesideTheList()
    {
        PanesShell app;
        QVERIFY(app.openTabAt(1, kWide));
        QVERIFY(app.waitForShown(QStringLiteral("clientRow")));
        QVERIFY(app.showTab(2));
        QObject *switcher = app.shell.screen()->property("switcher").value<QObject *>();
        QTest::keyClick(app.view(), Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(switcher->property("opened").toBool());
        for (const char letter : QByteArrayLiteral("bruno"))
            QTest::keyClick(app.view(), letter);
        auto *results = switcher->property("results").value<QQuickItem *>();
        QTRY_COMPARE(results->property("count").toInt(), 1);
        QTest::keyClick(app.view(), Qt::Key_Return);

        const Kind k = kindOf(QStringLiteral("clients"));
        QTRY_VERIFY(sameKey(app.paneKey(k), k.second));
        QCOMPARE(app.shell.depth(), 1);
        QVERIFY(app.item(QStringLiteral("clientsTab")));
        QTRY_VERIFY(isSelected(app.row(1, k)));
        QVERIFY(!isSelected(app.row(0, k)));
    }

    // F5 refreshes the side that has the keyboard: the list, or after Tab
    // into the client's page, that client.
    void refreshGoesToTheSideWithTheKeyboard()
    {
        PanesShell app;
        QVERIFY(app.openTabAt(1, kWide));
        QQuickItem *first = app.waitForShown(QStringLiteral("clientRow"));
        QVERIFY(first);
        click(app.view(), first);
        QTRY_VERIFY(app.paneItem());
        QVERIFY(app.waitForShown(QStringLiteral("clientHeaderCard")));
        FakePortal &portal = app.portal.portal;
        const qsizetype lists = portal.requestsFor(kClients).size();
        const qsizetype details = portal.requestsFor(kDetail).size();

        QTest::keyClick(app.view(), Qt::Key_F5);
        QTRY_COMPARE(portal.requestsFor(kClients).size(), lists + 1);
        QCOMPARE(portal.requestsFor(kDetail).size(), details);

        for (int step = 0; step < 10 && !app.paneItem()->hasActiveFocus(); ++step)
            QTest::keyClick(app.view(), Qt::Key_Tab);
        QVERIFY(app.paneItem()->hasActiveFocus());
        QTest::keyClick(app.view(), Qt::Key_F5);
        QTRY_VERIFY(portal.requestsFor(kDetail).size() > details);
        QCOMPARE(portal.requestsFor(kClients).size(), lists + 1);
    }

    // Closing a ticket beside the list empties the page side rather than
    // leaving the home screen.
    void closingTheTicketBesideTheList()
    {
        PanesShell app;
        app.portal.portal.on(QStringLiteral("halvane_mobile_close_ticket"), success({}));
        QVERIFY(app.openTabAt(2, kWide));
        QQuickItem *first = app.waitForShown(QStringLiteral("ticketCard"));
        QVERIFY(first);
        click(app.view(), first);
        QTRY_VERIFY(app.paneItem());
        QQuickItem *close = app.waitForShown(QStringLiteral("closeTicketButton"));
        QVERIFY(close);
        click(app.view(), close);
        QObject *dialog = app.shell.find(QStringLiteral("closeTicketDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        auto *confirm = dialog->findChild<QQuickItem *>(QStringLiteral("confirmButton"));
        QVERIFY(confirm);
        click(app.view(), confirm);
        QTRY_VERIFY(!app.paneItem());
        QVERIFY(app.waitForShown(QStringLiteral("paneHint")));
        QCOMPARE(app.shell.screenName(), QStringLiteral("homeScreen"));
    }
};

QTEST_MAIN(TestTwoPanes)
#include "test_two_panes.moc"
