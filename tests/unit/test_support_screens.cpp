// The Support tab and a ticket's conversation: the new-ticket rules and one
// creation at a time, replies (a failed one gives its text back), the close
// flow, answers that arrive after their screen was left, and the real
// controls driven by mouse and keyboard, with the shared list states.

#include "message_center.h"
#include "new_ticket_controller.h"
#include "shell_fixture.h"
#include "task_runner.h"
#include "ticket_detail_controller.h"
#include "ticket_messages_notifier.h"
#include "tickets_notifier.h"

#include <QAccessible>
#include <QPointer>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// The fake portal scripts its replies and files the requests it got under these action names, so
// on() and requestsFor() must be given the same constant.
const QString kTickets = QStringLiteral("halvane_mobile_tickets");
const QString kCreate = QStringLiteral("halvane_mobile_create_ticket");
const QString kMessages = QStringLiteral("halvane_mobile_ticket_messages");
const QString kReply = QStringLiteral("halvane_mobile_reply_ticket");
const QString kClose = QStringLiteral("halvane_mobile_close_ticket");

// 15:30 UTC is 10:30 in New York, the tests' zone.
const QByteArray kUpdatedAt = "2026-12-15T15:30:00Z";

// The texts go into the JSON unescaped, so a subject must not hold quotes, backslashes or line
// breaks. The id is filled in first; the three texts then go in with a single arg() call, so a
// percent sign followed by a digit in the subject is not taken for a placeholder.
QByteArray ticketJson(int id, const char *subject, const char *status)
{
    return QStringLiteral(R"({"id": %1, "subject": "%2", "status": "%3", "updated_at": "%4"})")
        .arg(id)
        .arg(QString::fromUtf8(subject), QString::fromUtf8(status), QString::fromUtf8(kUpdatedAt))
        .toUtf8();
}

// An empty list gives "tickets": [], which is a valid answer and leads to the empty state, not to
// the error.
QByteArray ticketsReply(const QList<QByteArray> &tickets)
{
    return R"({"tickets": [)" + tickets.join(',') + "]}";
}

// Text is inserted unescaped here as well. Each message has the id 1, so tests must tell messages
// apart by text, order or count.
QByteArray messageJson(const QString &text, bool fromStaff)
{
    return QStringLiteral(R"({"id": 1, "message": "%1", "is_admin": %2, "created_at": "%3"})")
        .arg(text, fromStaff ? QStringLiteral("true") : QStringLiteral("false"), QString::fromUtf8(kUpdatedAt))
        .toUtf8();
}

// The customer's message comes first and the staff's second. conversationByMouseAndKeyboard()
// depends on this order for isOwn, and several tests count on starting with two messages.
QByteArray twoMessages()
{
    return R"({"messages": [)" + messageJson("My domain is down", false) + ','
        + messageJson("We are looking at it", true) + "]}";
}

// The portal's echo of a reply.
FakeReply replyEcho(const QString &text)
{
    return FakeReply::success(R"({"message": )" + messageJson(text, false) + "}");
}

// The program's context over a fake portal, signed in, without a window:
// for the controllers alone.
struct SupportFixture
{
    // Signs in before the context is built, so the context starts over an environment that already
    // has its session.
    SupportFixture()
    {
        portal.signIn();
        context.emplace(portal.environment);
    }
    // The context was built from the portal's environment and so is taken down before it. Keep
    // context declared after portal: members are destroyed in reverse order, which agrees with
    // this reset.
    ~SupportFixture() { context.reset(); }

    [[nodiscard]] QList<RecordedRequest> sent(const QString &action) const
    {
        return portal.portal.requestsFor(action);
    }
    [[nodiscard]] FakePortal &fake() { return portal.portal; }
    [[nodiscard]] MessageCenter *messages() { return context->messages(); }
    [[nodiscard]] TicketMessagesNotifier *conversation() { return context->stores()->ticketMessages(); }

    PortalFixture portal;
    // Optional because it can be built only in the constructor's body, after signIn() has run.
    std::optional<AppContext> context;
};

// Sends the keys to the window, which passes them to whatever item has the focus, so the focus
// must be settled first. Use plain ASCII only: toLatin1() turns a character outside Latin-1 into
// 0. Line breaks are sent as Key_Return by the tests themselves.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(window, ch.toLatin1());
}

} // namespace

class TestSupportScreens : public QObject
{
    Q_OBJECT

private slots:
    // The controllers against the scripted portal.
    void newTicketRules_data();
    void newTicketRules();
    void createTicketOutcomes_data();
    void createTicketOutcomes();
    void doubleSubmitSendsOneRequest();
    void sendReplyOutcomes_data();
    void sendReplyOutcomes();
    void closeOutcomes_data();
    void closeOutcomes();
    void answersAfterTheScreenWasLeftChangeNothing_data();
    void answersAfterTheScreenWasLeftChangeNothing();

    // The real screens.
    void ticketListStates();
    void conversationByMouseAndKeyboard();
    void newTicketSheetKeepsItsTextsOnFailure();
    void sheetLeavesTheTabBarInView();
    void closeFlowOnScreen();
    void closedTicketOffersNoReplyNorClose();
    void pullRefreshesWithoutLoading_data();
    void pullRefreshesWithoutLoading();
    void keyboardReachesAndOpensATicket();
    void longConversationMakesOnlyVisibleRowsAndShowsItsEnd();
    void repliesTypedWhileOneIsOnItsWay_data();
    void repliesTypedWhileOneIsOnItsWay();
    void ticketScreenShowsItsOwnTicketFromItsFirstFrame();
    void refreshedListKeepsItsPlaceAndFocus();
};

void TestSupportScreens::newTicketRules_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("subjectError");
    QTest::addColumn<QString>("messageError");

    QTest::newRow("both empty") << "" << "" << "Subject is required" << "Message is required";
    QTest::newRow("no message") << "Domain" << "" << "" << "Message is required";
    QTest::newRow("no subject") << "" << "Help" << "Subject is required" << "";
    // Only an empty text fails; blanks are sent as typed.
    QTest::newRow("three blanks as subject") << "   " << " hi\n" << "" << "";
}

void TestSupportScreens::newTicketRules()
{
    QFETCH(QString, subject);
    QFETCH(QString, message);
    QFETCH(QString, subjectError);
    QFETCH(QString, messageError);
    SupportFixture f;
    // Both actions are scripted because a creation that goes through is followed by a refresh of
    // the ticket list.
    f.fake().on(kCreate, FakeReply::success(R"({"ticket": )" + ticketJson(9, "x", "open") + "}"));
    f.fake().on(kTickets, FakeReply::success(ticketsReply({})));
    // Declared after the fixture, so it is destroyed before the context it works on.
    NewTicketController controller;
    QSignalSpy created(&controller, &NewTicketController::created);

    const bool valid = subjectError.isEmpty() && messageError.isEmpty();
    // submit() answers at once: false when a rule fails, with both error texts already set, so
    // that one press reports both empty fields together.
    QCOMPARE(controller.submit(subject, message), valid);
    QCOMPARE(controller.subjectError(), subjectError);
    QCOMPARE(controller.messageError(), messageError);
    if (!valid) {
        QVERIFY(!controller.submitting());
        // That nothing was sent can be seen only after the event loop has run; the short wait
        // gives a wrongly sent request time to reach the portal.
        QTest::qWait(20);
        QVERIFY(f.sent(kCreate).isEmpty());
        return;
    }
    // wait() looks for a signal emitted from now on, so it relies on created() coming with the
    // portal's answer and not from inside submit().
    QVERIFY(created.wait());
    const RecordedRequest request = f.sent(kCreate).front();
    // For the row of blanks the portal must receive "   " and " hi\n" unchanged. Replies to a
    // ticket behave differently: those are trimmed before they are sent.
    QCOMPARE(request.field("subject"), subject);
    QCOMPARE(request.field("message"), message);
}

void TestSupportScreens::createTicketOutcomes_data()
{
    QTest::addColumn<FakeReply>("createReply");
    QTest::addColumn<FakeReply>("listReply");
    QTest::addColumn<bool>("created");
    // Initial means that the list was never asked for, since the controllers-only fixture does not
    // load it by itself.
    QTest::addColumn<LoadingStatus>("listStatus");

    const FakeReply created = FakeReply::success(R"({"ticket": )" + ticketJson(9, "New", "open") + "}");
    const FakeReply list = FakeReply::success(ticketsReply({ticketJson(9, "New", "open")}));
    QTest::newRow("created, list refreshed") << created << list << true << LoadingStatus::Loaded;
    // A failed refresh does not undo the creation: the notice still says "Ticket created" and the
    // controller has no error. Only the list's own state turns to Error.
    QTest::newRow("created, refresh fails") << created << FakeReply::failure("Busy") << true << LoadingStatus::Error;
    QTest::newRow("portal refuses") << FakeReply::failure("Too many tickets") << list << false
                                    << LoadingStatus::Initial;
    QTest::newRow("malformed reply") << FakeReply::raw("<html>oops</html>") << list << false
                                     << LoadingStatus::Initial;
}

void TestSupportScreens::createTicketOutcomes()
{
    QFETCH(FakeReply, createReply);
    QFETCH(FakeReply, listReply);
    QFETCH(bool, created);
    QFETCH(LoadingStatus, listStatus);
    SupportFixture f;
    f.fake().on(kCreate, createReply);
    f.fake().on(kTickets, listReply);
    NewTicketController controller;
    QSignalSpy createdSpy(&controller, &NewTicketController::created);

    QVERIFY(controller.submit("Domain", "It is down"));
    // Already true before any event has run, which is what lets a second submit() be turned away.
    QVERIFY(controller.submitting());
    QTRY_VERIFY(!controller.submitting());
    QCOMPARE(createdSpy.count(), created ? 1 : 0);
    // Compared without a further wait, so it relies on the list's refresh having settled by the
    // time submitting() is seen to be false.
    QCOMPARE(f.context->stores()->tickets()->state().status, listStatus);
    if (created) {
        QCOMPARE(controller.error(), QString());
        QVERIFY(f.messages()->shown());
        QCOMPARE(f.messages()->text(), QStringLiteral("Ticket created"));
        QCOMPARE(f.messages()->kind(), MessageCenter::Kind::Neutral);
    } else {
        // The sheet stays with its texts and says what happened; nothing is refreshed.
        QCOMPARE(controller.error(), QStringLiteral("Something went wrong"));
        QVERIFY(f.sent(kTickets).isEmpty());
        QVERIFY(!f.messages()->shown());
    }
}

void TestSupportScreens::doubleSubmitSendsOneRequest()
{
    SupportFixture f;
    // The delay holds the first request open, so the second submit() surely meets it on its way.
    f.fake().on(kCreate, FakeReply::success(R"({"ticket": )" + ticketJson(9, "New", "open") + "}").after(100ms));
    f.fake().on(kTickets, FakeReply::success(ticketsReply({})));
    NewTicketController controller;
    QSignalSpy created(&controller, &NewTicketController::created);

    QVERIFY(controller.submit("Domain", "down"));
    // A second creation is dropped and not queued, unlike a second reply, which waits its turn in
    // repliesTypedWhileOneIsOnItsWay().
    QVERIFY(!controller.submit("Domain", "down"));
    QVERIFY(created.wait());
    QCOMPARE(f.sent(kCreate).size(), 1);
    // Once settled, the sheet may send again (say, after a failure).
    QVERIFY(controller.submit("Domain", "down"));
    QTRY_COMPARE(f.sent(kCreate).size(), 2);
}

void TestSupportScreens::sendReplyOutcomes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("sentText"); // empty: nothing is sent
    QTest::addColumn<bool>("appended");
    QTest::addColumn<QString>("shownError");

    QTest::newRow("sent trimmed and appended") << "  Thanks!\n" << replyEcho("Thanks!") << "Thanks!" << true << "";
    // The portal is scripted to accept here, so only the controller's own check for blank text can
    // keep the request from going out.
    QTest::newRow("blanks and line breaks") << " \n\t \n" << replyEcho("x") << "" << false << "";
    QTest::newRow("portal refuses") << "Still down" << FakeReply::failure("This ticket is closed") << "Still down"
                                    << false << "Reply not sent: This ticket is closed";
    // The answer reports success, but its message is the number 5 and not an object. Only the
    // start of the notice is given, because the rest is the parser's own wording; the test
    // compares with startsWith().
    QTest::newRow("malformed echo") << "Hello" << FakeReply::success(R"({"message": 5})") << "Hello" << false
                                    << "Reply not sent: ";
}

void TestSupportScreens::sendReplyOutcomes()
{
    QFETCH(QString, typed);
    QFETCH(FakeReply, reply);
    QFETCH(QString, sentText);
    QFETCH(bool, appended);
    QFETCH(QString, shownError);
    SupportFixture f;
    f.fake().on(kMessages, FakeReply::success(twoMessages()));
    f.fake().on(kReply, reply);
    TicketDetailController controller;
    controller.setTicketId(42);
    QSignalSpy scrolled(&controller, &TicketDetailController::scrollToEnd);
    QSignalSpy failed(&controller, &TicketDetailController::replyFailed);
    // Loads the two messages to the end first, so the later count tells an appended reply (3) from
    // a refused one (2).
    QVERIFY(runTask(f.conversation()->load(42)).ok());

    QCOMPARE(controller.sendReply(typed), !sentText.isEmpty());
    if (sentText.isEmpty()) {
        QTest::qWait(20);
        QVERIFY(f.sent(kReply).isEmpty());
        return;
    }
    // The flag belongs to the shared conversation store, not to the controller, and is up as soon
    // as sendReply() returns.
    QVERIFY(f.conversation()->state().isSending);
    QTRY_VERIFY(!f.conversation()->state().isSending);
    const RecordedRequest request = f.sent(kReply).front();
    QCOMPARE(request.field("ticket_id"), QStringLiteral("42"));
    QCOMPARE(request.field("message"), sentText);
    const auto &messages = f.conversation()->state().messages;
    QCOMPARE(messages.size(), appended ? 3 : 2);
    // The view is asked to scroll only when a message was added; a refused reply leaves the
    // reader's place alone.
    QCOMPARE(scrolled.count(), appended ? 1 : 0);
    if (appended) {
        QCOMPARE(messages.last().message(), sentText);
        QVERIFY(failed.isEmpty());
        return;
    }
    QCOMPARE(failed.size(), 1);
    // The signal carries the text so that the screen can put it back into the field. The texts of
    // these rows have no outer blanks; conversationByMouseAndKeyboard() checks that such blanks
    // come back too.
    QCOMPARE(failed.front().front().toString(), sentText);
    QVERIFY(f.messages()->shown());
    QCOMPARE(f.messages()->kind(), MessageCenter::Kind::Error);
    QVERIFY2(f.messages()->text().startsWith(shownError), qPrintable(f.messages()->text()));
}

void TestSupportScreens::closeOutcomes_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("closed");
    QTest::newRow("closed") << FakeReply::success(R"({"message": "Ticket closed"})") << true;
    QTest::newRow("portal refuses") << FakeReply::failure("Ticket not found") << false;
    // An empty body with status 503 stands for a portal that gives no usable answer; it must end
    // like a refusal.
    QTest::newRow("no answer") << FakeReply::raw("", 503) << false;
}

void TestSupportScreens::closeOutcomes()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, closed);
    SupportFixture f;
    f.fake().on(kClose, reply);
    f.fake().on(kTickets, FakeReply::success(ticketsReply({ticketJson(42, "Domain", "closed")})));
    TicketDetailController controller;
    controller.setTicketId(42);
    QSignalSpy left(&controller, &TicketDetailController::ticketClosed);

    controller.closeTicket();
    // Two replies when the close goes through, one for the close and one for the list's refresh; a
    // refused close stops after the first.
    QTRY_COMPARE(f.fake().repliesSent(), closed ? 2 : 1);
    if (closed) {
        // The refreshed list is read last.
        const auto *tickets = f.context->stores()->tickets();
        // The emptiness test must stay in front: the list has no tickets until the refresh is
        // read, and front() on an empty list is undefined.
        QTRY_VERIFY(!tickets->state().tickets.isEmpty()
                    && tickets->state().tickets.front().status() == TicketStatus::Closed);
    } else {
        // Gives a refresh or a signal that should not happen the time to happen before the counts
        // below are read.
        QTest::qWait(20);
    }
    QCOMPARE(f.sent(kClose).front().field("ticket_id"), QStringLiteral("42"));
    QCOMPARE(left.count(), closed ? 1 : 0);
    // The list is refreshed only after the portal closed the ticket.
    QCOMPARE(f.sent(kTickets).size(), closed ? 1 : 0);
    // After a failed close there is neither a notice nor a ticketClosed signal, so the screen is
    // not left.
    QCOMPARE(f.messages()->shown(), closed);
    if (closed) {
        QCOMPARE(f.messages()->text(), QStringLiteral("Ticket closed"));
        QCOMPARE(f.context->stores()->tickets()->state().tickets.front().status(), TicketStatus::Closed);
    }
}

void TestSupportScreens::answersAfterTheScreenWasLeftChangeNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("reply refused") << kReply;
    QTest::newRow("ticket closed") << kClose;
    QTest::newRow("creation refused") << kCreate;
}

void TestSupportScreens::answersAfterTheScreenWasLeftChangeNothing()
{
    QFETCH(QString, action);
    SupportFixture f;
    // With 50 ms before each answer, the controllers can be destroyed while the request is still
    // open.
    f.fake().on(kReply, FakeReply::failure("Nope").after(50ms));
    f.fake().on(kCreate, FakeReply::failure("Nope").after(50ms));
    f.fake().on(kClose, FakeReply::success().after(50ms));
    f.fake().on(kTickets, FakeReply::success(ticketsReply({})));
    // Held by pointer so that they can be destroyed in the middle of the test, as leaving a screen
    // does, while the context and its stores live on.
    auto detail = std::make_unique<TicketDetailController>();
    auto sheet = std::make_unique<NewTicketController>();
    detail->setTicketId(7);
    if (action == kReply)
        QVERIFY(detail->sendReply("words"));
    else if (action == kClose)
        detail->closeTicket();
    else
        QVERIFY(sheet->submit("Subject", "Message"));
    // The request must have reached the portal before the controllers go; otherwise the test might
    // cover a request that was never sent.
    QTRY_COMPARE(f.sent(action).size(), 1);
    detail.reset();
    sheet.reset();

    // A close that went through is followed by the list's refresh.
    QTRY_COMPARE(f.fake().repliesSent(), action == kClose ? 2 : 1);
    // repliesSent() counts on the portal's side. The extra wait lets the program handle the
    // answer, which is when a late notice would appear.
    QTest::qWait(30);
    QVERIFY2(!f.messages()->shown(), qPrintable(f.messages()->text()));
}

// Drives the Support tab of a signed-in home screen.
struct SupportShell : ShellFixture
{
    // Opening a ticket loads its messages, so they are scripted here for all tests. The ticket
    // list is left to each test, which must script it before openSupportTab().
    SupportShell()
    {
        portal.signIn();
        portal.portal.on(kMessages, FakeReply::success(twoMessages()));
    }

    // Returns false at the step that failed instead of checking by itself, so the caller's QVERIFY
    // ends the test; a QVERIFY in a helper would only leave the helper.
    [[nodiscard]] bool openSupportTab()
    {
        if (!open() || !shell.waitForScreen(QStringLiteral("homeScreen")))
            return false;
        QQuickItem *tab = shell.findItem(QStringLiteral("tab2"));
        if (!tab)
            return false;
        click(shell.view(), tab);
        return QTest::qWaitFor([&] { return shell.findItem(QStringLiteral("supportTab")) != nullptr; });
    }
    [[nodiscard]] QQuickItem *item(const QString &name) const { return shell.findItem(name); }
    // Returns only items that are visible, whereas item() may find one that exists but is hidden.
    // Use this one to ask what the user sees.
    [[nodiscard]] QList<QQuickItem *> shown(const QString &name) const
    {
        return visibleItems(shell.screen(), name);
    }
    [[nodiscard]] bool isShown(const QString &name) const { return !shown(name).isEmpty(); }
    // Returns a QObject because a Qt Quick popup is not an item; the sheet's geometry and state
    // are read as properties.
    [[nodiscard]] QObject *popup(const QString &name) const
    {
        return shell.find(name);
    }
    // Opens the first ticket of the list with a click.
    [[nodiscard]] bool openFirstTicket()
    {
        // The list is loaded after the tab opens, so the first card may take a moment; without the
        // wait front() could be called on an empty list.
        if (!QTest::qWaitFor([&] { return isShown(QStringLiteral("ticketCard")); }))
            return false;
        click(shell.view(), shown(QStringLiteral("ticketCard")).front());
        return shell.waitForScreen(QStringLiteral("ticketDetailScreen"));
    }
    [[nodiscard]] const TicketMessagesState &conversation()
    {
        return context->stores()->ticketMessages()->state();
    }
    // The named field is a wrapper that hands out its inner control as "input". Focus, keys and
    // text checks need that inner control. Gives null when there is no reply field.
    [[nodiscard]] QQuickItem *replyInput() const
    {
        QObject *field = shell.find(QStringLiteral("replyField"));
        return field ? field->property("input").value<QQuickItem *>() : nullptr;
    }
};

void TestSupportScreens::ticketListStates()
{
    SupportShell f;
    // Scripted before the tab is opened, because opening it sends the first request for the list.
    f.portal.portal.on(kTickets, FakeReply::failure("Database is down"));
    QVERIFY(f.openSupportTab());
    TicketsNotifier *tickets = f.context->stores()->tickets();

    // Error: the icon, the fixed message (not the portal's) and "Retry".
    QTRY_VERIFY(f.isShown("listError"));
    QCOMPARE(f.item("listErrorText")->property("text").toString(), QStringLiteral("Something went wrong"));
    QVERIFY(f.isShown("retryButton"));
    QCOMPARE(accessibleName(f.item("retryButton")), QStringLiteral("Retry"));
    // The four list states exclude each other: while the error shows, none of the other three may
    // be visible.
    QVERIFY(!f.isShown("listPlaceholders") && !f.isShown("listEmpty") && !f.isShown("listRows"));

    // "Retry" runs the full load: placeholders until the answer.
    const int before = f.portal.portal.requestsFor(kTickets).size();
    // The delay keeps the loading state up long enough for the checks right after the click.
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({})).after(50ms));
    click(f.shell.view(), f.item("retryButton"));
    // No wait here: the click itself must put the store into Loading, so the placeholders replace
    // the error before the answer.
    QCOMPARE(tickets->state().status, LoadingStatus::Loading);
    QVERIFY(f.isShown("listPlaceholders"));
    QCOMPARE(f.item("listPlaceholders")->property("itemCount").toInt(), 5);
    QCOMPARE(f.item("listPlaceholders")->property("itemHeight").toReal(), 76.0);

    // Empty: the one grey sentence.
    QTRY_VERIFY(f.isShown("listEmpty"));
    QCOMPARE(f.item("listEmpty")->property("text").toString(), QStringLiteral("No tickets yet"));
    QCOMPARE(f.portal.portal.requestsFor(kTickets).size(), before + 1);

    // F5 refreshes without the loading state; the rows then show.
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({ticketJson(1, "Domain not resolving", "open"),
                                                                  ticketJson(2, "Logo", "answered"),
                                                                  ticketJson(3, "Refund", "resolved")})));
    QList<LoadingStatus> seen;
    // Records the status at each change, since a short Loading between two checks would go
    // unnoticed. It is disconnected after the refresh because the lambda writes to the local list,
    // which is destroyed before the fixture.
    const auto watch = connect(tickets, &Notifier::stateChanged, this, [&] { seen.append(tickets->state().status); });
    QTest::keyClick(f.shell.view(), Qt::Key_F5);
    QTRY_COMPARE(f.shown("ticketCard").size(), 3);
    disconnect(watch);
    // Exactly one change, straight to Loaded. A Loading entry would mean that F5 ran the full load
    // and made the rows give way to placeholders.
    QCOMPARE(seen, QList<LoadingStatus>{LoadingStatus::Loaded});

    // Each card: subject, the status preset (portal words mapped) and the date.
    const QList<QQuickItem *> cards = f.shown("ticketCard");
    // The portal's words "answered" and "resolved" must come out as "Admin Reply" and "Closed";
    // "open" maps directly.
    const QStringList labels{"Open", "Admin Reply", "Closed"};
    for (int i = 0; i < cards.size(); ++i) {
        QQuickItem *badge = ShellWindow::findItemBelow(cards[i], QStringLiteral("ticketStatus"));
        QQuickItem *date = ShellWindow::findItemBelow(cards[i], QStringLiteral("ticketDate"));
        QVERIFY(badge && date);
        QCOMPARE(badge->property("label").toString(), labels[i]);
        QCOMPARE(date->property("text").toString(), QStringLiteral("Dec 15, 10:30 AM"));
    }
    // The card reads as one sentence for screen readers, made of the same three parts that it
    // shows.
    QCOMPARE(accessibleName(cards[0]), QStringLiteral("Domain not resolving, Open, Dec 15, 10:30 AM"));
}

void TestSupportScreens::conversationByMouseAndKeyboard()
{
    SupportShell f;
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({ticketJson(42, "Domain not resolving", "open")})));
    // The echo's text differs from what is typed below, which has a line break. That is enough
    // here: the test checks the request's text and the number of bubbles, not the new bubble's
    // words.
    f.portal.portal.on(kReply, replyEcho("Any news?"));
    QVERIFY(f.openSupportTab());
    QVERIFY(f.openFirstTicket());

    QCOMPARE(f.shell.find("appBarTitle")->property("text").toString(), QStringLiteral("Domain not resolving"));
    QCOMPARE(f.shell.find("appBarSubtitle")->property("text").toString(), QStringLiteral("#42"));
    QTRY_COMPARE(f.shown("messageBubble").size(), 2);
    QCOMPARE(f.portal.portal.requestsFor(kMessages).front().field("ticket_id"), QStringLiteral("42"));
    // isOwn is the reverse of is_admin: the customer's message is the user's own, the staff's is
    // not.
    QCOMPARE(f.shown("messageBubble")[0]->property("isOwn").toBool(), true);
    QCOMPARE(f.shown("messageBubble")[1]->property("isOwn").toBool(), false);

    // Shift+Enter adds a line; Enter sends the trimmed text and clears the field.
    QQuickItem *input = f.replyInput();
    QVERIFY(input);
    input->forceActiveFocus();
    typeText(f.shell.view(), "Any");
    QTest::keyClick(f.shell.view(), Qt::Key_Return, Qt::ShiftModifier);
    typeText(f.shell.view(), "news?");
    QCOMPARE(input->property("text").toString(), QStringLiteral("Any\nnews?"));
    QVERIFY(f.portal.portal.requestsFor(kReply).isEmpty());
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    // Emptied at once, before the portal has answered, so the user can type the next reply.
    QCOMPARE(input->property("text").toString(), QString());
    QTRY_COMPARE(f.shown("messageBubble").size(), 3);
    QCOMPARE(f.portal.portal.requestsFor(kReply).front().field("message"), QStringLiteral("Any\nnews?"));

    // A refused reply comes back into the empty field exactly as typed, and
    // the bar says so.
    f.portal.portal.on(kReply, FakeReply::failure("This ticket is closed"));
    typeText(f.shell.view(), "lost words ");
    // Key_Enter is the key of the number pad and must send like Key_Return, used above.
    QTest::keyClick(f.shell.view(), Qt::Key_Enter);
    QTRY_COMPARE(input->property("text").toString(), QStringLiteral("lost words "));
    QCOMPARE(f.context->messages()->text(), QStringLiteral("Reply not sent: This ticket is closed"));
    // Still three: the refused reply must not stay in the conversation as if it had been sent.
    QCOMPARE(f.shown("messageBubble").size(), 3);

    // The send button is named for screen readers and sends as well.
    QQuickItem *send = f.item("sendButton");
    QCOMPARE(accessibleName(send), QStringLiteral("Send"));
    f.portal.portal.on(kReply, replyEcho("lost words"));
    click(f.shell.view(), send);
    // Three requests in all: the accepted reply, the refused one and this second try. The bubbles
    // end at four because the refusal added none.
    QTRY_COMPARE(f.portal.portal.requestsFor(kReply).size(), 3);
    QCOMPARE(f.portal.portal.requestsFor(kReply).last().field("message"), QStringLiteral("lost words"));
    QTRY_COMPARE(f.shown("messageBubble").size(), 4);
}

void TestSupportScreens::sheetLeavesTheTabBarInView()
{
    SupportShell f;
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({})));
    QVERIFY(f.openSupportTab());
    click(f.shell.view(), f.item("newTicketButton"));
    QObject *sheet = nullptr;
    // The assignment is inside the condition on purpose: QTRY_VERIFY evaluates it again on each
    // try, so the pointer is set once the sheet exists. "opened" turns true only after the opening
    // transition, when the geometry below is final.
    QTRY_VERIFY((sheet = f.popup("newTicketSheet")) && sheet->property("opened").toBool());

    // The sheet stands on the tab bar and does not cover it.
    QQuickItem *tab = f.item("tab0");
    const qreal barTop = tab->parentItem()->mapToScene(QPointF(0, 0)).y();
    // The popup's y is used as a scene coordinate, which holds as long as its parent starts at the
    // top of the window. The half pixel in the comparison allows for rounding in the layout.
    const qreal sheetBottom = sheet->property("y").toReal() + sheet->property("height").toReal();
    QVERIFY2(sheetBottom <= barTop + 0.5, qPrintable(QStringLiteral("%1 > %2").arg(sheetBottom).arg(barTop)));

    // A click on a tab closes the sheet; the next one switches.
    click(f.shell.view(), tab);
    // A closed sheet may be destroyed or only hidden; either counts. The null test comes first so
    // that the property is not read through a null pointer.
    QTRY_VERIFY(!f.popup("newTicketSheet") || !f.popup("newTicketSheet")->property("visible").toBool());
    click(f.shell.view(), tab);
    QTRY_VERIFY(f.item("dashboardTab"));
}

void TestSupportScreens::newTicketSheetKeepsItsTextsOnFailure()
{
    SupportShell f;
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({})));
    f.portal.portal.on(kCreate, FakeReply::failure("Too many open tickets"));
    QVERIFY(f.openSupportTab());
    QQuickItem *newTicket = f.item("newTicketButton");
    QCOMPARE(accessibleName(newTicket), QStringLiteral("New Ticket"));
    click(f.shell.view(), newTicket);
    QObject *sheet = nullptr;
    QTRY_VERIFY((sheet = f.popup("newTicketSheet")) && sheet->property("opened").toBool());

    // Submitting an empty form shows both rules and sends nothing.
    QMetaObject::invokeMethod(sheet, "submit");
    auto *controller = sheet->property("controller").value<NewTicketController *>();
    QCOMPARE(controller->subjectError(), QStringLiteral("Subject is required"));
    QCOMPARE(controller->messageError(), QStringLiteral("Message is required"));

    // Typed with the keyboard: Enter in the subject moves to the message.
    QQuickItem *subject = sheet->findChild<QQuickItem *>("subjectField")->property("input").value<QQuickItem *>();
    QQuickItem *message = sheet->findChild<QQuickItem *>("messageField")->property("input").value<QQuickItem *>();
    // The keys go to the window's focus item, so typing may start only after the sheet has given
    // the subject the keyboard.
    QTRY_VERIFY(subject->hasActiveFocus());
    typeText(f.shell.view(), "Domain");
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    QVERIFY(message->hasActiveFocus());
    typeText(f.shell.view(), "It is down");
    // Tab leaves the message for "Submit Ticket"; Enter presses it.
    auto *submit = sheet->findChild<QQuickItem *>("submitTicketButton");
    // In the message, which takes several lines, Tab must move the focus on and not insert a tab
    // character.
    QTest::keyClick(f.shell.view(), Qt::Key_Tab);
    QTRY_VERIFY(submit->hasActiveFocus());
    QCOMPARE(accessibleName(submit), QStringLiteral("Submit Ticket"));
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    // Checked before any event brings the answer. The button is disabled for the same span, so a
    // second press cannot reach the controller.
    QVERIFY(controller->submitting());
    QVERIFY(!submit->isEnabled());
    QTRY_VERIFY(!controller->submitting());

    // Refused: the sheet stays open with its texts and says what happened.
    QVERIFY(sheet->property("opened").toBool());
    QCOMPARE(subject->property("text").toString(), QStringLiteral("Domain"));
    QCOMPARE(message->property("text").toString(), QStringLiteral("It is down"));
    // The constant text is shown, not the portal's "Too many open tickets"; a refused reply, by
    // contrast, does quote the portal.
    QCOMPARE(sheet->findChild<QQuickItem *>("sheetError")->property("text").toString(),
             QStringLiteral("Something went wrong"));
    // Counts both submissions of this test: the empty form was held back by the rules, and only
    // the filled one was sent.
    QCOMPARE(f.portal.portal.requestsFor(kCreate).size(), 1);

    // Escape closes it.
    QTest::keyClick(f.shell.view(), Qt::Key_Escape);
    QTRY_VERIFY(f.popup("newTicketSheet") == nullptr || !f.popup("newTicketSheet")->property("visible").toBool());
}

void TestSupportScreens::closeFlowOnScreen()
{
    SupportShell f;
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({ticketJson(42, "Domain", "open")})));
    f.portal.portal.on(kClose, FakeReply::success(R"({"message": "Ticket closed"})"));
    QVERIFY(f.openSupportTab());
    QVERIFY(f.openFirstTicket());
    QQuickItem *closeButton = f.item("closeTicketButton");
    QVERIFY(closeButton && closeButton->isVisible());
    QCOMPARE(accessibleName(closeButton), QStringLiteral("Close Ticket"));
    // The dialog exists with the screen before it is opened, so finding it says nothing about its
    // state; "opened" and "visible" do.
    QObject *dialog = f.shell.find("closeTicketDialog");
    QVERIFY(dialog);

    // Escape cancels the dialog: nothing is sent.
    click(f.shell.view(), closeButton);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Close Ticket"));
    QCOMPARE(dialog->property("message").toString(), QStringLiteral("Are you sure you want to close this ticket?"));
    QTest::keyClick(f.shell.view(), Qt::Key_Escape);
    // Waits on "visible", which stays true until the closing transition is over; only then can the
    // button behind the dialog be clicked again.
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QVERIFY(f.portal.portal.requestsFor(kClose).isEmpty());

    // Confirmed: closed on the portal, the list refreshed, back to the list.
    const int listLoads = f.portal.portal.requestsFor(kTickets).size();
    click(f.shell.view(), closeButton);
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto *confirm = dialog->findChild<QQuickItem *>("confirmButton");
    QCOMPARE(accessibleName(confirm), QStringLiteral("Close Ticket"));
    click(f.shell.view(), confirm);
    // Nothing is clicked to go back: the screen leaves by itself once the close has gone through.
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    QCOMPARE(f.portal.portal.requestsFor(kClose).size(), 1);
    QCOMPARE(f.portal.portal.requestsFor(kTickets).size(), listLoads + 1);
    QCOMPARE(f.context->messages()->text(), QStringLiteral("Ticket closed"));
}

void TestSupportScreens::closedTicketOffersNoReplyNorClose()
{
    SupportShell f;
    // The status comes from the list, since the scripted messages carry none; it alone decides
    // what the ticket's screen offers.
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({ticketJson(5, "Old", "closed")})));
    QVERIFY(f.openSupportTab());
    QVERIFY(f.openFirstTicket());
    // Waits for the conversation first, so that a missing reply bar cannot just mean that the
    // screen is still loading. Both controls are still found by name below; they are hidden, not
    // removed.
    QTRY_COMPARE(f.shown("messageBubble").size(), 2);
    QVERIFY(!f.item("closeTicketButton")->isVisible());
    QVERIFY(!f.item("replyBar")->isVisible());
}

void TestSupportScreens::pullRefreshesWithoutLoading_data()
{
    QTest::addColumn<bool>("touchpad");
    QTest::newRow("drag past the top") << false;
    QTest::newRow("touchpad swipe at the top") << true;
}

void TestSupportScreens::pullRefreshesWithoutLoading()
{
    QFETCH(bool, touchpad);
    SupportShell f;
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({ticketJson(1, "Domain", "open")})));
    QVERIFY(f.openSupportTab());
    QTRY_COMPARE(f.shown("ticketCard").size(), 1);
    TicketsNotifier *tickets = f.context->stores()->tickets();
    const int before = f.portal.portal.requestsFor(kTickets).size();
    QList<LoadingStatus> seen;
    const auto watch = connect(tickets, &Notifier::stateChanged, this, [&] { seen.append(tickets->state().status); });

    QQuickItem *rows = f.item("listRows");
    // A point in the middle of the list and 40 below its top edge, in scene coordinates. Both
    // gestures begin here, with the list already at its top.
    const QPoint start = rows->mapToScene(QPointF(rows->width() / 2, 40)).toPoint();
    if (touchpad) {
        // A device of its own that reports pixel scrolling, so that the events count as a finger
        // on a touchpad and not as a mouse wheel.
        const QPointingDevice pad(QStringLiteral("test touchpad"), 4711, QInputDevice::DeviceType::TouchPad,
                                  QPointingDevice::PointerType::Finger,
                                  QInputDevice::Capability::Position | QInputDevice::Capability::Scroll
                                      | QInputDevice::Capability::PixelScroll,
                                  2, 0);
        // Six steps of 30 pixels, 180 in all. The first begins the scroll and the rest update it;
        // no ScrollEnd follows, so the refresh must come about without one.
        for (int i = 0; i < 6; ++i) {
            QWheelEvent swipe(start, f.shell.view()->mapToGlobal(start), QPoint(0, 30), QPoint(0, 30), Qt::NoButton,
                              Qt::NoModifier, i == 0 ? Qt::ScrollBegin : Qt::ScrollUpdate, false,
                              Qt::MouseEventNotSynthesized, &pad);
            // sendEvent() delivers before it returns, so both the event and the device may live on
            // the stack.
            QCoreApplication::sendEvent(f.shell.view(), &swipe);
        }
    } else {
        QTest::mousePress(f.shell.view(), Qt::LeftButton, {}, start);
        // Thirty moves of 10 pixels with a short pause between them, as a hand would drag. A
        // single jump would not give the view the run of moves from which it follows a drag.
        for (int dy = 10; dy <= 300; dy += 10)
            QTest::mouseMove(f.shell.view(), start + QPoint(0, dy), 5);
        QTest::mouseRelease(f.shell.view(), Qt::LeftButton, {}, start + QPoint(0, 300));
    }
    QTRY_COMPARE(f.portal.portal.requestsFor(kTickets).size(), before + 1);
    // The portal records a request before its answer is read here, so the store's change needs a
    // wait of its own.
    QTRY_VERIFY(!seen.isEmpty());
    disconnect(watch);
    QCOMPARE(seen, QList<LoadingStatus>{LoadingStatus::Loaded});
}

void TestSupportScreens::keyboardReachesAndOpensATicket()
{
    SupportShell f;
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({ticketJson(1, "Domain", "open"),
                                                                  ticketJson(2, "Logo", "open")})));
    QVERIFY(f.openSupportTab());
    QTRY_COMPARE(f.shown("ticketCard").size(), 2);

    // From "New Ticket", Tab reaches the list; Down moves to the second card; Enter opens it.
    QQuickItem *newTicket = f.item("newTicketButton");
    // Takes the focus with the reason that a real Tab press gives, since controls may treat
    // keyboard focus and mouse focus differently.
    newTicket->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(f.shell.view(), Qt::Key_Tab);
    // The list is a single stop for Tab; inside it the arrow keys choose the card. The first row
    // is current at the start, so one Down reaches the second.
    QTRY_VERIFY(f.item("listRows")->hasActiveFocus());
    QTest::keyClick(f.shell.view(), Qt::Key_Down);
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("ticketDetailScreen")));
    QCOMPARE(f.shell.find("appBarSubtitle")->property("text").toString(), QStringLiteral("#2"));
    // The reply field has the keyboard on arrival.
    QTRY_VERIFY(f.replyInput()->hasActiveFocus());
}

void TestSupportScreens::longConversationMakesOnlyVisibleRowsAndShowsItsEnd()
{
    constexpr int kMessageCount = 400;
    SupportShell f;
    QByteArray list;
    // Even numbers come from the customer and odd ones from the staff, so both kinds of bubble
    // occur. The comma goes before each message but the first.
    for (int i = 0; i < kMessageCount; ++i)
        list += (i ? "," : "") + messageJson(QStringLiteral("Message %1").arg(i), i % 2 == 1);
    f.portal.portal.on(kMessages, FakeReply::success(R"({"messages": [)" + list + "]}"));
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({ticketJson(42, "Domain", "open")})));
    QVERIFY(f.openSupportTab());
    QVERIFY(f.openFirstTicket());

    // Searched below "conversation" because the ticket list calls its rows "listRows" as well, and
    // a search from the top could find those.
    auto *rows = f.shell.find<QQuickItem>("conversation")->findChild<QQuickItem *>("listRows");
    QVERIFY(rows);
    // "count" is the number of rows in the model, which is 400 however few of them have been made
    // as items.
    QTRY_COMPARE(rows->property("count").toInt(), kMessageCount);
    // The rows come in while the view scrolls to their end: it ends there.
    const auto lastShown = [&] {
        // Three things must hold together: "Message 399" is visible, the view is at its end and it
        // no longer moves. Any one alone could be true for a moment while rows are still coming
        // in.
        for (QQuickItem *bubble : f.shown("messageBubble")) {
            if (bubble->property("text").toString() == QStringLiteral("Message %1").arg(kMessageCount - 1))
                return rows->property("atYEnd").toBool() && !rows->property("moving").toBool();
        }
        return false;
    };
    QTRY_VERIFY(lastShown());
    const QList<QQuickItem *> made = f.shown("messageBubble");
    // The bound is a tenth of the 400 messages. It leaves room for rows near the edges but fails
    // if the view makes an item for each message.
    QVERIFY2(made.size() < 40, qPrintable(QString::number(made.size())));

    // A refused reply leaves the rows as they are: the view still ends at the last one.
    f.portal.portal.on(kReply, FakeReply::failure("Nope"));
    f.shell.find("replyField")->setProperty("text", QStringLiteral("Hello"));
    QVERIFY(f.shell.press("sendReply"));
    // isSending is up as soon as a reply is sent, so this wait ends only with the portal's
    // refusal.
    QTRY_VERIFY(!f.conversation().isSending);
    QTRY_VERIFY(rows->property("atYEnd").toBool() && !rows->property("moving").toBool());
}

void TestSupportScreens::repliesTypedWhileOneIsOnItsWay_data()
{
    QTest::addColumn<bool>("portalRefuses");
    QTest::newRow("the portal takes both") << false;
    QTest::newRow("the portal refuses the first") << true;
}

// Enter twice in the reply field while the first reply is still on its way.
// The second waits for the first: both reach the conversation in the order
// typed, and the button stays busy until the last has answered. When the
// portal refuses the first, the second is not sent after it (it would stand
// before it), and the field gets both back exactly as typed, before what was
// typed since.
void TestSupportScreens::repliesTypedWhileOneIsOnItsWay()
{
    QFETCH(bool, portalRefuses);
    SupportShell f;
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({ticketJson(42, "Domain", "open")})));
    // Each reply gets this same answer after 100 ms, which leaves time to type " one ", "two" and
    // "three" before the first answer arrives.
    f.portal.portal.on(kReply, (portalRefuses ? FakeReply::failure("This ticket is closed") : replyEcho("sent"))
                                   .after(100ms));
    QVERIFY(f.openSupportTab());
    QVERIFY(f.openFirstTicket());
    QTRY_COMPARE(f.shown("messageBubble").size(), 2);
    // A QPointer turns null when its item is destroyed, so the check at the end shows whether the
    // bubble lived through both additions.
    const QPointer<QQuickItem> firstBubble = f.shown("messageBubble").front();
    TicketMessagesNotifier *store = f.context->stores()->ticketMessages();
    // Number of messages and sending flag at each change. When both replies are taken, it must
    // include 3 with the flag up and end with 4 and the flag down.
    QList<std::pair<qsizetype, bool>> seen;
    connect(store, &Notifier::stateChanged, this,
            [&] { seen.append({store->state().messages.size(), store->state().isSending}); });

    QQuickItem *input = f.replyInput();
    QTRY_VERIFY(input->hasActiveFocus());
    typeText(f.shell.view(), " one ");
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    typeText(f.shell.view(), "two");
    QTest::keyClick(f.shell.view(), Qt::Key_Return);
    // Cleared for the second reply too, although that one is only waiting and has not been sent.
    QCOMPARE(input->property("text").toString(), QString());
    QVERIFY(!f.item("sendButton")->isEnabled());
    typeText(f.shell.view(), "three");
    // The flag stays up from the first reply to the last answer, so one wait covers both; after a
    // refusal it drops although "two" was never sent.
    QTRY_VERIFY(!store->state().isSending);
    QTRY_VERIFY(f.item("sendButton")->isEnabled());

    const QList<RecordedRequest> sent = f.portal.portal.requestsFor(kReply);
    if (portalRefuses) {
        QCOMPARE(sent.size(), 1);
        // Each unsent reply gets a line of its own, in the order typed and with its outer blanks:
        // " one ", then "two", then the "three" still in the field.
        QTRY_COMPARE(input->property("text").toString(), QStringLiteral(" one \ntwo\nthree"));
        QCOMPARE(f.context->messages()->text(), QStringLiteral("Reply not sent: This ticket is closed"));
        QCOMPARE(f.shown("messageBubble").size(), 2);
        return;
    }
    QCOMPARE(sent.size(), 2);
    // Sent as "one" without the blanks around it; only the text kept for giving back has them.
    QCOMPARE(sent.at(0).field("message"), QStringLiteral("one"));
    QCOMPARE(sent.at(1).field("message"), QStringLiteral("two"));
    QTRY_COMPARE(f.shown("messageBubble").size(), 4);
    QCOMPARE(input->property("text").toString(), QStringLiteral("three"));
    // The first answer left the flag up for the second; the rows were added,
    // not made anew.
    QCOMPARE(seen.last(), (std::pair<qsizetype, bool>{4, false}));
    QVERIFY(seen.contains(std::pair<qsizetype, bool>{3, true}));
    QVERIFY(firstBubble);
}

// The conversation store is shared: opening another ticket shows the loading
// state from the first frame, never the messages of the ticket before.
void TestSupportScreens::ticketScreenShowsItsOwnTicketFromItsFirstFrame()
{
    SupportShell f;
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply({ticketJson(1, "Domain", "open"),
                                                                  ticketJson(2, "Logo", "open")})));
    QVERIFY(f.openSupportTab());
    QVERIFY(f.openFirstTicket());
    QTRY_COMPARE(f.shown("messageBubble").size(), 2);

    // Alt+Left is the keyboard's way back to the list. The store still holds the first ticket's
    // two messages at this point.
    QTest::keyClick(f.shell.view(), Qt::Key_Left, Qt::AltModifier);
    QVERIFY(f.shell.waitForScreen(QStringLiteral("homeScreen")));
    // One message and a delay: the loading state lasts long enough to be seen, and a count of 1
    // cannot be mistaken for the 2 messages of the first ticket.
    f.portal.portal.on(kMessages, FakeReply::success(R"({"messages": [)" + messageJson("About the logo", false)
                                                     + "]}").after(100ms));
    // Opened as a click on its card opens it, and looked at before any
    // event runs: the screen's first frame.
    QQuickItem *home = f.shell.screen();
    // Functions written in QML take their arguments as QVariant, so each is wrapped; with other
    // types the call would not find the function and would return false.
    QVERIFY(QMetaObject::invokeMethod(home, "openTicket", Q_ARG(QVariant, 2), Q_ARG(QVariant, QStringLiteral("Logo")),
                                      Q_ARG(QVariant, static_cast<int>(TicketStatus::Open))));
    // From here to the check of the rows nothing may wait. A turn of the event loop would let
    // later work hide a first frame that still showed the other ticket.
    QCOMPARE(f.shell.screenName(), QStringLiteral("ticketDetailScreen"));
    QVERIFY(f.isShown("listPlaceholders"));
    QVERIFY(!f.isShown("listRows"));
    QTRY_COMPARE(f.shown("messageBubble").size(), 1);
    QCOMPARE(f.shown("bubbleText").front()->property("text").toString(), QStringLiteral("About the logo"));
}

// F5 on a long ticket list while the keyboard is on a row far down: a new
// ticket comes on top and another one got a staff reply. The rows stay (the
// new one is added above them, the answered one changes in place), so the
// focused row stays where it was, with the keyboard.
void TestSupportScreens::refreshedListKeepsItsPlaceAndFocus()
{
    SupportShell f;
    QList<QByteArray> tickets;
    // The ids run from 1 to 40 in order, so the ticket at index i has the id i + 1.
    for (int id = 1; id <= 40; ++id)
        tickets.append(ticketJson(id, "Ticket", "open"));
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply(tickets)));
    QVERIFY(f.openSupportTab());
    QTRY_VERIFY(f.isShown("ticketCard"));
    QQuickItem *rows = f.item("listRows");
    rows->forceActiveFocus();
    // Starting at index 0, 25 presses lead to index 25, which is the ticket with the id 26. That
    // is far enough down for the list to have scrolled.
    for (int step = 0; step < 25; ++step)
        QTest::keyClick(f.shell.view(), Qt::Key_Down);
    QTRY_COMPARE(rows->property("currentIndex").toInt(), 25);
    const QPointer<QQuickItem> current = rows->property("currentItem").value<QQuickItem *>();
    QTRY_VERIFY(current && current->hasActiveFocus());
    // The list scrolls after the keyboard; wait until it has.
    QTRY_VERIFY(rows->property("contentY").toReal() > 0);
    // The row's place is recorded next and compared exactly at the end, so any scrolling must be
    // over before it is read.
    QVERIFY(waitUntilAtRest(current));
    const QPointF place = current->mapToScene(QPointF(0, 0));

    // Index 30 is the ticket with the id 31, below the focused row. This must come before the
    // prepend, which moves each ticket up by one index.
    tickets[30] = ticketJson(31, "Ticket", "admin_reply");
    tickets.prepend(ticketJson(41, "New ticket", "open"));
    f.portal.portal.on(kTickets, FakeReply::success(ticketsReply(tickets)));
    QSignalSpy answered(f.context->stores()->tickets(), &Notifier::stateChanged);
    QTest::keyClick(f.shell.view(), Qt::Key_F5);
    // Exactly one change of state: the refresh goes straight to the new list with no loading step,
    // which would have taken the rows and the focus away.
    QTRY_COMPARE(answered.size(), 1);
    QTRY_COMPARE(rows->property("count").toInt(), 41);
    QVERIFY2(current, "the row was made anew");
    // The same item must still be current although a row now stands above it and its index has
    // gone from 25 to 26.
    QCOMPARE(rows->property("currentItem").value<QQuickItem *>(), current.data());
    QVERIFY(current->hasActiveFocus());
    // Equal scene positions mean that the view made up for the height of the row added on top, so
    // nothing jumps under the user's eyes.
    QCOMPARE(current->mapToScene(QPointF(0, 0)), place);
}

// Needs an application with a GUI, since the tests open windows and send them key, mouse and wheel
// events.
QTEST_MAIN(TestSupportScreens)
#include "test_support_screens.moc"
