// The account operations: what goes over the wire, what is stored, and the
// texts every failure turns into.

#include "auth_service.h"
#include "portal_fixture.h"
#include "task_runner.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
// Each test queues answers on the fixture's fake portal, runs one AuthService task to its end with
// runTask, then compares the AuthResult, the requests the portal recorded, and the entries or log
// of the credential store. A queued answer has to be in place before the call that consumes it.
// The task's outcome and the result's success flag are separate: a refused sign-in still finishes
// with ok() true and carries success false plus an error text. The fixture is built afresh in each
// test function and data row, so what one stores does not reach the next.
const QString kConnectionError = QStringLiteral("Connection error. Please try again.");
const QString kEndpointPath = QStringLiteral("/wp-admin/admin-ajax.php");
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself; it fills the table for the slot of the same name, which then runs once per
// row.
class TestAuthService : public QObject
{
    Q_OBJECT

private slots:
    void loginRequestShape();
    void loginStoresCredentials_data();
    void loginStoresCredentials();
    void failureReplies_data();
    void failureReplies();
    void registerKeepsTypedNameButAnswersPortalName();
    void googleNewUserFlag_data();
    void googleNewUserFlag();
    void forgotPasswordMessage();
    void changePassword();
    void slowPortalIsAConnectionError();
    void unreachablePortalIsAConnectionError();
    void failingVaultIsAConnectionError();
    void gettersAndLogout();
    void resultMap();
};

void TestAuthService::loginRequestShape()
{
    PortalFixture f;
    f.portal.next(FakeReply::success(R"({"token": "t1"})"));
    // The password holds the characters that mean something in a form body: '+' reads as a space,
    // '&' separates fields, '=' splits name from value and '%' starts an escape. The space and the
    // non-ASCII letter have to survive the encoding as well.
    const QString password = QStringLiteral("p+a&s=s w\u00F6rd%");
    const auto outcome = runTask(AuthService(f.environment).login(QStringLiteral("ann@example.com"), password));
    QVERIFY(outcome.ok());

    // A failed QCOMPARE returns from the test, so this also guards the front() call below against
    // an empty list.
    QCOMPARE(f.portal.requests().size(), 1);
    const RecordedRequest &request = f.portal.requests().front();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(QString::fromLatin1(request.path), kEndpointPath);
    QVERIFY(request.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    // Signing in goes out without the session header; changePassword() below is the case that
    // expects it.
    QVERIFY(!request.hasHeader("X-HV-TOKEN"));
    // List comparison is by position, so this fixes the order of the fields as well as their
    // names, and an extra field would fail it.
    QCOMPARE(request.fieldNames(), (QStringList{"action", "email", "password"}));
    QCOMPARE(request.action(), QStringLiteral("halvane_mobile_login"));
    QCOMPARE(request.field("password"), password);
    // The decoded field matched above, and this looks at the raw bytes too: "p+a&s=s" has to
    // appear as "p%2Ba%26s%3Ds", since a form decoder turns a bare '+' into a space.
    QVERIFY2(request.body.contains("p%2Ba%26s%3Ds"), "'+' must be percent-encoded, not sent bare");
}

// Each row: the success data, a name already stored, then what is stored and answered.
void TestAuthService::loginStoresCredentials_data()
{
    // Rows must stream their values in this column order and with these types; a plain "" in a row
    // is taken as a QString.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("storedBefore");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("answeredName");
    QTest::newRow("name") << QByteArray(R"({"token": "t1", "name": "Ann"})") << "" << "Ann" << "Ann";
    QTest::newRow("only user_name") << QByteArray(R"({"token": "t1", "user_name": "ann1"})") << "" << "ann1"
                                    << "ann1";
    // A null name counts as absent, so the search moves on to display_name instead of failing. A
    // name of a wrong type is different, see "name not text" in failureReplies_data().
    QTest::newRow("null name, display_name") << QByteArray(R"({"token": "t1", "name": null, "display_name": "Dee"})")
                                             << "" << "Dee" << "Dee";
    // The stored and the answered name part ways here: the entry "Old" survives the sign-in, yet
    // the result's name is empty because the portal sent none.
    QTest::newRow("no name keeps the stored one") << QByteArray(R"({"token": "t1"})") << "Old" << "Old" << "";
}

void TestAuthService::loginStoresCredentials()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, storedBefore);
    QFETCH(QString, storedName);
    QFETCH(QString, answeredName);
    PortalFixture f;
    // Seeded only when the row asks for it, so the other rows start with no auth_name entry at all
    // rather than an empty one.
    if (!storedBefore.isEmpty())
        f.runWrite(QStringLiteral("auth_name"), storedBefore);
    f.portal.next(FakeReply::success(data));

    const auto outcome = runTask(AuthService(f.environment).login(QStringLiteral("ann@example.com"), "pw"));
    QVERIFY(outcome.ok());
    // This refers into outcome, so outcome must outlive it; the ok() check comes first because
    // value is dereferenced here.
    const AuthResult &result = *outcome.value;
    QVERIFY(result.success);
    QCOMPARE(result.token, QStringLiteral("t1"));
    QCOMPARE(result.name, answeredName);
    // The token comes from the reply, while the e-mail is the one passed to login(), since no
    // row's reply contains an address.
    QCOMPARE(f.store->entries().value("auth_token"), QStringLiteral("t1"));
    QCOMPARE(f.store->entries().value("auth_email"), QStringLiteral("ann@example.com"));
    QCOMPARE(f.store->entries().value("auth_name"), storedName);
}

// Each row: the reply (status, body) to a login, and the error text answered.
void TestAuthService::failureReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    // Only a JSON true counts as success. The text "true" is treated as a refusal, and the message
    // in data is still the one shown.
    QTest::newRow("success as text is a failure")
        << 200 << QByteArray(R"({"success": "true", "data": {"message": "Wrong password"}})") << "Wrong password";
    // An error status does not hide the portal's own message as long as the body can be read.
    QTest::newRow("status 500 with a message") << 500 << QByteArray(R"({"success": false, "data": {"message": "Busy"}})")
                                               << "Busy";
    // Missing data, null data and an object without a message all end in the operation's own
    // fallback text, whatever the status.
    QTest::newRow("no data") << 200 << QByteArray(R"({"success": false})") << "Login failed";
    QTest::newRow("null data") << 200 << QByteArray(R"({"success": false, "data": null})") << "Login failed";
    QTest::newRow("no message") << 403 << QByteArray(R"({"success": false, "data": {}})") << "Login failed";
    // A message that is a number is turned into text, not replaced by the fallback.
    QTest::newRow("number message") << 200 << QByteArray(R"({"success": false, "data": {"message": 42}})") << "42";
    // Data that is neither an object nor null makes the reply malformed, which gives the
    // connection text instead of "Login failed".
    QTest::newRow("text data") << 200 << QByteArray(R"({"success": false, "data": "nope"})") << kConnectionError;
    // A success without a text token cannot open a session, so it is answered like a broken
    // connection.
    QTest::newRow("success without token") << 200 << QByteArray(R"({"success": true, "data": {"name": "A"}})")
                                           << kConnectionError;
    QTest::newRow("token not text") << 200 << QByteArray(R"({"success": true, "data": {"token": 5}})")
                                    << kConnectionError;
    // One badly typed field spoils the whole reply: the token "t" is valid here, yet it must not
    // be stored either.
    QTest::newRow("name not text") << 200 << QByteArray(R"({"success": true, "data": {"token": "t", "name": 5}})")
                                   << kConnectionError;
    QTest::newRow("success with null data") << 200 << QByteArray(R"({"success": true, "data": null})")
                                            << kConnectionError;
    QTest::newRow("body not JSON") << 502 << QByteArray("<html>Bad gateway</html>") << kConnectionError;
    QTest::newRow("body a list") << 200 << QByteArray("[true]") << kConnectionError;
}

void TestAuthService::failureReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    PortalFixture f;
    // The body is sent exactly as the row gives it, with no success or data wrapper added, so
    // malformed envelopes can be tested.
    f.portal.next(FakeReply::raw(body, status));
    const auto outcome = runTask(AuthService(f.environment).login("a@b.c", "pw"));
    // A refusal is a normal end of the task; the error text is in the result, not in the outcome.
    QVERIFY(outcome.ok());
    QVERIFY(!outcome.value->success);
    QCOMPARE(outcome.value->error, error);
    QVERIFY2(f.store->entries().isEmpty(), "a failed sign-in stores nothing");
}

// The typed name is a fallback for the store alone. A caller that needs the name after registering
// cannot rely on the result, which repeats just what the portal sent.
void TestAuthService::registerKeepsTypedNameButAnswersPortalName()
{
    PortalFixture f;
    f.portal.next(FakeReply::success(R"({"token": "t2"})"));
    const AuthService auth(f.environment);
    auto outcome = runTask(auth.registerAccount("Ann Lee", "ann@example.com", "annlee", "pw"));
    QVERIFY(outcome.ok() && outcome.value->success);
    QCOMPARE(f.portal.requests().front().fieldNames(),
             (QStringList{"action", "name", "email", "username", "password"}));
    QCOMPARE(f.portal.requests().front().action(), QStringLiteral("halvane_mobile_register"));
    // A null and an empty QString compare equal, so this asks for no name without telling the two
    // apart.
    QCOMPARE(outcome.value->name, QString());
    QCOMPARE(f.store->entries().value("auth_name"), QStringLiteral("Ann Lee"));
    // The log shows the order of the writes, which entries() could not: token, then e-mail, then
    // name.
    QCOMPARE(f.store->log(), (QStringList{"write auth_token", "write auth_email", "write auth_name"}));

    // With a name in the reply, both the answer and the store take "Portal Ann", and the typed
    // "Ann Lee" is dropped.
    f.portal.next(FakeReply::success(R"({"token": "t3", "display_name": "Portal Ann"})"));
    outcome = runTask(auth.registerAccount("Ann Lee", "ann@example.com", "annlee", "pw"));
    QCOMPARE(outcome.value->name, QStringLiteral("Portal Ann"));
    QCOMPARE(f.store->entries().value("auth_name"), QStringLiteral("Portal Ann"));

    // Two answers are queued for the two calls that follow and are used in order: first an empty
    // message, then null data. An empty message is still a message; the fallback text is for a
    // missing one.
    f.portal.next(FakeReply::failure(QString()).withStatus(200));
    f.portal.next(FakeReply::raw(R"({"success": false, "data": null})"));
    outcome = runTask(auth.registerAccount("", "x@y.z", "x", "pw"));
    QCOMPARE(outcome.value->error, QString()); // the portal's own (empty) message is shown as sent
    outcome = runTask(auth.registerAccount("", "x@y.z", "x", "pw"));
    QCOMPARE(outcome.value->error, QStringLiteral("Registration failed"));
}

void TestAuthService::googleNewUserFlag_data()
{
    // The flag is raw JSON pasted into the reply, so a text value carries its own quotes, and an
    // empty byte array stands for a reply without the key.
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<bool>("isNew");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("number 1") << QByteArray("1") << true;
    // The number 1 and the text "1" both count as true, but the text "true" in the next row does
    // not.
    QTest::newRow("text 1") << QByteArray(R"("1")") << true;
    QTest::newRow("text true") << QByteArray(R"("true")") << false;
    QTest::newRow("number 0") << QByteArray("0") << false;
    QTest::newRow("text yes") << QByteArray(R"("yes")") << false;
    QTest::newRow("missing") << QByteArray() << false;
}

void TestAuthService::googleNewUserFlag()
{
    QFETCH(QByteArray, flag);
    QFETCH(bool, isNew);
    PortalFixture f;
    // The leading comma continues the object opened below. For the flag 1 the reply data reads
    // {"token": "g1", "user_name": "ignored", "is_new_user": 1}.
    const QByteArray extra = flag.isEmpty() ? QByteArray() : ", \"is_new_user\": " + flag;
    f.portal.next(FakeReply::success(R"({"token": "g1", "user_name": "ignored")" + extra + "}"));
    const auto outcome = runTask(AuthService(f.environment).googleAuth("id.token.jwt"));
    QVERIFY(outcome.ok() && outcome.value->success);
    QCOMPARE(outcome.value->isNewUser, isNew);
    // Unlike login(), this operation does not take user_name as a name, so the result stays
    // without one.
    QCOMPARE(outcome.value->name, QString());
    QCOMPARE(f.portal.requests().front().fieldNames(), (QStringList{"action", "id_token"}));
    QCOMPARE(f.portal.requests().front().action(), QStringLiteral("halvane_mobile_google_auth"));
    QCOMPARE(f.store->log(), QStringList{"write auth_token"}); // no e-mail, no empty name
}

void TestAuthService::forgotPasswordMessage()
{
    PortalFixture f;
    const AuthService auth(f.environment);
    // A null message on success is replaced by the default text, just as a null name counts as
    // absent in login().
    f.portal.next(FakeReply::success(R"({"message": null})"));
    auto outcome = runTask(auth.forgotPassword("ann@example.com"));
    QCOMPARE(outcome.value->message, QStringLiteral("Reset link sent"));
    // In the map the message sits one level down, under "data", not beside "success".
    QCOMPARE(outcome.value->toMap().value("data").toMap().value("message").toString(), QStringLiteral("Reset link sent"));

    f.portal.next(FakeReply::success(R"({"message": "Check your inbox"})"));
    outcome = runTask(auth.forgotPassword("ann@example.com"));
    QCOMPARE(outcome.value->message, QStringLiteral("Check your inbox"));
    QCOMPARE(f.portal.requests().back().action(), QStringLiteral("halvane_mobile_forgot_password"));
    QCOMPARE(f.portal.requests().back().field("email"), QStringLiteral("ann@example.com"));

    f.portal.next(FakeReply::raw(R"({"success": false})"));
    outcome = runTask(auth.forgotPassword("ann@example.com"));
    QCOMPARE(outcome.value->error, QStringLiteral("Request failed"));
    // The log is checked instead of the entries, so a value written and then removed again would
    // show up too.
    QVERIFY(f.store->log().isEmpty());
}

// The same service goes through three states of the store: no token, an empty token and a real
// one. It reads the token at each call, so later writes to the store take effect without a new
// AuthService.
void TestAuthService::changePassword()
{
    PortalFixture f;
    const AuthService auth(f.environment);
    auto outcome = runTask(auth.changePassword("old", "new"));
    QCOMPARE(outcome.value->error, QStringLiteral("Not authenticated"));
    QVERIFY2(f.portal.requests().isEmpty(), "nothing is sent without a session");

    // An empty token that is present in the store counts as no session, the same as a missing
    // entry.
    f.runWrite("auth_token", "");
    outcome = runTask(auth.changePassword("old", "new"));
    QCOMPARE(outcome.value->error, QStringLiteral("Not authenticated"));

    f.signIn("tok-old");
    // Stored so that the check at the end can show a password change replaces the token and leaves
    // the name alone.
    f.runWrite("auth_name", "Ann");
    f.portal.next(FakeReply::success(R"({"token": "tok-new"})"));
    outcome = runTask(auth.changePassword("old pw", "new pw"));
    QVERIFY(outcome.value->success);
    QCOMPARE(outcome.value->token, QStringLiteral("tok-new"));
    const RecordedRequest &request = f.portal.requests().back();
    // The request is authorised with the token held before the change; the new one arrives in the
    // reply and replaces it in the store afterwards.
    QCOMPARE(request.header("X-HV-TOKEN"), QByteArray("tok-old"));
    QCOMPARE(request.fieldNames(), (QStringList{"action", "current_password", "new_password"}));
    QCOMPARE(f.store->entries().value("auth_token"), QStringLiteral("tok-new"));
    QCOMPARE(f.store->entries().value("auth_name"), QStringLiteral("Ann"));

    f.portal.next(FakeReply::raw(R"({"success": false, "data": {}})"));
    outcome = runTask(auth.changePassword("old pw", "new pw"));
    QCOMPARE(outcome.value->error, QStringLiteral("Password change failed"));
}

void TestAuthService::slowPortalIsAConnectionError()
{
    PortalFixture f(150ms);
    // The answer is a valid sign-in that comes after 3 s, far beyond the 150 ms given to the
    // fixture. Its token must not reach the store.
    f.portal.next(FakeReply::success(R"({"token": "late"})").after(3s));
    const auto outcome = runTask(AuthService(f.environment).login("a@b.c", "pw"));
    QVERIFY(outcome.ok());
    QCOMPARE(outcome.value->error, kConnectionError);
    QVERIFY(f.store->entries().isEmpty());
}

void TestAuthService::unreachablePortalIsAConnectionError()
{
    PortalFixture f;
    const auto environment = f.unreachableEnvironment();
    const auto outcome = runTask(AuthService(environment).login("a@b.c", "pw"));
    QCOMPARE(outcome.value->error, kConnectionError);
}

void TestAuthService::failingVaultIsAConnectionError()
{
    PortalFixture f;
    // The portal accepts the sign-in, but a session that cannot be stored is reported as failed.
    // The vault's own text is replaced by the general one, whereas getToken() passes it on, see
    // gettersAndLogout().
    f.store->setFailure("The secure storage could not be reached.");
    f.portal.next(FakeReply::success(R"({"token": "t1"})"));
    const auto outcome = runTask(AuthService(f.environment).login("a@b.c", "pw"));
    QVERIFY(!outcome.value->success);
    QCOMPARE(outcome.value->error, kConnectionError);
}

void TestAuthService::gettersAndLogout()
{
    PortalFixture f;
    const AuthService auth(f.environment);
    QCOMPARE(runTask(auth.isLoggedIn()).value, false);
    // The dereference takes the task's value, which is itself optional: a missing token is a
    // normal nullopt, not a failed task.
    QCOMPARE(*runTask(auth.getToken()).value, std::nullopt);
    f.runWrite("auth_token", "");
    QCOMPARE(runTask(auth.isLoggedIn()).value, false);
    f.signIn("t");
    f.runWrite("auth_name", "Ann");
    f.runWrite("auth_email", "ann@example.com");
    QCOMPARE(runTask(auth.isLoggedIn()).value, true);
    QCOMPARE(*runTask(auth.getName()).value, QStringLiteral("Ann"));
    QCOMPARE(*runTask(auth.getEmail()).value, QStringLiteral("ann@example.com"));

    // Marks the end of the log so far, so that mid(before) below leaves just the entries made by
    // logout().
    const qsizetype before = f.store->log().size();
    QVERIFY(runTask(auth.logout()).ok());
    // The token goes first. As isLoggedIn() is false without one, a logout that stops halfway
    // already leaves no session.
    QCOMPARE(f.store->log().mid(before), (QStringList{"remove auth_token", "remove auth_name", "remove auth_email"}));
    QVERIFY(f.store->entries().isEmpty());

    f.store->setFailure("vault gone");
    const auto failed = runTask(auth.getToken());
    // A getter does not translate a storage failure: the task itself fails and carries the vault's
    // text unchanged.
    QCOMPARE(failed.errorText, QStringLiteral("vault gone"));
}

void TestAuthService::resultMap()
{
    AuthResult result;
    result.success = true;
    result.token = "t";
    // An empty name still gets its key in the map, and isNewUser appears as "is_new_user".
    result.name = "";
    result.isNewUser = true;
    QCOMPARE(result.toMap(), (QVariantMap{{"success", true}, {"token", "t"}, {"name", ""}, {"is_new_user", true}}));
    // The maps must match key for key, so a failure may not carry token, name or is_new_user, not
    // even empty.
    QCOMPARE(AuthResult::failure("Login failed").toMap(),
             (QVariantMap{{"success", false}, {"error", "Login failed"}}));
}

// These tests need an event loop for the tasks but no windows, so the guiless main is enough. The
// .moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAuthService)
#include "test_auth_service.moc"
