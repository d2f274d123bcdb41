// The six data stores: their observable states through each operation, and
// overlapping operations whose answers arrive out of order.

#include "client_detail_notifier.h"
#include "clients_notifier.h"
#include "dashboard_notifier.h"
#include "notifications_notifier.h"
#include "portal_fixture.h"
#include "state_recorder.h"
#include "task_runner.h"
#include "ticket_messages_notifier.h"
#include "tickets_notifier.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
using Statuses = QList<LoadingStatus>;
constexpr auto kLoading = LoadingStatus::Loading;
constexpr auto kLoaded = LoadingStatus::Loaded;
constexpr auto kError = LoadingStatus::Error;

// Runs tasks side by side and waits for all of them.
template<typename... Tasks>
void runTogether(Tasks &&...tasks)
{
    // The tasks move into parameters of a lambda without captures, so they live in the coroutine's
    // own frame and outlast the temporary lambda. The fold awaits them one after another, yet they
    // overlap, because a QCoro task starts running when it is called, not when it is awaited. The
    // arguments are moved from even when they are passed as lvalues.
    QCoro::Task<> all = [](Tasks... t) -> QCoro::Task<> { (co_await std::move(t), ...); }(std::move(tasks)...);
    // A failed QVERIFY returns from this helper only; the calling test runs on to its next check.
    QVERIFY(runTask(std::move(all)).ok());
}
} // namespace

// Qt Test runs each private slot as a test of its own. Every one signs in on a fresh PortalFixture
// and builds its stores on that environment, so request counts and queued replies start anew. The
// usual round is to queue replies with next() or set a standing one with on(), drive an operation
// to its end with runTask, then compare the store's state, the recorded states and the requests
// the portal saw.
class TestDataStores : public QObject
{
    Q_OBJECT

private slots:
    void clientsLoadShowsLoadingThenData();
    void clientsRefreshKeepsDataWhileLoadingAndUsesTheQuery();
    void overlappingSearchesKeepTheNewestAnswer();
    void failedRefreshEmptiesTheList();
    void clientDetailNeedsBothRequests();
    void dashboardRefreshFailureDropsData();
    void notificationsCountsAndDismissals();
    void ticketsCreateAndClose();
    void ticketMessagesSendReply();
    void storesSendNothingUntilAsked();
};

void TestDataStores::clientsLoadShowsLoadingThenData()
{
    PortalFixture f;
    f.signIn();
    ClientsNotifier store(f.environment);
    QCOMPARE(store.state().status, LoadingStatus::Initial);
    // The recorder is made after the check for Initial and lists only the changes from here on,
    // which is why Initial is missing from the expected statuses.
    StateRecorder recorder(&store);
    f.portal.next(FakeReply::success(R"({"clients": [{"id": 1, "name": "Ann"}]})"));
    runTask(store.load());
    // The extra parentheses keep the comma inside the braces from being read by the preprocessor
    // as another macro argument.
    QCOMPARE(recorder.statuses(), (Statuses{kLoading, kLoaded}));
    QVERIFY(recorder.states().front().clients.isEmpty());
    QCOMPARE(store.state().clients.size(), 1);
    QCOMPARE(store.state().error, std::nullopt);
    // Looking for the field's name is stricter than comparing its value: a search field sent with
    // an empty text would fail here too.
    QVERIFY(!f.portal.requests().back().fieldNames().contains("search"));
    // Screens read the state without its rows (they show them through a
    // list model), so a copy kept by QML never holds on to a replaced list.
    const auto shown = store.property("state").value<ClientsState>();
    QCOMPARE(shown.status, kLoaded);
    QVERIFY(shown.clients.isEmpty());

    // The store holds one row at this point, so the empty list below shows that a failed load
    // drops rows it already had.
    f.portal.next(FakeReply::failure("Clients are unavailable"));
    runTask(store.load());
    QCOMPARE(store.state().status, kError);
    QCOMPARE(store.state().error, QStringLiteral("Clients are unavailable"));
    QVERIFY(store.state().clients.isEmpty());
    QCOMPARE(store.property("state").value<ClientsState>().errorText(), QVariant(QStringLiteral("Clients are unavailable")));
}

void TestDataStores::clientsRefreshKeepsDataWhileLoadingAndUsesTheQuery()
{
    PortalFixture f;
    f.signIn();
    ClientsNotifier store(f.environment);
    // A standing reply serves every request for this action, however many follow; next() would
    // need one queued reply for each search, load and refresh below.
    f.portal.on("halvane_mobile_clients", FakeReply::success(R"({"clients": [{"id": 1}]})"));
    runTask(store.search("ann"));
    QCOMPARE(store.state().searchQuery, QStringLiteral("ann"));
    QCOMPARE(store.property("state").value<ClientsState>().searchQuery, QStringLiteral("ann"));
    QCOMPARE(f.portal.requests().back().field("search"), QStringLiteral("ann"));

    // Recording starts after the search, so the single Loaded expected below belongs to the
    // refresh alone: it goes from Loaded to Loaded without passing through Loading.
    StateRecorder recorder(&store);
    runTask(store.refresh());
    QCOMPARE(recorder.statuses(), Statuses{kLoaded});
    QCOMPARE(f.portal.requests().back().field("search"), QStringLiteral("ann"));
    QCOMPARE(store.state().searchQuery, QStringLiteral("ann"));

    // A plain load forgets the query: "ann" becomes empty, and the refresh after it must therefore
    // send no search field.
    runTask(store.load());
    QCOMPARE(store.state().searchQuery, QString());
    runTask(store.refresh());
    QVERIFY(!f.portal.requests().back().fieldNames().contains("search"));

    runTask(store.search(""));
    QVERIFY2(!f.portal.requests().back().fieldNames().contains("search"), "an empty query sends no search");
}

void TestDataStores::overlappingSearchesKeepTheNewestAnswer()
{
    PortalFixture f;
    f.signIn();
    ClientsNotifier store(f.environment);
    // The older search answers last; both requests still reach the portal.
    f.portal.next(FakeReply::success(R"({"clients": [{"id": 1, "name": "Older"}]})").after(300ms));
    // Queued replies go out in the order the requests arrive, so the first search gets the delayed
    // "Older" and the second gets "Newer" at once.
    f.portal.next(FakeReply::success(R"({"clients": [{"id": 2, "name": "Newer"}]})"));
    // The call already starts the search; the returned task is kept so that it can be awaited
    // later together with the second one.
    auto older = store.search("ab");
    QTRY_COMPARE(f.portal.requests().size(), 1); // keep the arrival order fixed
    auto newer = store.search("abc");
    // Waiting for both matters: the older answer comes about 300 ms after the newer one, and the
    // checks below must run after it had its chance to overwrite the list.
    runTogether(std::move(older), std::move(newer));
    QCOMPARE(f.portal.requests().size(), 2);
    QCOMPARE(f.portal.requests().at(0).field("search"), QStringLiteral("ab"));
    QCOMPARE(f.portal.requests().at(1).field("search"), QStringLiteral("abc"));
    // The size is checked before front(), which must not be called on an empty list.
    QCOMPARE(store.state().clients.size(), 1);
    QCOMPARE(store.state().clients.front().name(), QStringLiteral("Newer"));
    QCOMPARE(store.state().searchQuery, QStringLiteral("abc"));

    // A late failure of an older request leaves the newer answer in place,
    // and a refresh overtaken by a search gives way to it.
    f.portal.next(FakeReply::failure("Old trouble").after(300ms));
    f.portal.next(FakeReply::success(R"({"clients": [{"id": 3, "name": "Third"}]})"));
    auto refresh = store.refresh();
    // The count runs over the whole test: two searches so far plus this refresh make three.
    // Waiting for it ties the delayed failure to the refresh and not to the search.
    QTRY_COMPARE(f.portal.requests().size(), 3);
    auto search = store.search("t");
    runTogether(std::move(refresh), std::move(search));
    // Had the overtaken refresh been applied when its failure came in last, the status would be
    // Error and the list empty.
    QCOMPARE(store.state().status, kLoaded);
    QCOMPARE(store.state().clients.front().name(), QStringLiteral("Third"));
    QCOMPARE(store.state().searchQuery, QStringLiteral("t"));
}

void TestDataStores::failedRefreshEmptiesTheList()
{
    PortalFixture f;
    f.signIn();
    ClientsNotifier store(f.environment);
    f.portal.next(FakeReply::success(R"({"clients": [{"id": 1}]})"));
    runTask(store.search("a"));
    // The reply arrives but cannot be read as JSON, so this failure comes from the body and not
    // from a refusal by the portal.
    f.portal.next(FakeReply::raw("not json"));
    runTask(store.refresh());
    QCOMPARE(store.state().status, kError);
    QVERIFY(store.state().clients.isEmpty());
    // The failure clears the query "a" along with the rows.
    QCOMPARE(store.state().searchQuery, QString());
    QVERIFY(!store.state().error->isEmpty());
}

// The client and its services are two requests of the same form, sent side
// by side; which one the fake portal sees first is not fixed. Each reply
// below therefore serves either request alike.
void TestDataStores::clientDetailNeedsBothRequests()
{
    PortalFixture f;
    f.signIn();
    ClientDetailNotifier store(f.environment);
    // One body carries both the client and the services, and each request takes the part it needs,
    // so the order of arrival does not matter.
    const QByteArray both = R"({"client": {"id": 5, "name": "Bo"}, "services": [{"type": "vpn"}, {"type": "crm"}]})";
    f.portal.next(FakeReply::success(both));
    f.portal.next(FakeReply::success(both));
    StateRecorder recorder(&store);
    runTask(store.load(5));
    // Two replies still make just one Loading and one Loaded; no state with only half of the data
    // is shown in between.
    QCOMPARE(recorder.statuses(), (Statuses{kLoading, kLoaded}));
    QCOMPARE(store.state().client->name(), QStringLiteral("Bo"));
    QCOMPARE(store.state().services.size(), 2);
    QCOMPARE(f.portal.requests().size(), 2);
    QVERIFY2(f.portal.requests().at(0).field("client_id") == "5" && f.portal.requests().at(1).field("client_id") == "5",
             "both requests ask for the same client");

    // One request fails at once, the other answers later: the load waits
    // for both before it shows the failure.
    f.portal.next(FakeReply::failure("No such client"));
    f.portal.next(FakeReply::success(R"({"client": {"id": 9}, "services": []})").after(200ms));
    runTask(store.load(9));
    // Two replies from the first load and two from this one make four. A load that gave up at the
    // first failure would return with the 200 ms reply still unsent and the count at three.
    QCOMPARE(f.portal.repliesSent(), 4);
    QCOMPARE(store.state().status, kError);
    QCOMPARE(store.state().error, QStringLiteral("No such client"));

    // One succeeds, the other fails: the whole load fails and keeps no client.
    f.portal.next(FakeReply::success(R"({"client": {"id": 6}, "services": []})"));
    f.portal.next(FakeReply::failure("Services unavailable"));
    runTask(store.load(6));
    QCOMPARE(store.state().status, kError);
    QCOMPARE(store.state().client, std::nullopt);
    QCOMPARE(store.state().error, QStringLiteral("Services unavailable"));
}

void TestDataStores::dashboardRefreshFailureDropsData()
{
    PortalFixture f;
    f.signIn();
    DashboardNotifier store(f.environment);
    f.portal.next(FakeReply::success(R"({"name": "Ann", "balance": 10})"));
    runTask(store.load());
    QCOMPARE(store.state().data->userName(), QStringLiteral("Ann"));

    StateRecorder recorder(&store);
    // The portal reports success here, so the error comes from the content of the reply, which the
    // store cannot use.
    f.portal.next(FakeReply::success(R"({"recent_activity": 5})"));
    runTask(store.refresh());
    // As with the clients, a refresh shows no Loading state; the one change goes straight to Error
    // and takes the data with it.
    QCOMPARE(recorder.statuses(), Statuses{kError});
    QCOMPARE(store.state().data, std::nullopt);
}

void TestDataStores::notificationsCountsAndDismissals()
{
    PortalFixture f;
    f.signIn();
    NotificationsNotifier store(f.environment);
    f.portal.next(FakeReply::success(
        R"({"notifications": [{"id": 1}, {"id": 2, "is_read": true}, {"id": 3, "read": "0"}, {"id": 1}]})"));
    runTask(store.load());
    // Both entries with id 1 count, and so does id 3, whose "read" is the text "0"; only id 2 is
    // read. That makes three.
    QCOMPARE(store.state().unreadCount(), 3);

    f.portal.next(FakeReply::failure("Could not dismiss"));
    StateRecorder recorder(&store);
    runTask(store.dismiss(1));
    QVERIFY2(recorder.states().isEmpty(), "a failed dismissal changes nothing");

    f.portal.next(FakeReply::success());
    runTask(store.dismiss(1));
    QCOMPARE(store.state().notifications.size(), 2); // both entries with id 1 go
    QCOMPARE(f.portal.requests().back().field("notification_id"), QStringLiteral("1"));

    // An id that is not in the list is still sent to the portal, and its success leaves the two
    // remaining rows, ids 2 and 3, as they are.
    f.portal.next(FakeReply::success());
    runTask(store.dismiss(99));
    QCOMPARE(f.portal.requests().back().field("notification_id"), QStringLiteral("99"));
    QCOMPARE(store.state().status, kLoaded);
    QCOMPARE(store.state().notifications.size(), 2);

    // The rows go only once the portal has agreed: the refused call keeps both, the accepted one
    // empties the list and the status stays Loaded.
    f.portal.next(FakeReply::failure("No"));
    runTask(store.dismissAll());
    QCOMPARE(store.state().notifications.size(), 2);
    f.portal.next(FakeReply::success());
    runTask(store.dismissAll());
    QVERIFY(store.state().notifications.isEmpty());
    QCOMPARE(store.state().status, kLoaded);
}

void TestDataStores::ticketsCreateAndClose()
{
    PortalFixture f;
    f.signIn();
    TicketsNotifier store(f.environment);
    f.portal.on("halvane_mobile_tickets",
                FakeReply::success(R"({"tickets": [{"id": 1, "status": "answered"}, {"id": 2},
                                                   {"id": 3, "status": "admin_reply"}]})"));
    runTask(store.load());
    // Both "answered" and "admin_reply" count as a reply from the admin; ticket 2, which has no
    // status, does not.
    QCOMPARE(store.state().adminReplyCount(), 2);

    f.portal.next(FakeReply::failure("Subject too long"));
    StateRecorder recorder(&store);
    auto created = runTask(store.createTicket("S", "M"));
    // A refused creation is told through the return value false, without touching the store's
    // state, whereas a refused close further down is raised as an error.
    QCOMPARE(created.value, false);
    QVERIFY(recorder.states().isEmpty());

    // Created, but the refresh after it fails: still true, the store shows the failure.
    f.portal.on("halvane_mobile_tickets", FakeReply::failure("List unavailable"));
    // The queued reply answers the creation, and the refresh that follows falls back to the
    // standing failure set just above.
    f.portal.next(FakeReply::success(R"({"ticket": {"id": 4}})"));
    created = runTask(store.createTicket("S", "M"));
    QCOMPARE(created.value, true);
    QCOMPARE(store.state().status, kError);
    QCOMPARE(store.state().error, QStringLiteral("List unavailable"));

    // A failed close is raised and no refresh follows.
    const qsizetype before = f.portal.requests().size();
    f.portal.next(FakeReply::failure("Already closed"));
    const auto closed = runTask(store.closeTicket(1));
    QCOMPARE(closed.errorText, QStringLiteral("Already closed"));
    // Exactly one more request means that only the close itself was sent.
    QCOMPARE(f.portal.requests().size(), before + 1);

    f.portal.on("halvane_mobile_tickets", FakeReply::success(R"({"tickets": []})"));
    f.portal.next(FakeReply::success());
    QVERIFY(runTask(store.closeTicket(1)).ok());
    // The last request being the list shows that a successful close is followed by a refresh,
    // which also replaces the earlier Error with Loaded.
    QCOMPARE(f.portal.requests().last().action(), QStringLiteral("halvane_mobile_tickets"));
    QCOMPARE(store.state().status, kLoaded);
}

void TestDataStores::ticketMessagesSendReply()
{
    PortalFixture f;
    f.signIn();
    TicketMessagesNotifier store(f.environment);
    f.portal.next(FakeReply::failure("No such ticket"));
    runTask(store.load(7));
    QCOMPARE(store.state().status, kError);

    // Sending from the error state ends loaded: the empty list plus the reply.
    StateRecorder recorder(&store);
    f.portal.next(FakeReply::success(R"({"message": {"message": "Thanks", "is_admin": false}})"));
    auto sent = runTask(store.sendReply(7, "Thanks"));
    QCOMPARE(sent.value, true);
    // The two states are the one while sending and the one with the answer. The first already has
    // the old error cleared and the status Loaded, before the portal has replied.
    QCOMPARE(recorder.states().size(), 2);
    QVERIFY(recorder.states().front().isSending);
    QCOMPARE(recorder.states().front().status, kLoaded);
    QCOMPARE(recorder.states().front().error, std::nullopt);
    QCOMPARE(store.state().messages.size(), 1);
    QVERIFY(!store.state().isSending);

    // Unlike a failed load, a failed send keeps the status Loaded and the one message already
    // there; only the error text is set, and isSending is reset.
    f.portal.next(FakeReply::failure("Ticket is closed"));
    sent = runTask(store.sendReply(7, "Again"));
    QCOMPARE(sent.value, false);
    QCOMPARE(store.state().status, kLoaded);
    QCOMPARE(store.state().messages.size(), 1);
    QCOMPARE(store.state().error, QStringLiteral("Ticket is closed"));
    QVERIFY(!store.state().isSending);
}

void TestDataStores::storesSendNothingUntilAsked()
{
    PortalFixture f;
    f.signIn();
    ClientsNotifier clients(f.environment);
    DashboardNotifier dashboard(f.environment);
    TicketsNotifier tickets(f.environment);
    // The wait runs the event loop, so a request that a constructor had merely scheduled would
    // also reach the portal and be seen.
    QTest::qWait(20);
    QVERIFY(f.portal.requests().isEmpty());
}

// This main creates a QCoreApplication without a GUI, enough for the event loop that the tasks and
// timed waits need. The moc include below it is required because the Q_OBJECT class is defined in
// a source file.
QTEST_GUILESS_MAIN(TestDataStores)
#include "test_data_stores.moc"
