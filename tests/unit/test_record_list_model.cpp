// The keyed list model behind every list on screen: a new list laid over the
// old one keeps the rows whose key stays (a view's current row, focus and
// swipe live on them), and the rows always read as the new list, in order.

#include "client.h"
#include "record_list_model.h"
#include "ticket_message.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

namespace {

Client client(qint64 id, const QString &name)
{
    return {id, name, {}, 0, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)};
}

// "id:name" each: "1:Ann,2:Bob".
QList<Client> clients(const QString &listed)
{
    QList<Client> list;
    if (listed.isEmpty())
        return list;
    for (const QString &entry : listed.split(',')) {
        const QStringList parts = entry.split(':');
        list.append(client(parts.at(0).toLongLong(), parts.value(1)));
    }
    return list;
}

QString shown(const RecordListModel &model)
{
    QStringList entries;
    for (int row = 0; row < model.count(); ++row) {
        const Client record = model.at(row).value<Client>();
        entries.append(QString::number(record.id()) + ':' + record.name());
    }
    return entries.join(',');
}

QList<Client> reversedClients(int count)
{
    QList<Client> list;
    for (int id = count; id >= 1; --id)
        list.append(client(id, QStringLiteral("C%1").arg(id)));
    return list;
}

} // namespace

class TestRecordListModel : public QObject
{
    Q_OBJECT

private slots:
    void keptRowsStay_data();
    void keptRowsStay();
    void recordsWithoutIdentifierAreKnownByContent();
};

void TestRecordListModel::keptRowsStay_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Whether the view is reset: only when no row stays of a list that had
    // rows, or the list moved too much.
    QTest::addColumn<bool>("reset");
    QTest::addColumn<int>("changedRows");

    QTest::newRow("same list") << "1:Ann,2:Bob,3:Cy" << "1:Ann,2:Bob,3:Cy" << false << 0;
    QTest::newRow("a name changed") << "1:Ann,2:Bob,3:Cy" << "1:Ann,2:Bobby,3:Cy" << false << 1;
    QTest::newRow("one added on top") << "1:Ann,2:Bob" << "9:New,1:Ann,2:Bob" << false << 0;
    QTest::newRow("added between and at the end") << "1:Ann,2:Bob" << "1:Ann,7:X,8:Y,2:Bob,9:Z" << false << 0;
    QTest::newRow("one removed in the middle") << "1:Ann,2:Bob,3:Cy" << "1:Ann,3:Cy" << false << 0;
    QTest::newRow("removed and added") << "1:Ann,2:Bob,3:Cy,4:Di" << "5:Ed,1:Ann,3:Cy" << false << 0;
    QTest::newRow("two swapped, one changed") << "1:Ann,2:Bob,3:Cy" << "3:Cy,2:Bo,1:Ann" << false << 1;
    QTest::newRow("moved to the top") << "1:Ann,2:Bob,3:Cy" << "3:Cy,1:Ann,2:Bob" << false << 0;
    // A portal that repeats an identifier: the rows show as sent.
    QTest::newRow("repeated identifier") << "1:Ann,1:Ann" << "1:Ann,2:Bob,1:Ann2" << false << 1;
    QTest::newRow("all replaced") << "1:Ann,2:Bob" << "3:Cy,4:Di" << true << 0;
    QTest::newRow("emptied") << "1:Ann,2:Bob" << "" << true << 0;
    QTest::newRow("filled") << "" << "1:Ann,2:Bob" << false << 0;
}

// Every kept row keeps its model index (a persistent index follows it to its
// new place), a changed record is announced in place, and the view is reset
// only when nothing could be kept.
void TestRecordListModel::keptRowsStay()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, reset);
    QFETCH(int, changedRows);
    RecordListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRecords(clients(before));
    QCOMPARE(shown(model), before);

    QList<std::pair<qint64, QPersistentModelIndex>> held;
    for (int row = 0; row < model.count(); ++row)
        held.append({model.at(row).value<Client>().id(), QPersistentModelIndex(model.index(row))});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy counted(&model, &RecordListModel::countChanged);
    model.setRecords(clients(after));

    QCOMPARE(shown(model), after);
    QCOMPARE(resets.size(), reset ? 1 : 0);
    QCOMPARE(counted.size(), clients(before).size() == clients(after).size() ? 0 : 1);
    int announced = 0;
    for (const QList<QVariant> &signal : changed) {
        announced += signal.at(1).value<QModelIndex>().row() - signal.at(0).value<QModelIndex>().row() + 1;
    }
    QCOMPARE(announced, changedRows);
    if (reset)
        return;
    for (const auto &[id, index] : held) {
        if (!index.isValid())
            continue;
        QCOMPARE(model.at(index.row()).value<Client>().id(), id);
    }
}

// Messages have no identifier: a conversation loaded again with the same
// messages and one more keeps every row, also two equal messages apart; a
// list reordered beyond what steps are worth is shown anew, in its order.
void TestRecordListModel::recordsWithoutIdentifierAreKnownByContent()
{
    const auto byContent = [](const TicketMessage &message) { return qHashMulti(0, message.message()); };
    const QDateTime at(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    const TicketMessage hello(QStringLiteral("Hello"), false, at);
    const TicketMessage thanks(QStringLiteral("Thanks"), true, at);
    RecordListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRecords(QList{hello, thanks, hello}, byContent);
    const QPersistentModelIndex secondHello(model.index(2));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.setRecords(QList{hello, thanks, hello, thanks}, byContent);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(secondHello.row(), 2);
    QCOMPARE(model.count(), 4);

    RecordListModel many;
    QAbstractItemModelTester manyTester(&many, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<Client> forwards = reversedClients(500);
    std::reverse(forwards.begin(), forwards.end());
    many.setRecords(forwards);
    QSignalSpy manyResets(&many, &QAbstractItemModel::modelReset);
    many.setRecords(reversedClients(500));
    QCOMPARE(manyResets.size(), 1);
    QCOMPARE(many.at(0).value<Client>().id(), 500);
    QCOMPARE(many.at(499).value<Client>().id(), 1);
}

QTEST_MAIN(TestRecordListModel)
#include "test_record_list_model.moc"
