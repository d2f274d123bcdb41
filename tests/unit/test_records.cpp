// Building the portal records from loosely typed JSON.

#include "app_notification.h"
#include "client.h"
#include "dashboard_data.h"
#include "json_fixture.h"
#include "record_error.h"
#include "service.h"
#include "ticket.h"
#include "ticket_message.h"
#include "transaction.h"

#include <QTest>

// Feeds small JSON objects to the records' fromJson builders, and to the type and name helpers
// behind them, and compares the outcome with what the rest of the program should see. A _data slot
// fills a table of rows; the slot of the same name runs once per row, parses the row's JSON and
// compares one value. The slots share a fixed clock, so a record without a date can be compared
// exactly. The last slots hold input that has to fail: a wrong JSON type raises RecordTypeError, a
// date out of range RecordRangeError. Declaring the enums as metatypes lets them travel in typed
// columns.
Q_DECLARE_METATYPE(ServiceStatus)
Q_DECLARE_METATYPE(TicketStatus)
Q_DECLARE_METATYPE(NotificationType)
Q_DECLARE_METATYPE(TransactionType)

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void clientAlternateKeysAndDefaults();
    void clientIdCoercions_data();
    void clientIdCoercions();
    void serviceFields();
    void serviceStatus_data();
    void serviceStatus();
    void serviceTypeName_data();
    void serviceTypeName();
    void ticketFields();
    void ticketStatus_data();
    void ticketStatus();
    void ticketMessageStaffFlag();
    void transactionType_data();
    void transactionType();
    void notificationFields();
    void notificationType_data();
    void notificationType();
    void dashboardFigures();
    void dashboardNameChain_data();
    void dashboardNameChain();
    void failures_data();
    void failures();
    void dateBeyondRangeFailsTheRecord();

private:
    // Gives the time that a record takes when its JSON has no date, which is why the tests can
    // expect testNow() to the millisecond. It is const, so one slot cannot shift the time for the
    // next.
    const FixedClock m_clock{testNow()};
};

// A null counts as an absent key: "name" is null here, so the name comes from "display_name".
// Numbers sent as text are converted, "42" to 42 and "3" to 3.
void TestRecords::clientAlternateKeysAndDefaults()
{
    const Client client = Client::fromJson(
        json(R"({"id": "42", "name": null, "display_name": "Ann", "user_email": "ann@example.com",
                 "services_count": "3"})"),
        m_clock);
    QCOMPARE(client.id(), 42);
    QCOMPARE(client.name(), QStringLiteral("Ann"));
    QCOMPARE(client.email(), QStringLiteral("ann@example.com"));
    QCOMPARE(client.activeServicesCount(), 3);
    QCOMPARE(client.createdAt(), testNow());

    // An object without a single known key is no error. The number fields become 0, the texts
    // empty, and the date the clock's.
    const Client empty = Client::fromJson(json("{}"), m_clock);
    QCOMPARE(empty, Client(0, {}, {}, 0, testNow()));

    // The first key present wins even when a later one holds a better value.
    const Client first = Client::fromJson(json(R"({"client_id": 7, "user_id": 9, "registered": 60})"), m_clock);
    // Here both keys hold a usable number, so 7 shows that "client_id" is looked up before
    // "user_id".
    QCOMPARE(first.id(), 7);
    // A bare number under a date key is read as seconds since the epoch, so 60 is one minute past
    // it.
    QCOMPARE(first.createdAt().toSecsSinceEpoch(), 60);
}

void TestRecords::clientIdCoercions_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<qint64>("expected");
    // The fraction is cut off, not rounded: rounding would give 5.
    QTest::newRow("real") << QByteArray("4.9") << 4LL;
    QTest::newRow("text abc") << QByteArray(R"("abc")") << 0LL;
    // A boolean is not taken for a number: true gives 0, not 1.
    QTest::newRow("boolean") << QByteArray("true") << 0LL;
}

void TestRecords::clientIdCoercions()
{
    QFETCH(QByteArray, id);
    QFETCH(qint64, expected);
    // The column holds a JSON literal, not plain text, so a row picks the JSON type itself: 4.9
    // arrives as a real, while "abc" needs its own quotes inside the bytes.
    const Json object = {{"id", Json::parse(id.constData())}};
    QCOMPARE(Client::fromJson(object, m_clock).id(), expected);
}

void TestRecords::serviceFields()
{
    const Service service = Service::fromJson(
        json(R"({"type": "vpn", "cost": "9.99", "next_due": "2025-04-01", "status": "On-Hold"})"), m_clock);
    QCOMPARE(service.serviceType(), QStringLiteral("vpn"));
    // The raw code stays in serviceType(); the readable name is derived from it, so the two differ
    // for the same input.
    QCOMPARE(service.serviceTypeName(), QStringLiteral("VPN"));
    // The object names no cycle, so this is the default.
    QCOMPARE(service.billingCycle(), QStringLiteral("Monthly"));
    QCOMPARE(service.wholesaleCost(), 9.99);
    // A date without a time means midnight in local time. QDateTime compares instants, so
    // expecting UTC here would fail on a machine in another time zone.
    QCOMPARE(service.nextBillingDate(), QDateTime(QDate(2025, 4, 1), QTime(0, 0), Qt::LocalTime));
    QCOMPARE(service.status(), ServiceStatus::OnHold);

    // The same fields under other keys: "price" as a number fills the cost that "cost" filled from
    // text above.
    const Service yearly = Service::fromJson(json(R"({"cycle": "Yearly", "price": 120})"), m_clock);
    QCOMPARE(yearly.billingCycle(), QStringLiteral("Yearly"));
    QCOMPARE(yearly.wholesaleCost(), 120.0);
    QCOMPARE(yearly.nextBillingDate(), testNow());
}

void TestRecords::serviceStatus_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<ServiceStatus>("expected");
    // Empty bytes stand for an object without the key, not for an empty status text.
    QTest::newRow("absent") << QByteArray() << ServiceStatus::Active;
    QTest::newRow("Active") << QByteArray(R"("Active")") << ServiceStatus::Active;
    QTest::newRow("suspended") << QByteArray(R"("SUSPENDED")") << ServiceStatus::Suspended;
    QTest::newRow("On-Hold") << QByteArray(R"("On-Hold")") << ServiceStatus::OnHold;
    QTest::newRow("on_hold") << QByteArray(R"("on_hold")") << ServiceStatus::OnHold;
    QTest::newRow("Pending_Installation") << QByteArray(R"("Pending_Installation")") << ServiceStatus::Installing;
    // The text contains the words of two rules. Installing is the answer because that rule is
    // tried before the one for hold; swapping them would break this row.
    QTest::newRow("install wins over hold") << QByteArray(R"("install-hold")") << ServiceStatus::Installing;
    // The separator is dropped before the words are compared, so "sus-pended" reads as
    // "suspended".
    QTest::newRow("sus-pended joins") << QByteArray(R"("sus-pended")") << ServiceStatus::Suspended;
    // A status that no rule knows falls back to Active, whatever the word means in English.
    QTest::newRow("cancelled") << QByteArray(R"("cancelled")") << ServiceStatus::Active;
    // A number under "status" takes the default too, unlike a number under "service_type", which
    // fails the record.
    QTest::newRow("number") << QByteArray("3") << ServiceStatus::Active;
}

void TestRecords::serviceStatus()
{
    QFETCH(QByteArray, status);
    QFETCH(ServiceStatus, expected);
    // The empty case needs its own branch, since parsing empty bytes as JSON would throw before
    // the service is built.
    const Json object = status.isEmpty() ? json("{}") : Json{{"status", Json::parse(status.constData())}};
    QCOMPARE(Service::fromJson(object, m_clock).status(), expected);
}

void TestRecords::serviceTypeName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("vpn") << "vpn" << "VPN";
    // Known codes have a fixed name. The generic rule would only capitalise each word and give "Ai
    // Business Tools".
    QTest::newRow("ai_business_tools") << "ai_business_tools" << "AI Business Tools";
    QTest::newRow("docsign") << "docsign" << "DocSign";
    QTest::newRow("wp_plugin_installer") << "wp_plugin_installer" << "WP Plugin Installer";
    // The known codes are matched with their case, so "VPN" is not found among them. The generic
    // rule raises the first letter and leaves the rest, which happens to give the same name.
    QTest::newRow("VPN in capitals uses the generic rule") << "VPN" << "VPN";
    QTest::newRow("email_marketing") << "email_marketing" << "Email Marketing";
    // Each underscore becomes a space, and the empty piece between two of them is kept, hence the
    // two spaces.
    QTest::newRow("doubled underscore") << "seo__tools" << "Seo  Tools";
    // Only the first letter of a word is touched; lowering the rest would turn this into "Mycrm
    // Suite".
    QTest::newRow("rest of the word kept") << "myCRM_suite" << "MyCRM Suite";
    QTest::newRow("empty") << "" << "";
}

void TestRecords::serviceTypeName()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(Service::typeName(code), name);
}

void TestRecords::ticketFields()
{
    const Ticket ticket = Ticket::fromJson(
        json(R"({"ticket_id": "12", "title": "Help", "created_at": "2024-05-01T10:00:00Z"})"), m_clock);
    // Comparing the whole ticket also covers the missing status, which reads as Open. The trailing
    // Z makes the time UTC, where a date alone is local.
    QCOMPARE(ticket, Ticket(12, QStringLiteral("Help"), TicketStatus::Open,
                            QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)));
}

void TestRecords::ticketStatus_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<TicketStatus>("expected");
    QTest::newRow("absent") << QByteArray() << TicketStatus::Open;
    QTest::newRow("Answered") << QByteArray(R"("Answered")") << TicketStatus::AdminReply;
    // A hyphen and a space between the words are equally good, as this row and the next show.
    QTest::newRow("admin-reply") << QByteArray(R"("admin-reply")") << TicketStatus::AdminReply;
    QTest::newRow("Admin Reply") << QByteArray(R"("Admin Reply")") << TicketStatus::AdminReply;
    QTest::newRow("resolved") << QByteArray(R"("resolved")") << TicketStatus::Closed;
    QTest::newRow("CLOSED") << QByteArray(R"("CLOSED")") << TicketStatus::Closed;
    // The word "reply" is not enough for AdminReply: a customer's reply leaves the ticket open.
    QTest::newRow("customer-reply") << QByteArray(R"("customer-reply")") << TicketStatus::Open;
    // Spaces around the text are not trimmed, so " closed" matches no rule and falls back to Open.
    QTest::newRow("closed with spaces") << QByteArray(R"(" closed")") << TicketStatus::Open;
}

void TestRecords::ticketStatus()
{
    QFETCH(QByteArray, status);
    QFETCH(TicketStatus, expected);
    const Json value = status.isEmpty() ? Json() : Json::parse(status.constData());
    // parseStatus takes a pointer, with null for an absent key. The value is a local of this slot,
    // so it outlives the call that looks at it.
    QCOMPARE(Ticket::parseStatus(value.is_null() ? nullptr : &value), expected);
}

void TestRecords::ticketMessageStaffFlag()
{
    // A null "is_admin" is passed over and the flag comes from "admin", where the text "1" counts
    // as true.
    const TicketMessage fromStaff = TicketMessage::fromJson(
        json(R"({"content": "Hello", "is_admin": null, "admin": "1", "timestamp": 3600})"), m_clock);
    QCOMPARE(fromStaff.message(), QStringLiteral("Hello"));
    QVERIFY(fromStaff.isAdmin());
    QCOMPARE(fromStaff.createdAt().toSecsSinceEpoch(), 3600);

    // Strict: "yes" and the real 1.0 are not true.
    QVERIFY(!TicketMessage::fromJson(json(R"({"from_admin": "yes"})"), m_clock).isAdmin());
    QVERIFY(!TicketMessage::fromJson(json(R"({"is_admin": 1.0})"), m_clock).isAdmin());
}

void TestRecords::transactionType_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<TransactionType>("expected");
    // The word "debit" does not decide the type, so the sign does: 5 is above zero and makes a
    // top-up.
    QTest::newRow("debit with a positive amount") << QByteArray(R"({"type": "debit", "amount": 5})")
                                                  << TransactionType::Topup;
    // The word "credit" does decide it, before the sign is looked at. By the amount alone, -5
    // would be a purchase.
    QTest::newRow("credit with a negative amount") << QByteArray(R"({"type": "credit", "amount": -5})")
                                                   << TransactionType::Topup;
    QTest::newRow("no type, negative amount") << QByteArray(R"({"amount": -5})") << TransactionType::Purchase;
    QTest::newRow("Top_Up in capitals") << QByteArray(R"({"type": "Top_Up", "amount": "-1"})")
                                        << TransactionType::Topup;
    QTest::newRow("purchase") << QByteArray(R"({"type": "purchase", "amount": "-9.99"})")
                              << TransactionType::Purchase;
    // Only an amount above zero makes a top-up, so zero falls on the purchase side.
    QTest::newRow("zero amount") << QByteArray(R"({"amount": 0})") << TransactionType::Purchase;
    // The text is converted to a number before its sign is judged; left unconverted it would not
    // count as positive.
    QTest::newRow("amount as text") << QByteArray(R"({"amount": "25.00"})") << TransactionType::Topup;
}

void TestRecords::transactionType()
{
    QFETCH(QByteArray, object);
    QFETCH(TransactionType, expected);
    QCOMPARE(Transaction::fromJson(Json::parse(object.constData()), m_clock).type(), expected);
}

void TestRecords::notificationFields()
{
    const AppNotification n = AppNotification::fromJson(
        json(R"({"notification_id": "5", "type": "new-client", "title": "Hi", "body": "Bob joined",
                 "date": "2024-05-01", "read": "true"})"),
        m_clock);
    // One comparison covers all the fields, among them "body" as the message, "date" as local
    // midnight and the text "true" as read.
    QCOMPARE(n, AppNotification(5, NotificationType::NewClient, QStringLiteral("Hi"), QStringLiteral("Bob joined"),
                                QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::LocalTime), true));
    const AppNotification bare = AppNotification::fromJson(json("{}"), m_clock);
    QCOMPARE(bare.type(), NotificationType::Announcement);
    QVERIFY(!bare.isRead());
}

void TestRecords::notificationType_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<NotificationType>("expected");
    QTest::newRow("absent") << QByteArray() << NotificationType::Announcement;
    QTest::newRow("storefront_sale") << QByteArray(R"("storefront_sale")") << NotificationType::StorefrontSale;
    // The text holds "sale" and "failed"; the sale rule is tried first, so the order of the rules
    // is part of the behaviour.
    QTest::newRow("sale_failed: rule 1 wins") << QByteArray(R"("sale_failed")") << NotificationType::StorefrontSale;
    QTest::newRow("client_signup") << QByteArray(R"("client_signup")") << NotificationType::NewClient;
    QTest::newRow("New-Client") << QByteArray(R"("New-Client")") << NotificationType::NewClient;
    QTest::newRow("service_activated") << QByteArray(R"("service_activated")")
                                       << NotificationType::ServiceActivated;
    QTest::newRow("payment_failed") << QByteArray(R"("payment_failed")") << NotificationType::PaymentFailed;
    QTest::newRow("Low-Balance") << QByteArray(R"("Low-Balance")") << NotificationType::LowBalance;
    QTest::newRow("renew") << QByteArray(R"("renew")") << NotificationType::Renewal;
    QTest::newRow("renewal_due") << QByteArray(R"("renewal_due")") << NotificationType::Renewal;
    // Renewal is not a plain search for "renew": that word alone and "renewal_due" match, while
    // this one, which also begins with it, does not.
    QTest::newRow("renews is not renew") << QByteArray(R"("renews")") << NotificationType::Announcement;
    // The word "payment" does not suffice either; compare "payment_failed" above.
    QTest::newRow("payment_declined") << QByteArray(R"("payment_declined")") << NotificationType::Announcement;
}

void TestRecords::notificationType()
{
    QFETCH(QByteArray, type);
    QFETCH(NotificationType, expected);
    const Json value = type.isEmpty() ? Json() : Json::parse(type.constData());
    // As with the ticket status, a null pointer stands for an absent key.
    QCOMPARE(AppNotification::parseType(value.is_null() ? nullptr : &value), expected);
}

void TestRecords::dashboardFigures()
{
    const DashboardData data = DashboardData::fromJson(
        json(R"({"balance": "12.5", "active_clients": 3, "active_services": "4", "sales_this_month": 2.7,
                 "revenue_this_month": 99.5,
                 "recent_activity": [{"type": "new_client", "message": "Bob", "date": 60},
                                     {"type": "sale", "description": "VPN"}]})"),
        std::nullopt, std::nullopt, m_clock);
    QCOMPARE(data.balance(), 12.5);
    QCOMPARE(data.activeClients(), 3);
    QCOMPARE(data.activeServices(), 4);
    // A count sent as 2.7 loses its fraction; rounding would give 3.
    QCOMPARE(data.monthSales(), 2);
    QCOMPARE(data.monthRevenue(), 99.5);
    // Events keep the order of the JSON. The second has no date and takes the clock's time, and
    // its text comes from "description" because it has no "message".
    QCOMPARE(data.recentActivity(),
             (QList<ActivityEvent>{
                 {QStringLiteral("new_client"), QStringLiteral("Bob"), QDateTime::fromSecsSinceEpoch(60)},
                 {QStringLiteral("sale"), QStringLiteral("VPN"), testNow()}}));
    QCOMPARE(data.recentActivityVariants().size(), 2);

    // A null list counts as absent and gives no events, whereas an object in its place fails the
    // record (see failures_data).
    const DashboardData empty = DashboardData::fromJson(json(R"({"recent_activity": null})"), std::nullopt,
                                                        std::nullopt, m_clock);
    QVERIFY(empty.recentActivity().isEmpty());
    QCOMPARE(empty.userName(), QString());
}

// The rows go down the chain in order: the name in the "user" object, the name keys beside it, the
// stored name, and last the stored e-mail address. A blank value hands over to the next source.
void TestRecords::dashboardNameChain_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("storedEmail");
    QTest::addColumn<QString>("expected");
    const QString none; // a null QString stands for "nothing stored"

    QTest::newRow("user object name, trimmed") << QByteArray(R"({"user": {"name": " Ann "}, "name": "Bob"})")
                                               << "Stored" << none << "Ann";
    // Inside "user" a number is accepted and turned into text; under a name key beside it, such as
    // "reseller_name", it fails the record.
    QTest::newRow("user name as a number") << QByteArray(R"({"user": {"name": 5}})") << none << none << "5";
    QTest::newRow("blank user name falls through") << QByteArray(R"({"user": {"name": null}, "first_name": "Cy"})")
                                                   << none << none << "Cy";
    QTest::newRow("user not an object") << QByteArray(R"({"user": "Zed", "username": "zed1"})") << none << none
                                        << "zed1";
    QTest::newRow("blank name key falls through to stored") << QByteArray(R"({"name": "  "})") << " Dee " << none
                                                            << "Dee";
    // The part before the @ is split at dots and underscores and each word capitalised:
    // "mary_ann.lee" becomes "Mary Ann Lee".
    QTest::newRow("stored e-mail address") << QByteArray("{}") << none << "mary_ann.lee@example.com"
                                           << "Mary Ann Lee";
    QTest::newRow("stored blank name, then e-mail") << QByteArray("{}") << "  " << "john.doe_smith@x.io"
                                                    << "John Doe Smith";
    // The leading dot leaves an empty first word, so the joined name starts with a space. The
    // names from the other sources are trimmed, this one is not.
    QTest::newRow("e-mail result is not trimmed") << QByteArray("{}") << none << ".ann@x.io" << " Ann";
    QTest::newRow("e-mail without @") << QByteArray("{}") << none << "mary" << "";
    QTest::newRow("nothing anywhere") << QByteArray("{}") << none << none << "";
}

void TestRecords::dashboardNameChain()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, storedName);
    QFETCH(QString, storedEmail);
    QFETCH(QString, expected);
    // Tells a null text from a blank one: null becomes no value at all, while "  " is passed on as
    // a stored name, so that the builder itself has to skip it. The explicit optional gives both
    // branches of the conditional a common type.
    const auto stored = [](const QString &text) {
        return text.isNull() ? std::nullopt : std::optional<QString>(text);
    };
    const DashboardData result =
        DashboardData::fromJson(Json::parse(data.constData()), stored(storedName), stored(storedEmail), m_clock);
    QCOMPARE(result.userName(), expected);
}

// Each row: what is built, from what, and a key the error must name.
void TestRecords::failures_data()
{
    // Keys are expected with their quotes, so the error has to name the key as it was sent, such
    // as "memo", and not merely the field it fills. Rows about a value that is no object expect a
    // plain word.
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QByteArray>("named");
    QTest::newRow("client not an object") << "client" << QByteArray("[1]") << QByteArray("client");
    QTest::newRow("number under name") << "client" << QByteArray(R"({"name": 7})") << QByteArray("\"name\"");
    QTest::newRow("list under subject") << "ticket" << QByteArray(R"({"title": []})") << QByteArray("\"title\"");
    QTest::newRow("boolean under message") << "message" << QByteArray(R"({"body": true})")
                                           << QByteArray("\"body\"");
    QTest::newRow("number under description") << "transaction" << QByteArray(R"({"memo": 1})")
                                              << QByteArray("\"memo\"");
    QTest::newRow("number under notification title") << "notification" << QByteArray(R"({"title": 1})")
                                                     << QByteArray("\"title\"");
    QTest::newRow("number under service type") << "service" << QByteArray(R"({"service_type": 1})")
                                               << QByteArray("\"service_type\"");
    QTest::newRow("recent_activity not a list") << "dashboard" << QByteArray(R"({"recent_activity": {}})")
                                                << QByteArray("\"recent_activity\"");
    QTest::newRow("activity element not an object") << "dashboard" << QByteArray(R"({"recent_activity": [1]})")
                                                    << QByteArray("activity");
    QTest::newRow("number under a name key") << "dashboard" << QByteArray(R"({"reseller_name": 3})")
                                             << QByteArray("\"reseller_name\"");
}

void TestRecords::failures()
{
    QFETCH(QString, record);
    QFETCH(QByteArray, object);
    QFETCH(QByteArray, named);
    const Json value = Json::parse(object.constData());
    try {
        // The last branch takes any name not listed before it, so a misspelt record in a row would
        // build a dashboard instead.
        if (record == QLatin1String("client"))
            (void)Client::fromJson(value, m_clock);
        else if (record == QLatin1String("ticket"))
            (void)Ticket::fromJson(value, m_clock);
        else if (record == QLatin1String("message"))
            (void)TicketMessage::fromJson(value, m_clock);
        else if (record == QLatin1String("transaction"))
            (void)Transaction::fromJson(value, m_clock);
        else if (record == QLatin1String("notification"))
            (void)AppNotification::fromJson(value, m_clock);
        else if (record == QLatin1String("service"))
            (void)Service::fromJson(value, m_clock);
        else
            (void)DashboardData::fromJson(value, std::nullopt, std::nullopt, m_clock);
        // Reached only when the builder returned without throwing; without it, a record that
        // accepts bad input would pass unnoticed.
        QFAIL("building the record should have failed");
    } catch (const RecordTypeError &error) {
        // Only the name has to appear, so the wording of the error may change. On a mismatch the
        // full text is printed.
        QVERIFY2(QByteArray(error.what()).contains(named), error.what());
    }
}

void TestRecords::dateBeyondRangeFailsTheRecord()
{
    // The type is right here, a number, but 9000000000000 seconds lie some 285,000 years ahead.
    // The date is not replaced by the clock's time, as an absent one would be.
    QVERIFY_THROWS_EXCEPTION(RecordRangeError,
                             (void)Client::fromJson(json(R"({"created_at": 9000000000000})"), m_clock));
    // The same bound holds towards the past, and one activity with such a date fails the whole
    // dashboard instead of being left out.
    QVERIFY_THROWS_EXCEPTION(
        RecordRangeError,
        (void)DashboardData::fromJson(json(R"({"recent_activity": [{"timestamp": -9000000000000}]})"),
                                      std::nullopt, std::nullopt, m_clock));
}

// Building records needs no window, so this runs on a core application and works without a
// display.
QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
