// The Clients tab's order: every key both ways round, with ties and clients
// without a name (a table); the choice made by keyboard in the real tab,
// kept across a tab switch and applied to the next answer; and a long list
// sorted off the UI thread that a refresh still updates in place.

#include "client_sort_order.h"
#include "clients_notifier.h"
#include "shell_fixture.h"

#include <QAccessible>
#include <QSignalSpy>

namespace {

const QString kClients = QStringLiteral("halvane_mobile_clients");

QByteArray clientJson(int id, const QString &name, int services)
{
    return QStringLiteral(R"({"id": %1, "name": "%2", "email": "c%1@example.com", "active_services_count": %3,)"
                          R"( "created_at": "2026-12-15T15:30:00Z"})")
        .arg(id)
        .arg(name)
        .arg(services)
        .toUtf8();
}

QByteArray clientsReply(const QList<QByteArray> &clients)
{
    return R"({"clients": [)" + clients.join(',') + "]}";
}

QStringList shownNames(QQuickItem *screen)
{
    QList<QQuickItem *> rows = visibleItems(screen, QStringLiteral("clientRow"));
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    QStringList names;
    for (QQuickItem *row : rows)
        names.append(ShellWindow::findItemBelow(row, QStringLiteral("clientName"))->property("text").toString());
    return names;
}

} // namespace

class TestClientSort : public QObject
{
    Q_OBJECT

private slots:
    // The program sorts names for English (United States), whatever the system's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void orders_data();
    void orders();
    void choiceByKeyboardSurvivesATabSwitch();
    void longListSortedOffTheUiThreadRefreshesInPlace();
};

void TestClientSort::orders_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<qint64>>("ids");

    // Ties keep the store's order either way round; no name comes last either way.
    QTest::newRow("portal") << int(ClientSortOrder::PortalOrder) << false << QList<qint64> {1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("portal, reversed") << int(ClientSortOrder::PortalOrder) << true
                                      << QList<qint64> {7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("name") << int(ClientSortOrder::Name) << false << QList<qint64> {3, 4, 1, 7, 6, 5, 2};
    QTest::newRow("name, descending") << int(ClientSortOrder::Name) << true << QList<qint64> {5, 6, 7, 1, 3, 4, 2};
    QTest::newRow("services") << int(ClientSortOrder::ActiveServices) << false << QList<qint64> {4, 6, 1, 3, 5, 2, 7};
    QTest::newRow("services, descending")
        << int(ClientSortOrder::ActiveServices) << true << QList<qint64> {7, 2, 1, 3, 5, 6, 4};
    QTest::newRow("created") << int(ClientSortOrder::Created) << false << QList<qint64> {6, 3, 1, 5, 2, 4, 7};
    QTest::newRow("created, descending") << int(ClientSortOrder::Created) << true
                                         << QList<qint64> {7, 2, 4, 1, 5, 3, 6};
}

void TestClientSort::orders()
{
    QFETCH(int, key);
    QFETCH(bool, descending);
    QFETCH(QList<qint64>, ids);

    const auto day = [](int year, int month) { return QDateTime(QDate(year, month, 1), QTime(9, 0), Qt::UTC); };
    const QList<Client> clients {
        {1, QStringLiteral("bob"), {}, 2, day(2024, 1)},      {2, QStringLiteral("  "), {}, 5, day(2025, 6)},
        {3, QStringLiteral("Anna"), {}, 2, day(2023, 1)},     {4, QStringLiteral("anna"), {}, 0, day(2025, 6)},
        {5, QStringLiteral("Émile"), {}, 2, day(2024, 1)},    {6, QStringLiteral("Client 10"), {}, 1, day(2022, 1)},
        {7, QStringLiteral("Client 2"), {}, 7, day(2026, 1)},
    };
    QList<qint64> sorted;
    for (const Client &client : ClientSortOrder::sorted(clients, ClientSortOrder::Key(key), descending))
        sorted.append(client.id());
    QCOMPARE(sorted, ids);
}

void TestClientSort::choiceByKeyboardSurvivesATabSwitch()
{
    ShellFixture f;
    f.portal.portal.on(kClients,
                       FakeReply::success(clientsReply(
                           {clientJson(1, "Cleo", 1), clientJson(2, "anna", 3), clientJson(3, "Bob", 2)})));
    QVERIFY(f.openSignedIn());
    click(f.shell.view(), f.shell.findItem(QStringLiteral("tab1")));
    QTRY_COMPARE(shownNames(f.shell.screen()), (QStringList {"Cleo", "anna", "Bob"}));
    QQuickItem *sortKey = f.shell.findItem(QStringLiteral("sortKey"));
    QQuickItem *direction = f.shell.findItem(QStringLiteral("sortDirection"));
    QCOMPARE(accessibleName(sortKey), QStringLiteral("Sort by, Default"));
    QCOMPARE(accessibleName(direction), QStringLiteral("Descending order"));

    // From the search box, Tab reaches "Sort by"; Down picks "Name".
    QTest::keyClick(f.shell.view(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(f.shell.view(), Qt::Key_Tab);
    QTRY_VERIFY(sortKey->hasActiveFocus());
    QTest::keyClick(f.shell.view(), Qt::Key_Down);
    QCOMPARE(sortKey->property("currentText").toString(), QStringLiteral("Name"));
    QCOMPARE(accessibleName(sortKey), QStringLiteral("Sort by, Name"));
    QTRY_COMPARE(shownNames(f.shell.screen()), (QStringList {"anna", "Bob", "Cleo"}));
    // Tab, Space: the other way round.
    QTest::keyClick(f.shell.view(), Qt::Key_Tab);
    QTRY_VERIFY(direction->hasActiveFocus());
    QTest::keyClick(f.shell.view(), Qt::Key_Space);
    QTRY_COMPARE(shownNames(f.shell.screen()), (QStringList {"Cleo", "Bob", "anna"}));
    QVERIFY(QAccessible::queryAccessibleInterface(direction)->state().checked);

    // Away and back: the tab is made anew, the order is still the choice.
    click(f.shell.view(), f.shell.findItem(QStringLiteral("tab2")));
    QTRY_VERIFY(!f.shell.findItem(QStringLiteral("clientsTab")));
    click(f.shell.view(), f.shell.findItem(QStringLiteral("tab1")));
    QTRY_COMPARE(shownNames(f.shell.screen()), (QStringList {"Cleo", "Bob", "anna"}));
    QCOMPARE(f.shell.findItem(QStringLiteral("sortKey"))->property("currentText").toString(), QStringLiteral("Name"));

    // A search's answer is put in the same order when it arrives.
    f.portal.portal.on(kClients,
                       FakeReply::success(clientsReply(
                           {clientJson(4, "Dora", 0), clientJson(2, "anna", 3), clientJson(5, "Ben", 9)})));
    static_cast<void>(f.context->stores()->clients()->search(QStringLiteral("a")));
    QTRY_COMPARE(shownNames(f.shell.screen()), (QStringList {"Dora", "Ben", "anna"}));
}

void TestClientSort::longListSortedOffTheUiThreadRefreshesInPlace()
{
    ShellFixture f;
    QList<QByteArray> clients;
    for (int i = 1; i <= 10'000; ++i)
        clients.append(clientJson(i, QStringLiteral("Client %1").arg(i), i % 100));
    f.portal.portal.on(kClients, FakeReply::success(clientsReply(clients)));
    f.context->clientSort()->setKey(ClientSortOrder::ActiveServices);
    f.context->clientSort()->setDescending(true);
    QVERIFY(f.openSignedIn());
    click(f.shell.view(), f.shell.findItem(QStringLiteral("tab1")));

    // 99 services first: clients 99, 199, ... in the store's order.
    QTRY_COMPARE(shownNames(f.shell.screen()).mid(0, 2), (QStringList {"Client 99", "Client 199"}));
    auto *list = qobject_cast<QQuickItem *>(f.shell.findItem(QStringLiteral("listRows")));
    QVERIFY(list);
    QVERIFY(visibleItems(f.shell.screen(), QStringLiteral("clientRow")).size() < 30);

    // A refresh with the same clients keeps the place at the end.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QTRY_VERIFY(shownNames(f.shell.screen()).contains(QStringLiteral("Client 9900")));
    const qreal end = list->property("contentY").toReal();
    auto *model = list->property("model").value<QAbstractItemModel *>();
    QVERIFY(model);
    QSignalSpy updated(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy answered(f.context->stores()->clients(), &Notifier::stateChanged);
    QObject *controller = f.shell.findItem(QStringLiteral("clientsTab"))->property("controller").value<QObject *>();
    QTest::keyClick(f.shell.view(), Qt::Key_F5);
    QTRY_COMPARE(answered.size(), 1);
    QTRY_VERIFY(!controller->property("sorting").toBool());
    // The same clients: no row is told of a change, none is made anew.
    QCOMPARE(updated.size(), 0);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(f.portal.portal.requestsFor(kClients).size(), 2);
    QCOMPARE(list->property("contentY").toReal(), end);
    QVERIFY(shownNames(f.shell.screen()).contains(QStringLiteral("Client 9900")));
}

QTEST_MAIN(TestClientSort)
#include "test_client_sort.moc"
