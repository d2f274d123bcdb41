// The quick switcher: which loaded clients and tickets a query finds and in
// what order (a table), the cap on a long list, and the keyboard flow in the
// real window (Ctrl+K, typing, Down, Enter, Escape).

#include "clients_notifier.h"
#include "shell_fixture.h"
#include "switcher_index.h"
#include "task_runner.h"
#include "tickets_notifier.h"

#include <QAccessible>

namespace {

// The fake portal files its replies and its recorded requests under these names, so they must
// equal the ones the program sends.
const QString kClients = QStringLiteral("halvane_mobile_clients");
const QString kTickets = QStringLiteral("halvane_mobile_tickets");
const QString kDetail = QStringLiteral("halvane_mobile_client_detail");

// Rows differ in id, name and e-mail; the other fields are fixed, as no test here depends on them.
// The values follow the order of the struct's members.
Client client(qint64 id, const QString &name, const QString &email)
{
    return {id, name, email, 1, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)};
}

Ticket ticket(qint64 id, const QString &subject)
{
    return {id, subject, TicketStatus::Open, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)};
}

// "C:" or "T:" and the title of each entry found.
QStringList titles(const QList<SwitcherIndex::Entry> &entries)
{
    // The prefix puts kind and order into one list of strings, so a single comparison checks both.
    QStringList found;
    for (const SwitcherIndex::Entry &entry : entries)
        found.append((entry.kind == SwitcherIndex::Kind::Client ? "C:" : "T:") + entry.title);
    return found;
}

// Keys go to the window, not to an item, so the search field must already have the focus. Each
// character passes through Latin-1, and one outside it would arrive as a zero; the texts typed
// here are plain ASCII.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(window, ch.toLatin1());
}

QByteArray clientJson(int id, const char *name)
{
    return QStringLiteral(R"({"id": %1, "name": "%2", "email": "c%1@example.com", "active_services_count": 1,)"
                          R"( "created_at": "2026-12-15T15:30:00Z"})")
        .arg(id)
        .arg(QString::fromUtf8(name))
        .toUtf8();
}

QByteArray ticketJson(int id, const char *subject)
{
    return QStringLiteral(
               R"({"id": %1, "subject": "%2", "status": "admin_reply", "updated_at": "2026-12-15T15:30:00Z"})")
        .arg(id)
        .arg(QString::fromUtf8(subject))
        .toUtf8();
}

} // namespace

// Two tests build a SwitcherIndex directly and need no window. The other two go through the
// fixture, with the fake portal's replies filling the stores that the switcher reads.
class TestQuickSwitcher : public QObject
{
    Q_OBJECT

private slots:
    void finds_data();
    void finds();
    void longListKeepsTheLimitAndLeadingMatchesFirst();
    void keyboardFlowInTheWindow();
    void highlightStaysWhenTheStoresChange();
};

void TestQuickSwitcher::finds_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    // Matches at the start of a text come before matches inside one; each
    // group lists clients first, in the stores' order.
    QTest::newRow("name, then a subject that holds it") << "anna" << QStringList {"C:Anna Berg", "T:Invoice for Anna"};
    QTest::newRow("any case") << "ANNA" << QStringList {"C:Anna Berg", "T:Invoice for Anna"};
    QTest::newRow("blanks around") << "  bob " << QStringList {"C:bob"};
    QTest::newRow("e-mail") << "example.com" << QStringList {"C:bob"};
    QTest::newRow("ticket number") << "#12" << QStringList {"T:Domain not resolving"};
    // Both are matches inside a text, "Shop 12" and "#12", so the client comes first. Were the
    // ticket's number matched without its sign, it would count as a match at the start and lead
    // the list.
    QTest::newRow("digits inside a name and a number") << "12" << QStringList {"C:Shop 12", "T:Domain not resolving"};
    QTest::newRow("subject start") << "domain" << QStringList {"T:Domain not resolving"};
    QTest::newRow("non-ASCII, any case") << "ÅNGSTRÖM" << QStringList {"C:Zoë Ångström"};
    // The entry is found by its address, while the title shown for the empty name is "No name".
    QTest::newRow("a client without a name by e-mail") << "nameless" << QStringList {"C:No name"};
    // A query of blanks finds nothing, rather than everything.
    QTest::newRow("blank query") << "   " << QStringList {};
    QTest::newRow("nothing matches") << "zzz" << QStringList {};
}

void TestQuickSwitcher::finds()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);

    // Ticket 12 and the client "Shop 12" share digits, and Anna is in both a client and a subject,
    // so the order between kinds can be seen. Anna Berg matches by name and by address and must
    // still be listed once.
    const SwitcherIndex index(
        {client(1, QStringLiteral("Anna Berg"), QStringLiteral("anna@acme.test")),
         client(2, QStringLiteral("bob"), QStringLiteral("Bob@Example.COM")),
         client(3, QString(), QStringLiteral("nameless@acme.test")),
         client(4, QStringLiteral("Zoë Ångström"), QStringLiteral("zoe@acme.test")),
         client(5, QStringLiteral("Shop 12"), QStringLiteral("shop@acme.test"))},
        {ticket(12, QStringLiteral("Domain not resolving")), ticket(7, QStringLiteral("Invoice for Anna"))});
    // Seven entries are far below the limit of 50, so the cap plays no part in this table.
    QCOMPARE(titles(index.find(query, 50)), expected);
}

void TestQuickSwitcher::longListKeepsTheLimitAndLeadingMatchesFirst()
{
    // Ten thousand clients that hold "anna" inside, and one at the very end
    // whose name starts with it.
    QList<Client> clients;
    for (int i = 1; i <= 10'000; ++i)
        clients.append(client(i, QStringLiteral("Shop of Joanna %1").arg(i), QStringLiteral("s%1@acme.test").arg(i)));
    // Coming last, this client would be missed by a search that stopped as soon as it had 50
    // matches.
    clients.append(client(10'001, QStringLiteral("Anna Berg"), QStringLiteral("anna@acme.test")));
    const SwitcherIndex index(clients, {});

    const QList<SwitcherIndex::Entry> found = index.find(QStringLiteral("anna"), 50);
    QCOMPARE(found.size(), 50);
    QCOMPARE(found.front().id, 10'001);
    QCOMPARE(found.at(1).id, 1);
    // One leading match and 49 others fill the limit: id 10001 first, then ids 1 to 49 in the
    // order of the store.
    QCOMPARE(found.back().id, 49);
}

void TestQuickSwitcher::keyboardFlowInTheWindow()
{
    // The replies are set before signing in, so that the loads which follow find them.
    ShellFixture f;
    f.portal.portal.on(kClients,
                       FakeReply::success(R"({"clients": [)" + clientJson(42, "Anna Berg") + ','
                                          + clientJson(43, "Annie") + ',' + clientJson(44, "Bob") + "]}"));
    f.portal.portal.on(kTickets, FakeReply::success(R"({"tickets": [)" + ticketJson(7, "Anna's invoice") + "]}"));
    // This reply shows Annie whichever client is asked for, so the title alone does not prove the
    // right row was opened. The client_id of the request is checked further down for that reason.
    f.portal.portal.on(kDetail,
                       FakeReply::success(R"({"client": )" + clientJson(43, "Annie") + R"(, "services": []})"));
    QVERIFY(f.openSignedIn());
    QTRY_COMPARE(f.context->stores()->clients()->state().clients.size(), 3);
    QTRY_COMPARE(f.context->stores()->tickets()->state().tickets.size(), 1);
    // Counted once the list has loaded; the same number after typing shows that the filter sent no
    // new request.
    const int clientLoads = f.portal.portal.requestsFor(kClients).size();

    QQuickView *view = f.shell.view();
    QObject *switcher = f.shell.screen()->property("switcher").value<QObject *>();
    QVERIFY(switcher);
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(switcher->property("opened").toBool());
    auto *field = switcher->property("field").value<QQuickItem *>();
    auto *input = field->property("input").value<QQuickItem *>();
    // Without the focus here, the characters typed into the window below would not reach the
    // field.
    QVERIFY(input->hasActiveFocus());
    QCOMPARE(accessibleName(input), QStringLiteral("Go to a client or ticket"));
    // The tab bar stays in view below it.
    const QQuickItem *tabBar = f.shell.findItem(QStringLiteral("tab0"));
    const qreal switcherBottom = switcher->property("y").toReal() + switcher->property("height").toReal();
    QVERIFY(switcherBottom <= tabBar->mapToScene(QPointF(0, 0)).y());

    // Typing filters at once, from what the stores hold.
    typeText(view, QStringLiteral("ann"));
    auto *results = switcher->property("results").value<QQuickItem *>();
    // "ann" finds Anna Berg, Annie and the ticket "Anna's invoice"; Bob drops out. All three match
    // at the start, so the clients come first and the ticket is row 2.
    QTRY_COMPARE(results->property("count").toInt(), 3);
    const QList<QQuickItem *> rows = visibleItems(results, QStringLiteral("switcherRow"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(accessibleName(rows[0]), QStringLiteral("Client Anna Berg, c42@example.com"));
    QCOMPARE(accessibleName(rows[2]), QStringLiteral("Ticket Anna's invoice, #7"));
    QCOMPARE(f.portal.portal.requestsFor(kClients).size(), clientLoads);

    // Down, Enter: the second client's detail, as a click on its row opens it.
    QTest::keyClick(view, Qt::Key_Down);
    // The highlight starts on row 0, so one Down puts it on Annie, id 43.
    QCOMPARE(results->property("currentIndex").toInt(), 1);
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("clientDetailScreen")));
    QVERIFY(!switcher->property("visible").toBool());
    QCOMPARE(f.shell.find("appBarTitle")->property("text").toString(), QStringLiteral("Annie"));
    // The wait matters for the loop after it: with no request recorded yet, the loop would check
    // nothing and pass.
    QTRY_VERIFY(!f.portal.portal.requestsFor(kDetail).isEmpty());
    for (const RecordedRequest &request : f.portal.portal.requestsFor(kDetail))
        QCOMPARE(request.field("client_id"), QStringLiteral("43"));

    // Back home, Ctrl+K starts afresh; "#7" and Enter open the ticket.
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(switcher->property("opened").toBool());
    // The field held "ann" when the switcher was last used, so an empty text shows that opening
    // clears it.
    QCOMPARE(field->property("text").toString(), QString());
    typeText(view, QStringLiteral("#7"));
    QTRY_COMPARE(results->property("count").toInt(), 1);
    // This is the keypad's Enter, while the step before used Return; both keys must open the
    // highlighted row.
    QTest::keyClick(view, Qt::Key_Enter);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("ticketDetailScreen")));
    QCOMPARE(f.shell.find("appBarTitle")->property("text").toString(), QStringLiteral("Anna's invoice"));

    // Escape closes it and leaves the home screen as it was.
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(switcher->property("opened").toBool());
    typeText(view, QStringLiteral("zzz"));
    // With no match, exactly one hint must show. It is looked for from the window's root item, not
    // within the result list.
    QTRY_COMPARE(visibleItems(f.shell.view()->contentItem(), QStringLiteral("switcherHint")).size(), 1);
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!switcher->property("visible").toBool());
    QCOMPARE(f.shell.screenName(), QStringLiteral("homeScreen"));
    // A depth of 1 means that no screen was pushed on top of home.
    QCOMPARE(f.shell.depth(), 1);
}

// The user has moved the highlight with the arrows when the stores change
// underneath (a search on the Clients tab, the ticket list's refresh): the
// highlight stays on the client it was on, wherever that row now is, and
// Enter opens that client. New text goes back to the first row.
void TestQuickSwitcher::highlightStaysWhenTheStoresChange()
{
    ShellFixture f;
    f.portal.portal.on(kClients,
                       FakeReply::success(R"({"clients": [)" + clientJson(42, "Anna Berg") + ','
                                          + clientJson(43, "Annie") + ',' + clientJson(44, "Annabel") + "]}"));
    f.portal.portal.on(kTickets, FakeReply::success(R"({"tickets": [)" + ticketJson(7, "Anna's invoice") + "]}"));
    QVERIFY(f.openSignedIn());
    ClientsNotifier *clients = f.context->stores()->clients();
    QTRY_COMPARE(clients->state().clients.size(), 3);
    QTRY_COMPARE(f.context->stores()->tickets()->state().tickets.size(), 1);

    QQuickView *view = f.shell.view();
    QObject *switcher = f.shell.screen()->property("switcher").value<QObject *>();
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(switcher->property("opened").toBool());
    typeText(view, QStringLiteral("ann"));
    auto *results = switcher->property("results").value<QQuickItem *>();
    // Rows are Anna Berg, Annie, Annabel and the ticket, so two Downs from row 0 reach Annabel at
    // index 2.
    QTRY_COMPARE(results->property("count").toInt(), 4);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(results->property("currentIndex").toInt(), 2);

    // A client comes in ahead of the others, and the ticket list refreshes.
    f.portal.portal.on(kClients, FakeReply::success(R"({"clients": [)" + clientJson(41, "Anny") + ','
                                                    + clientJson(42, "Anna Berg") + ',' + clientJson(43, "Annie")
                                                    + ',' + clientJson(44, "Annabel") + "]}"));
    // The new reply has to be in place before the refresh asks for it. runTask gives back the
    // finished result, so both stores hold their new lists before the rows are checked.
    QVERIFY(runTask(clients->refresh()).ok());
    QVERIFY(runTask(f.context->stores()->tickets()->refresh()).ok());
    QTRY_COMPARE(results->property("count").toInt(), 5);
    // Anny now stands first and moves Annabel from row 2 to row 3. A highlight that merely kept
    // its number would be on Annie, and Enter would open the wrong client.
    QTRY_COMPARE(results->property("currentIndex").toInt(), 3);
    QCOMPARE(accessibleName(results->property("currentItem").value<QQuickItem *>()),
             QStringLiteral("Client Annabel, c44@example.com"));

    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("clientDetailScreen")));
    QCOMPARE(f.shell.find("appBarTitle")->property("text").toString(), QStringLiteral("Annabel"));

    // Back home, new text starts at the first row.
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(switcher->property("opened").toBool());
    // "an" and "ann" find the same five rows here. The return to row 0 after the last letter is
    // therefore due to the new text, not to a change in the list.
    typeText(view, QStringLiteral("an"));
    QTRY_COMPARE(results->property("count").toInt(), 5);
    QTest::keyClick(view, Qt::Key_Down);
    typeText(view, QStringLiteral("n"));
    // This is compared without waiting, so the highlight must be back on the first row by the time
    // the key press has been handled.
    QCOMPARE(results->property("currentIndex").toInt(), 0);
}

QTEST_MAIN(TestQuickSwitcher)
#include "test_quick_switcher.moc"
