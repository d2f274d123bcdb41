// The request procedure and the catalogue of portal operations: what goes
// over the wire, the reply rules, and the end of a session.

#include "api_exception.h"
#include "api_service.h"
#include "portal_fixture.h"
#include "record_error.h"
#include "request_errors.h"
#include "task_runner.h"

#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// Makes a task of any value type into one without a value, so that operations returning different
// things fit one function type. The task is taken by value and so lives in this coroutine until it
// ends; an error it throws passes through the co_await to the caller.
template<typename T>
QCoro::Task<void> discardValue(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// One catalogue operation: how to call it, and the request it must send.
struct Operation
{
    const char *name;
    std::function<QCoro::Task<void>(const ApiService &)> call;
    QString action;
    // The form fields after "action", in the order they are sent. The comparison is between lists,
    // so order matters.
    QList<std::pair<QString, QString>> fields;
};

// Wraps a generic lambda into the type Operation::call holds. The returned task may refer to the
// ApiService it was given, so that object must outlive the run; in the test both stand in the same
// scope.
template<typename F>
std::function<QCoro::Task<void>(const ApiService &)> op(F f)
{
    return [f](const ApiService &api) { return discardValue(f(api)); };
}

// A value nested `depth` levels deep: objects {"a": ...} or lists [...].
QByteArray nested(int depth, bool objects)
{
    // Text is repeated rather than built by recursion, so the depth can be very large: nested(2,
    // true) gives {"a": {"a": 1}} and nested(2, false) gives [[1]].
    const QByteArray open = objects ? R"({"a": )" : "[";
    const QByteArray close = objects ? "}" : "]";
    return open.repeated(depth) + "1" + close.repeated(depth);
}

} // namespace

// Each test makes its own PortalFixture, with a fake portal and a store for the vault. runTask()
// runs one operation and returns an Outcome with its value or error. Replies set with next() are
// used up in order; those set with on() stay for their action.
class TestApiService : public QObject
{
    Q_OBJECT

private slots:
    void everyOperationSendsItsForm();
    void notAuthenticatedSendsNothing();
    void replyRules_data();
    void replyRules();
    void largeRepliesReadAlike_data();
    void largeRepliesReadAlike();
    void deeplyNestedRepliesAreMalformed_data();
    void deeplyNestedRepliesAreMalformed();
    void sessionEnds_data();
    void sessionEnds();
    void sessionEndsWithEmptySlot();
    void storeSettingsFollowChanges();
    void listsAndRecords();
    void dashboardNameFromVault();
    void logout();
    void slowPortalTimesOutAndKeepsSession();
    void unreachablePortalIsAConnectionError();
    void redirectElsewhereGetsNoToken();
    void redirectOnTheSameOriginReadsOnlyTheAnswer();
    void answerShorterThanItsLengthIsNeverAnAnswer();
    void failingVaultIsShown();
};

void TestApiService::everyOperationSendsItsForm()
{
    using F = QList<std::pair<QString, QString>>;
    // Some rows hold a rule. A search of one space is sent, while no argument leaves the field
    // out. Ids have no lower bound (-7), amounts get two decimals (7.5 becomes "7.50"), switches
    // are "1" or "0", and the currency rate is "1.0" without being asked for. "A&B + Co" and the
    // line break in the ticket have to survive form encoding, where & and + have a meaning of
    // their own. Client services share an action with client detail, and store settings with the
    // dashboard.
    const QList<Operation> operations = {
        {"getClients", op([](auto &a) { return a.getClients(); }), "halvane_mobile_clients", F{}},
        {"getClients with a space", op([](auto &a) { return a.getClients(" "); }), "halvane_mobile_clients",
         F{{"search", " "}}},
        {"getClientDetail", op([](auto &a) { return a.getClientDetail(-7); }), "halvane_mobile_client_detail",
         F{{"client_id", "-7"}}},
        {"getClientServices", op([](auto &a) { return a.getClientServices(42); }), "halvane_mobile_client_detail",
         F{{"client_id", "42"}}},
        {"getDashboardData", op([](auto &a) { return a.getDashboardData(); }), "halvane_mobile_dashboard", F{}},
        {"getStoreSettings", op([](auto &a) { return a.getStoreSettings(); }), "halvane_mobile_dashboard", F{}},
        {"updateStoreName", op([](auto &a) { return a.updateStoreName("A&B + Co"); }),
         "halvane_mobile_update_store_name", F{{"portal_name", "A&B + Co"}}},
        {"updateSubdomain", op([](auto &a) { return a.updateSubdomain("acme"); }), "halvane_mobile_update_subdomain",
         F{{"subdomain", "acme"}}},
        {"updateCustomDomain", op([](auto &a) { return a.updateCustomDomain(""); }),
         "halvane_mobile_update_custom_domain", F{{"custom_domain", ""}}},
        {"updateCurrency", op([](auto &a) { return a.updateCurrency("EUR", "\u20AC"); }),
         "halvane_mobile_update_currency",
         F{{"currency_code", "EUR"}, {"currency_symbol", "\u20AC"}, {"currency_rate", "1.0"}}},
        {"updateProfitMargin", op([](auto &a) { return a.updateProfitMargin(35); }),
         "halvane_mobile_update_profit_margin", F{{"profit_margin", "35"}}},
        {"updateColors", op([](auto &a) { return a.updateColors("#6011EE", "#7C3AED"); }),
         "halvane_mobile_update_colors", F{{"primary_color", "#6011EE"}, {"secondary_color", "#7C3AED"}}},
        {"toggleStorefront", op([](auto &a) { return a.toggleStorefront(true); }),
         "halvane_mobile_toggle_storefront", F{{"enabled", "1"}}},
        {"toggleSupportChat", op([](auto &a) { return a.toggleSupportChat(false); }), "halvane_mobile_toggle_chat",
         F{{"enabled", "0"}}},
        {"toggleProduct", op([](auto &a) { return a.toggleProduct("vpn", false); }), "halvane_mobile_toggle_product",
         F{{"product_key", "vpn"}, {"is_active", "0"}}},
        {"getProducts", op([](auto &a) { return a.getProducts(); }), "halvane_mobile_get_products", F{}},
        {"getSetupStatus", op([](auto &a) { return a.getSetupStatus(); }), "halvane_mobile_get_setup_status", F{}},
        {"completeOnboarding", op([](auto &a) { return a.completeOnboarding(); }),
         "halvane_mobile_complete_onboarding", F{}},
        {"getStripeConnectUrl", op([](auto &a) { return a.getStripeConnectUrl(); }),
         "halvane_mobile_get_stripe_connect_url", F{}},
        {"getAutoLoginUrl", op([](auto &a) { return a.getAutoLoginUrl("branding"); }),
         "halvane_mobile_get_autologin_url", F{{"section", "branding"}}},
        {"getWalletData", op([](auto &a) { return a.getWalletData(); }), "halvane_mobile_wallet", F{}},
        {"createTopUpIntent 25", op([](auto &a) { return a.createTopUpIntent(25); }),
         "halvane_mobile_create_topup_intent", F{{"amount", "25.00"}}},
        {"createTopUpIntent 7.5", op([](auto &a) { return a.createTopUpIntent(7.5); }),
         "halvane_mobile_create_topup_intent", F{{"amount", "7.50"}}},
        {"getCards", op([](auto &a) { return a.getCards(); }), "halvane_mobile_get_cards", F{}},
        {"deleteCard", op([](auto &a) { return a.deleteCard("pm_1"); }), "halvane_mobile_delete_card",
         F{{"payment_method_id", "pm_1"}}},
        {"setDefaultCard", op([](auto &a) { return a.setDefaultCard("pm_2"); }), "halvane_mobile_set_default_card",
         F{{"payment_method_id", "pm_2"}}},
        {"getTickets", op([](auto &a) { return a.getTickets(); }), "halvane_mobile_tickets", F{}},
        {"createTicket", op([](auto &a) { return a.createTicket("Help", "Line 1\nLine 2"); }),
         "halvane_mobile_create_ticket", F{{"subject", "Help"}, {"message", "Line 1\nLine 2"}}},
        {"getTicketMessages", op([](auto &a) { return a.getTicketMessages(9); }), "halvane_mobile_ticket_messages",
         F{{"ticket_id", "9"}}},
        {"sendTicketReply", op([](auto &a) { return a.sendTicketReply(9, "Thanks"); }), "halvane_mobile_reply_ticket",
         F{{"ticket_id", "9"}, {"message", "Thanks"}}},
        {"closeTicket", op([](auto &a) { return a.closeTicket(9); }), "halvane_mobile_close_ticket",
         F{{"ticket_id", "9"}}},
        {"getNotifications", op([](auto &a) { return a.getNotifications(); }), "halvane_mobile_notifications", F{}},
        {"dismissNotification", op([](auto &a) { return a.dismissNotification(3); }),
         "halvane_mobile_dismiss_notification", F{{"notification_id", "3"}}},
        {"dismissAllNotifications", op([](auto &a) { return a.dismissAllNotifications(); }),
         "halvane_mobile_dismiss_notification", F{{"all", "1"}}},
        {"logout", op([](auto &a) { return a.logout(); }), "halvane_mobile_logout", F{}},
    };

    // A reply every operation accepts.
    const QByteArray data = R"({"clients": [], "services": [], "tickets": [], "messages": [], "notifications": [],
                                "products": [], "cards": [], "url": "https://x.example", "name": "Ann"})";
    for (const Operation &operation : operations) {
        PortalFixture f;
        f.signIn("tok-123");
        // Two replies, because an operation that changes a store setting sends a second request to
        // read the settings back. For the others the second reply stays unused.
        f.portal.next(FakeReply::success(data)).next(FakeReply::success(data));
        const ApiService api(f.environment);
        const auto outcome = runTask(operation.call(api));
        QVERIFY2(outcome.ok(), qPrintable(QString::fromLatin1(operation.name) + ": " + outcome.errorText));

        const RecordedRequest &request = f.portal.requests().front();
        QVERIFY2(request.action() == operation.action, operation.name);
        QCOMPARE(request.header("X-HV-TOKEN"), QByteArray("tok-123"));
        // The action has to be the first field. Comparing the whole list also finds an extra,
        // missing, repeated or reordered field.
        QList<std::pair<QString, QString>> expected{{"action", operation.action}};
        expected.append(operation.fields);
        if (request.fields != expected) {
            qWarning() << operation.name << "sent" << request.fields;
            QFAIL("the form differs");
        }
    }
}

// Covers two ways to have no session: no stored token, and a stored but empty one. In both the
// operation fails before the network is used, and the handler for an expired session must stay
// silent.
void TestApiService::notAuthenticatedSendsNothing()
{
    PortalFixture f;
    int calls = 0;
    f.environment->setSessionExpiredHandler([&calls] { ++calls; });
    // The temporary ApiService lives until the end of the full expression, so it is still there
    // while runTask() runs the task.
    const auto outcome = runTask(ApiService(f.environment).getTickets());
    QVERIFY(outcome.failedWith<ApiException>());
    QCOMPARE(outcome.errorText, QStringLiteral("Not authenticated"));
    QVERIFY(f.portal.requests().isEmpty());
    QCOMPARE(calls, 0);

    f.runWrite("auth_token", "");
    QCOMPARE(runTask(ApiService(f.environment).getTickets()).errorText, QStringLiteral("Not authenticated"));
    QVERIFY(f.portal.requests().isEmpty());
}

// Each row: a reply to getSetupStatus, then the error kind and text (none = success).
void TestApiService::replyRules_data()
{
    // The kind column picks the expected error type: "api" is an ApiException with the given text,
    // "type" a RecordTypeError, "format" a ReplyFormatError. For the last two the text is not
    // compared.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // The body's success field decides, not the HTTP status: a 500 with success true is a success.
    QTest::newRow("status ignored on success") << 500 << QByteArray(R"({"success": true, "data": {}})") << "" << "";
    // On success the data must be an object: null and, in the next row, a list are type errors.
    QTest::newRow("null data on success") << 200 << QByteArray(R"({"success": true, "data": null})") << "type" << "";
    QTest::newRow("list data on success") << 200 << QByteArray(R"({"success": true, "data": []})") << "type" << "";
    // On failure, data of the wrong type is no error of its own; it just holds no message, so the
    // fallback text is used.
    QTest::newRow("text data on failure") << 200 << QByteArray(R"({"success": false, "data": "nope"})") << "api"
                                          << "Request failed";
    // The JSON value true is what counts as success. The text "true", like the number 1 in the
    // next row, makes the reply a refusal, and its message is shown.
    QTest::newRow("success as text") << 200 << QByteArray(R"({"success": "true", "data": {"message": "Denied"}})")
                                     << "api" << "Denied";
    QTest::newRow("success as 1") << 200 << QByteArray(R"({"success": 1, "data": {}})") << "api" << "Request failed";
    QTest::newRow("null message") << 404 << QByteArray(R"({"success": false, "data": {"message": null}})") << "api"
                                   << "Request failed";
    QTest::newRow("number message") << 200 << QByteArray(R"({"success": false, "data": {"message": 42}})") << "api"
                                    << "42";
    // A lone 0 parses as a JSON value but is not an object, so it is the wrong type; the truncated
    // reply in the next row does not parse, which is the format error.
    QTest::newRow("not JSON") << 200 << QByteArray("0") << "type" << "";
    QTest::newRow("truncated JSON") << 200 << QByteArray(R"({"success": tr)") << "format" << "";
    QTest::newRow("empty body") << 204 << QByteArray() << "format" << "";
}

void TestApiService::replyRules()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    PortalFixture f;
    f.signIn();
    f.portal.next(FakeReply::raw(body, status));
    const auto outcome = runTask(ApiService(f.environment).getSetupStatus());
    QVERIFY(outcome.finished);
    if (kind.isEmpty()) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
        return;
    }
    if (kind == "api") {
        QVERIFY2(outcome.failedWith<ApiException>(), qPrintable(outcome.errorText));
        QCOMPARE(outcome.errorText, text);
    } else if (kind == "type") {
        QVERIFY2(outcome.failedWith<RecordTypeError>(), qPrintable(outcome.errorText));
    } else {
        QVERIFY2(outcome.failedWith<ReplyFormatError>(), qPrintable(outcome.errorText));
    }
    // Reached by the failing rows. None of their messages is about the session, so the token must
    // still be stored after each of them.
    QVERIFY2(f.store->entries().contains("auth_token"), "only a session failure ends the session");
}

// A large answer is read and its records built on a worker, its list in two
// halves at once; a long one (over 2 MiB) arrives into memory of its own,
// which the next long one reuses: the outcome is the same as for a small
// one, failures and their messages included.
void TestApiService::largeRepliesReadAlike_data()
{
    // The defect column says how the body is spoiled: "cut" ends it early, "number" and "name" add
    // a bad last element, "object" puts an object where the list belongs, and empty leaves it
    // sound.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("defect");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    // The counts choose the way a reply is read. A record takes about 134 bytes at most, so 3,000
    // of them come to roughly 0.4 million bytes and 20,000 to roughly 2.7 million, which is above
    // the 2 MiB (2,097,152 bytes) mark.
    for (const int count : {3, 3000, 20'000}) {
        const QByteArray size = count > 3000 ? "long" : count > 3 ? "large" : "small";
        QTest::addRow("%s, sound", size.constData()) << count << "" << "" << "";
        QTest::addRow("%s, cut off", size.constData())
            << count << "cut" << "format" << "The portal's reply is not valid JSON.";
        QTest::addRow("%s, a client that is a number", size.constData())
            << count << "number" << "type" << "Expected an object for a client, got number";
        QTest::addRow("%s, the last client's name a number", size.constData())
            << count << "name" << "type" << R"(Expected text for "name", got number)";
        QTest::addRow("%s, clients not a list", size.constData())
            << count << "object" << "type" << R"(Expected a list for "clients", got object)";
    }
}

void TestApiService::largeRepliesReadAlike()
{
    QFETCH(int, count);
    QFETCH(QString, defect);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QByteArray clients;
    for (int i = 1; i <= count; ++i) {
        // A single arg() call replaces every %1, so i fills the id, the name and the address. The
        // comma comes before each record but the first, which keeps the list valid JSON.
        clients += (i > 1 ? "," : "")
                   + QStringLiteral(R"({"id": %1, "name": "Client %1", "email": "c%1@example.com", )"
                                    R"("active_services_count": 2, "created_at": "2026-12-15 10:00:00"})")
                         .arg(i)
                         .toUtf8();
    }
    // The bad element comes last, after all the sound ones, so the list has to be read to its very
    // end to find it.
    if (defect == "number")
        clients += ",7";
    if (defect == "name")
        clients += R"(,{"id": 0, "name": 7})";
    QByteArray body = R"({"success": true, "data": {"clients": [)" + clients + "]}}";
    if (defect == "object")
        body = R"({"success": true, "data": {"clients": {"a": [)" + clients + "]}}}";
    // The body ends in ]}} and loses just these three characters: all records are complete, but
    // the list and both objects stay open.
    if (defect == "cut")
        body.chop(3);
    // Guards the premise of the long rows: if the records were ever made shorter, this would fail
    // instead of quietly testing the shorter path twice.
    if (count > 3000)
        QVERIFY2(body.size() > 2 * 1024 * 1024, "a long answer fills a large page");
    PortalFixture f;
    f.signIn();
    f.portal.next(FakeReply::raw(body));
    const auto outcome = runTask(ApiService(f.environment).getClients());
    QVERIFY(outcome.finished);
    if (kind.isEmpty()) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
        // The count with the first and last records shows that parts read side by side are all
        // there and joined in the right order.
        QCOMPARE(outcome.value->size(), count);
        QCOMPARE(outcome.value->front().name(), QStringLiteral("Client 1"));
        QCOMPARE(outcome.value->back().name(), QStringLiteral("Client %1").arg(count));
        QCOMPARE(outcome.value->back().id(), count);
        return;
    }
    if (kind == "type")
        QVERIFY2(outcome.failedWith<RecordTypeError>(), qPrintable(outcome.errorText));
    else
        QVERIFY2(outcome.failedWith<ReplyFormatError>(), qPrintable(outcome.errorText));
    QCOMPARE(outcome.errorText, message);
}

// Answers nested far deeper than any real one, small and large (read on a
// worker), in the data, in a record, as a failure message and as the whole
// reply: each is a malformed reply, and the program goes on.
void TestApiService::deeplyNestedRepliesAreMalformed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("malformed");
    const auto success = [](const QByteArray &data) { return R"({"success": true, "data": )" + data + "}"; };
    QTest::newRow("dashboard data nesting 100,000 objects")
        << "dashboard" << success(R"({"extra": )" + nested(100'000, true) + "}") << true;
    QTest::newRow("setup status nesting 100,000 objects")
        << "setup" << success(R"({"steps": )" + nested(100'000, true) + "}") << true;
    // About 4,000 bytes of brackets, so depth and not size is what gets refused. With the reply's
    // own two objects around it this is 2,002 levels; the last row, with 102, is accepted, so the
    // limit lies between them.
    QTest::newRow("wallet data nesting 2,000 lists (small)")
        << "wallet" << success(R"({"transactions": )" + nested(2'000, false) + "}") << true;
    QTest::newRow("a client holding lists nested 50,000 deep")
        << "clients" << success(R"({"clients": [{"id": 1, "name": )" + nested(50'000, false) + "}]}") << true;
    QTest::newRow("products list holding lists nested 50,000 deep")
        << "products" << success(R"({"products": [{"tags": )" + nested(50'000, false) + "}]}") << true;
    // The failure path reads the message as well, so it needs the same limit: this must come out
    // as a malformed reply, not as the portal's refusal.
    QTest::newRow("failure message nesting 100,000 objects")
        << "clients" << R"({"success": false, "data": {"message": )" + nested(100'000, true) + "}}" << true;
    // A reply that is not an object is otherwise a type error, like the lone 0 in replyRules; here
    // the depth is met first, so it is a format error.
    QTest::newRow("top-level list nesting 200,000") << "clients" << nested(200'000, false) << true;
    QTest::newRow("a reply nesting 100 levels is read")
        << "setup" << success(R"({"steps": )" + nested(100, true) + "}") << false;
}

void TestApiService::deeplyNestedRepliesAreMalformed()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, body);
    QFETCH(bool, malformed);
    PortalFixture f;
    f.signIn();
    f.portal.next(FakeReply::raw(body));
    const ApiService api(f.environment);
    // One Outcome<void> serves all five operations, whose values differ in type; discardValue()
    // drops the value and keeps the error.
    Outcome<void> outcome;
    if (operation == "dashboard")
        outcome = runTask(discardValue(api.getDashboardData()));
    else if (operation == "setup")
        outcome = runTask(discardValue(api.getSetupStatus()));
    else if (operation == "wallet")
        outcome = runTask(discardValue(api.getWalletData()));
    else if (operation == "products")
        outcome = runTask(discardValue(api.getProducts()));
    else
        outcome = runTask(discardValue(api.getClients()));
    QVERIFY(outcome.finished);
    if (!malformed) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
        return;
    }
    QVERIFY2(outcome.failedWith<ReplyFormatError>(), qPrintable(outcome.errorText));
    QCOMPARE(outcome.errorText, QStringLiteral("The portal's reply is not valid JSON."));
    QVERIFY(f.store->entries().contains("auth_token"));
}

// The words are looked for anywhere in the message and in any case, whatever the sentence is
// about: that is why a card that has expired ends the session too. "Forbidden" is not one of them.
void TestApiService::sessionEnds_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("ends");
    QTest::newRow("EXPIRED in capitals") << "Token EXPIRED" << true;
    QTest::newRow("unauthorized, mixed case") << "UnAuthorized request" << true;
    QTest::newRow("a card that has expired") << "Your card has expired" << true;
    QTest::newRow("a refusal") << "Insufficient funds" << false;
    QTest::newRow("forbidden") << "Forbidden" << false;
}

void TestApiService::sessionEnds()
{
    QFETCH(QString, message);
    QFETCH(bool, ends);
    PortalFixture f;
    f.signIn();
    // With the token from signIn() the vault will hold three entries, so the end of a session must
    // remove all three and another refusal must leave all three.
    f.runWrite("auth_name", "Ann");
    f.runWrite("auth_email", "ann@example.com");
    int calls = 0;
    bool tokenGoneWhenCalled = false;
    // Looks at the store from inside the handler, since afterwards the token would be gone in
    // either order.
    f.environment->setSessionExpiredHandler([&] {
        ++calls;
        tokenGoneWhenCalled = !f.store->entries().contains("auth_token");
    });
    f.portal.next(FakeReply::failure(message));

    const auto outcome = runTask(ApiService(f.environment).createTopUpIntent(10));
    QVERIFY(outcome.failedWith<ApiException>());
    if (ends) {
        QCOMPARE(outcome.errorText, QStringLiteral("Session expired"));
        QCOMPARE(calls, 1);
        QVERIFY2(tokenGoneWhenCalled, "the token delete is issued before the handler runs");
        QVERIFY(f.store->entries().isEmpty());
    } else {
        QCOMPARE(outcome.errorText, message);
        QCOMPARE(calls, 0);
        QCOMPARE(f.store->entries().size(), 3);
    }
}

// No handler is set here. The empty slot must not be called, and the vault is cleared and the
// error reported all the same.
void TestApiService::sessionEndsWithEmptySlot()
{
    PortalFixture f;
    f.signIn();
    f.portal.next(FakeReply::failure("Session expired, please sign in"));
    const auto outcome = runTask(ApiService(f.environment).getWalletData());
    QCOMPARE(outcome.errorText, QStringLiteral("Session expired"));
    QVERIFY(f.store->entries().isEmpty());
}

// A change is answered with the settings as the portal now has them: the operation sends the
// change, then reads the dashboard, and builds its value from that second reply.
void TestApiService::storeSettingsFollowChanges()
{
    PortalFixture f;
    f.signIn();
    f.portal.on("halvane_mobile_update_profit_margin", FakeReply::success(R"({"saved": true})"));
    // Three margins compete: 35, 1 and 2. Getting 35 shows that "store_settings" goes before
    // "store" and before the data itself, and that a number sent as text is read.
    f.portal.on("halvane_mobile_dashboard",
                FakeReply::success(R"({"store_settings": {"profit_margin": "35", "subdomain": "acme"},
                                       "store": {"profit_margin": 1}, "profit_margin": 2})"));
    const ApiService api(f.environment);
    const auto updated = runTask(api.updateProfitMargin(35));
    QVERIFY2(updated.ok(), qPrintable(updated.errorText));
    QCOMPARE(updated.value->profitMargin(), 35);
    QCOMPARE(updated.value->storeUrl(), QStringLiteral("acme.halvane.store"));
    QCOMPARE(f.portal.requests().size(), 2);
    QCOMPARE(f.portal.requests().at(1).action(), QStringLiteral("halvane_mobile_dashboard"));

    // "store" when there are no "store_settings", else the data itself.
    f.portal.on("halvane_mobile_dashboard", FakeReply::success(R"({"store_settings": null, "store": {"margin": 7}})"));
    // A null "store_settings" counts as absent, and "margin" is accepted for the profit margin, so
    // the result is 7.
    QCOMPARE(runTask(api.getStoreSettings()).value->profitMargin(), 7);
    f.portal.on("halvane_mobile_dashboard", FakeReply::success(R"({"profit_margin": 9})"));
    QCOMPARE(runTask(api.getStoreSettings()).value->profitMargin(), 9);

    // Either request failing fails the whole operation.
    f.portal.on("halvane_mobile_toggle_storefront", FakeReply::success());
    f.portal.on("halvane_mobile_dashboard", FakeReply::failure("Down for maintenance"));
    // The toggle itself went through; the error comes from reading the settings back, and it
    // becomes the result of the whole operation.
    QCOMPARE(runTask(api.toggleStorefront(true)).errorText, QStringLiteral("Down for maintenance"));
}

// Each next() sets the reply for the call right after it, so the pairs must stay together: a reply
// left over would answer a later call.
void TestApiService::listsAndRecords()
{
    PortalFixture f;
    f.signIn();
    const ApiService api(f.environment);

    f.portal.next(FakeReply::success(R"({"clients": [{"id": "1", "name": "Ann"}, {"client_id": 2}]})"));
    const auto clients = runTask(api.getClients());
    QCOMPARE(clients.value->size(), 2);
    QCOMPARE(clients.value->at(0).name(), QStringLiteral("Ann"));
    QCOMPARE(clients.value->at(1).id(), 2);

    // A missing clients list is an error, while missing services and cards, further down, give
    // empty lists.
    f.portal.next(FakeReply::success(R"({"items": []})"));
    QVERIFY2(runTask(api.getClients()).failedWith<RecordTypeError>(), "the clients list is required");
    f.portal.next(FakeReply::success(R"({"clients": [1]})"));
    QVERIFY(runTask(api.getClients()).failedWith<RecordTypeError>());
    f.portal.next(FakeReply::success(R"({"tickets": {"id": 1}})"));
    QVERIFY(runTask(api.getTickets()).failedWith<RecordTypeError>());

    f.portal.next(FakeReply::success(R"({"client": {"id": 5}})"));
    QCOMPARE(runTask(api.getClientServices(5)).value->size(), 0);
    f.portal.next(FakeReply::success(R"({"client": {"id": 5, "name": "Bo"}, "services": [{"type": "crm"}]})"));
    QCOMPARE(runTask(api.getClientDetail(5)).value->name(), QStringLiteral("Bo"));
    f.portal.next(FakeReply::success(R"({"id": 6, "name": "Cy"})"));
    QCOMPARE(runTask(api.getClientDetail(6)).value->id(), 6);

    f.portal.next(FakeReply::success(R"({"ticket": {"id": 11, "subject": "Help"}})"));
    QCOMPARE(runTask(api.createTicket("Help", "x")).value->id(), 11);
    // "message" is read as the reply's record when it is there, so a text in its place fails.
    // Without it, in the next reply, the data itself is the record and "content" gives its text.
    f.portal.next(FakeReply::success(R"({"message": "Sent"})"));
    QVERIFY2(runTask(api.sendTicketReply(11, "x")).failedWith<RecordTypeError>(), "a reply's message must be an object");
    f.portal.next(FakeReply::success(R"({"content": "Sent", "is_admin": 0})"));
    QCOMPARE(runTask(api.sendTicketReply(11, "x")).value->message(), QStringLiteral("Sent"));

    f.portal.next(FakeReply::success(R"({"payment_methods": [{"id": "pm_1"}]})"));
    QVERIFY(runTask(api.getCards()).value->front().at("id") == "pm_1");
    f.portal.next(FakeReply::success("{}"));
    QVERIFY(runTask(api.getCards()).value->isEmpty());
    f.portal.next(FakeReply::success(R"({"products": ["vpn"]})"));
    QVERIFY(runTask(api.getProducts()).failedWith<RecordTypeError>());

    // A missing address gives an empty string, while one of the wrong type, in the next reply,
    // fails.
    f.portal.next(FakeReply::success("{}"));
    QCOMPARE(*runTask(api.getStripeConnectUrl()).value, QString());
    f.portal.next(FakeReply::success(R"({"url": 7})"));
    QVERIFY(runTask(api.getAutoLoginUrl("branding")).failedWith<RecordTypeError>());

    f.portal.next(FakeReply::success(R"({"notifications": [{"id": 1, "type": "low_balance"}]})"));
    QCOMPARE(runTask(api.getNotifications()).value->front().type(), NotificationType::LowBalance);
    f.portal.next(FakeReply::success(R"({"balance": "12.50", "is_first_topup": true})"));
    QVERIFY(runTask(api.getWalletData()).value->at("balance") == "12.50");
}

void TestApiService::dashboardNameFromVault()
{
    PortalFixture f;
    f.signIn();
    // No name is stored, so it is derived from the address: the part before the @ is mary_ann.lee,
    // which is split at the underscore and the dot, and each piece gets a capital, giving Mary Ann
    // Lee.
    f.runWrite("auth_email", "mary_ann.lee@example.com");
    const ApiService api(f.environment);
    f.portal.next(FakeReply::success(R"({"balance": 5, "recent_activity": [{"type": "sale"}]})"));
    const auto dashboard = runTask(api.getDashboardData());
    QVERIFY2(dashboard.ok(), qPrintable(dashboard.errorText));
    QCOMPARE(dashboard.value->userName(), QStringLiteral("Mary Ann Lee"));
    QCOMPARE(dashboard.value->recentActivity().size(), 1);

    // A name from the portal needs no vault read.
    const qsizetype reads = f.store->log().size();
    f.portal.next(FakeReply::success(R"({"user": {"name": "Ann"}})"));
    QCOMPARE(runTask(api.getDashboardData()).value->userName(), QStringLiteral("Ann"));
    QCOMPARE(f.store->log().size(), reads + 1); // the token only

    f.portal.next(FakeReply::success(R"({"recent_activity": "none"})"));
    QVERIFY(runTask(api.getDashboardData()).failedWith<RecordTypeError>());
}

// Signing out must work whatever the portal says, so its refusal is not passed on. A vault that
// fails is different: the session could then still be stored, so that error is shown.
void TestApiService::logout()
{
    PortalFixture f;
    const ApiService api(f.environment);
    QVERIFY2(runTask(api.logout()).ok(), "no session: nothing sent, completes");
    QVERIFY(f.portal.requests().isEmpty());

    f.signIn();
    f.runWrite("auth_name", "Ann");
    f.portal.next(FakeReply::failure("Server error"));
    QVERIFY(runTask(api.logout()).ok());
    QCOMPARE(f.portal.requests().size(), 1);
    QVERIFY(f.store->entries().isEmpty());

    f.store->setFailure("vault gone");
    QCOMPARE(runTask(api.logout()).errorText, QStringLiteral("vault gone"));
}

void TestApiService::slowPortalTimesOutAndKeepsSession()
{
    PortalFixture f(150ms);
    f.signIn();
    // The reply would come after 3 s, well past the fixture's 150 ms. Its text would end the
    // session if it were read, so a token that is still stored shows that it was not.
    f.portal.next(FakeReply::failure("expired").after(3s));
    const auto outcome = runTask(ApiService(f.environment).getTickets());
    QVERIFY2(outcome.failedWith<TimeoutError>(), qPrintable(outcome.errorText));
    QVERIFY(f.store->entries().contains("auth_token"));
}

// A portal that cannot be reached says nothing about the session, so the token stays and the user
// can try again.
void TestApiService::unreachablePortalIsAConnectionError()
{
    PortalFixture f;
    f.signIn();
    const auto environment = f.unreachableEnvironment();
    const auto outcome = runTask(ApiService(environment).getTickets());
    QVERIFY2(outcome.failedWith<ConnectionError>(), qPrintable(outcome.errorText));
    QVERIFY(!outcome.errorText.contains("tok-123"));
    QVERIFY(f.store->entries().contains("auth_token"));
}

// The token travels in a header, which a followed redirect could repeat to the new address. So a
// redirect to another origin is not followed and the operation fails.
void TestApiService::redirectElsewhereGetsNoToken()
{
    PortalFixture f;
    f.signIn("secret-token");
    // A second portal on its own origin that would answer properly, so a followed redirect would
    // show as a success and as a recorded request.
    FakePortal elsewhere;
    elsewhere.on("halvane_mobile_tickets", FakeReply::success(R"({"tickets": []})"));
    const QByteArray target = elsewhere.origin().toString().toUtf8() + "/wp-admin/admin-ajax.php";
    for (const int status : {301, 302, 307, 308}) {
        f.portal.next(FakeReply::redirect(target, status));
        const auto outcome = runTask(ApiService(f.environment).getTickets());
        QVERIFY2(!outcome.ok(), "a redirect to another origin is not followed");
        for (const RecordedRequest &request : elsewhere.requests())
            QVERIFY2(!request.hasHeader("X-HV-TOKEN"), "the token went to another origin");
    }
    QVERIFY(elsewhere.requests().isEmpty());
}

// The body is taken as it arrives: a redirect's own body, which comes first,
// is no part of the answer.
void TestApiService::redirectOnTheSameOriginReadsOnlyTheAnswer()
{
    PortalFixture f;
    f.signIn();
    const QByteArray target = f.portal.origin().toString().toUtf8() + "/wp-admin/admin-ajax.php";
    // These two statuses keep the method and the form, so the repeated request still carries its
    // action.
    for (const int status : {307, 308}) {
        // Drops the earlier round's requests, so the count of two below is this round's: the
        // redirected request and its repeat.
        f.portal.clear();
        FakeReply moved = FakeReply::redirect(target, status);
        // If this text ran into the answer, the result would not be JSON and the operation would
        // fail.
        moved.body = "<html>Moved</html>";
        f.portal.next(moved);
        f.portal.next(FakeReply::success(R"({"tickets": [{"id": 4, "subject": "Hello"}]})"));
        const auto outcome = runTask(ApiService(f.environment).getTickets());
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
        QCOMPARE(outcome.value->size(), 1);
        QCOMPARE(f.portal.requests().size(), 2);
    }
}

// An answer that ends before its stated length was cut off: small, large or
// long (taken into a buffer made for that length, the long one into memory of
// its own), it is never read as an answer.
// The network reports the cut as a closed connection, or, now and then, as
// the end of an answer that is then not JSON.
void TestApiService::answerShorterThanItsLengthIsNeverAnAnswer()
{
    // The three paddings give a short body, one of about 300,000 bytes, and one of about 2.5
    // million, above the 2 MiB mark.
    for (const int padding : {0, 300'000, 2'500'000}) {
        PortalFixture f;
        f.signIn();
        FakeReply cut = FakeReply::success(R"({"tickets": [], "note": ")" + QByteArray(padding, 'x') + "\"}");
        // The length is taken before the body is shortened, so the header promises ten bytes more
        // than are sent. Swapped, these two lines would describe a complete reply of broken JSON.
        cut.headers.append({"Content-Length", QByteArray::number(cut.body.size())});
        cut.body.chop(10);
        f.portal.next(cut);
        const auto outcome = runTask(ApiService(f.environment).getTickets());
        QVERIFY(outcome.finished);
        QVERIFY2(outcome.failedWith<ConnectionError>() || outcome.failedWith<ReplyFormatError>(),
                 qPrintable(outcome.errorText));
    }
}

// An unreadable vault is not the same as no session: the vault's own text is shown instead of "Not
// authenticated", and nothing is sent without a token.
void TestApiService::failingVaultIsShown()
{
    PortalFixture f;
    f.store->setFailure("The secure storage could not be reached.");
    const auto outcome = runTask(ApiService(f.environment).getClients());
    QCOMPARE(outcome.errorText, QStringLiteral("The secure storage could not be reached."));
    QVERIFY(f.portal.requests().isEmpty());
}

// Runs without a GUI: the tests need an event loop for the network and the tasks, but no windows.
QTEST_GUILESS_MAIN(TestApiService)
#include "test_api_service.moc"
