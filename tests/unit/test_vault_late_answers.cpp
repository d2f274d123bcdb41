// The vault's late answers: a call that passed its time limit was reported as
// failed, and whatever the vault does with it afterwards, the reported
// outcome is the one that holds. A scripted vault answers at once, with an
// error, or only when the test releases it.

#include "app_stores.h"
#include "auth_service.h"
#include "fake_portal.h"
#include "keychain_secure_store.h"
#include "portal_environment.h"
#include "providers.h"
#include "task_runner.h"

#include <QHash>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

enum class Mode { Answer, Hold, Fail };

// Holds what it stores; answers each call from the event loop, or keeps it
// until released.
class ScriptedVault final : public QObject, public VaultBackend
{
public:
    struct Pending
    {
        Call call;
        QString key;
        QString value;
        Reply reply;
    };

    std::function<Mode(Call, const QString &)> mode = [](Call, const QString &) { return Mode::Answer; };
    QHash<QString, QString> entries;
    int reads = 0;

    void start(Call call, const QString &key, const QString &value, Reply reply) override
    {
        if (call == Call::Read)
            ++reads;
        Pending pending{call, key, value, std::move(reply)};
        const Mode chosen = mode(call, key);
        if (chosen == Mode::Hold) {
            m_held.append(std::move(pending));
            return;
        }
        QTimer::singleShot(0, this, [this, pending, chosen] { finish(pending, chosen == Mode::Fail); });
    }

    void answerAll()
    {
        mode = [](Call, const QString &) { return Mode::Answer; };
    }

    // Carries out (or fails) every held call now, long after its time limit.
    void releaseHeld(bool fail = false)
    {
        const auto held = std::exchange(m_held, {});
        for (const Pending &pending : held)
            finish(pending, fail);
    }
    [[nodiscard]] qsizetype held() const { return m_held.size(); }

private:
    void finish(const Pending &pending, bool fail)
    {
        if (fail) {
            pending.reply({Outcome::Failed, QStringLiteral("The vault refused.")});
            return;
        }
        switch (pending.call) {
        case Call::Read: {
            const auto it = entries.constFind(pending.key);
            pending.reply(it == entries.constEnd() ? Answer{Outcome::NotFound, {}} : Answer{Outcome::Done, *it});
            return;
        }
        case Call::Write:
            entries.insert(pending.key, pending.value);
            break;
        case Call::Remove:
            entries.remove(pending.key);
            break;
        }
        pending.reply({Outcome::Done, {}});
    }

    QList<Pending> m_held;
};

// Holds this kind of call to this key; answers the rest.
auto holding(VaultBackend::Call call, const QString &key)
{
    return [call, key](VaultBackend::Call c, const QString &k) {
        return c == call && k == key ? Mode::Hold : Mode::Answer;
    };
}

const KeychainSecureStore::Limits kLimits{.call = 50ms, .retry = 20ms, .longestRetry = 80ms};

struct VaultFixture
{
    VaultFixture()
    {
        auto backend = std::make_unique<ScriptedVault>();
        vault = backend.get();
        store = std::make_shared<KeychainSecureStore>(std::move(backend), kLimits);
    }

    using Entries = QHash<QString, QString>;
    ScriptedVault *vault = nullptr;
    std::shared_ptr<KeychainSecureStore> store;
};

const QString kToken = AuthService::kTokenKey;
const QString kEmail = AuthService::kEmailKey;
const QString kName = AuthService::kNameKey;
using Entries = VaultFixture::Entries;

// The authentication store over the scripted vault holding these entries,
// and a fake portal that accepts the sign-out.
struct SessionFixture : VaultFixture
{
    explicit SessionFixture(const Entries &stored)
    {
        PortalSettings settings;
        settings.origin = portal.origin();
        settings.requestTimeout = 5s;
        settings.accountTimeout = 5s;
        environment = std::make_shared<PortalEnvironment>(settings, store);
        vault->entries = stored;
        container.emplace(environment);
        auth = container->read(authProvider);
        portal.on("halvane_mobile_logout", FakeReply::success());
    }

    // The stored-session check found the session.
    [[nodiscard]] bool restored() const
    {
        return QTest::qWaitFor([this] { return auth->state().status == AuthStatus::Authenticated; });
    }

    FakePortal portal;
    PortalEnvironmentPtr environment;
    std::optional<ProviderContainer> container;
    AuthNotifier *auth = nullptr;
};

} // namespace

class TestVaultLateAnswers : public QObject
{
    Q_OBJECT

private slots:
    void lateWriteIsUndone_data();
    void lateWriteIsUndone();
    void failedPartOfAWriteUndoesTheRest();
    void unansweredDeleteIsRetriedUntilItLands();
    void laterWriteReplacesAnOwedDelete();
    void signInThatTimedOutLeavesNoSession();
    void signOutThatTimedOutStillSignsOut();
    void failedSignInAfterAnOwedDeleteRestoresNoSession();
    void signOutRemovesAllThreeOrKeepsAllThree_data();
    void signOutRemovesAllThreeOrKeepsAllThree();
    void readAheadIsTakenUpByTheNextReadOfItsKey_data();
    void readAheadIsTakenUpByTheNextReadOfItsKey();
};

void TestVaultLateAnswers::lateWriteIsUndone_data()
{
    QTest::addColumn<Entries>("before");
    QTest::newRow("no earlier session") << Entries{};
    QTest::newRow("an earlier session") << Entries{{kToken, "old-token"}, {kEmail, "old@example.com"}};
}

void TestVaultLateAnswers::lateWriteIsUndone()
{
    QFETCH(Entries, before);
    VaultFixture f;
    f.vault->entries = before;
    f.vault->mode = holding(VaultBackend::Call::Write, kToken);

    const auto outcome = runTask(f.store->writeAll({{kToken, "new-token"}, {kEmail, "new@example.com"}}));
    QVERIFY2(outcome.failedWith<VaultNoAnswerError>(), qPrintable(outcome.errorText));
    QVERIFY(outcome.errorText.contains("did not answer"));

    // The vault carries the write out after all; a read issued right after
    // already sees the entry as it was.
    f.vault->answerAll();
    f.vault->releaseHeld();
    const auto read = runTask(f.store->read(kToken));
    QVERIFY2(read.ok(), qPrintable(read.errorText));
    QCOMPARE(*read.value, before.contains(kToken) ? std::optional(before.value(kToken)) : std::nullopt);
    QCOMPARE(f.vault->entries, before);
    QCOMPARE(f.store->pendingRepairs(), 0);
}

void TestVaultLateAnswers::failedPartOfAWriteUndoesTheRest()
{
    // The token lands in time, then the e-mail address fails: at once with an
    // error, or late.
    VaultFixture f;
    const Entries before{{kToken, "old-token"}};
    f.vault->entries = before;
    f.vault->mode = [](VaultBackend::Call call, const QString &key) {
        return call == VaultBackend::Call::Write && key == kEmail ? Mode::Fail : Mode::Answer;
    };
    const auto refused = runTask(f.store->writeAll({{kToken, "new-token"}, {kEmail, "new@example.com"}}));
    QCOMPARE(refused.errorText, QStringLiteral("The vault refused."));
    QVERIFY(!refused.failedWith<VaultNoAnswerError>());
    QTRY_COMPARE(f.vault->entries, before);

    f.vault->mode = holding(VaultBackend::Call::Write, kEmail);
    const auto late = runTask(f.store->writeAll({{kToken, "new-token"}, {kEmail, "new@example.com"}}));
    QVERIFY(late.failedWith<VaultNoAnswerError>());
    QCOMPARE(f.vault->entries.value(kToken), QStringLiteral("new-token"));
    f.vault->answerAll();
    f.vault->releaseHeld();
    QTRY_COMPARE(f.vault->entries, before);
}

void TestVaultLateAnswers::unansweredDeleteIsRetriedUntilItLands()
{
    VaultFixture f;
    f.vault->entries = {{kToken, "tok"}, {kName, "Ann"}};
    f.vault->mode = holding(VaultBackend::Call::Remove, kToken);

    QVERIFY(runTask(f.store->remove(kToken)).failedWith<VaultNoAnswerError>());
    // While that call is out, the next delete is not started but still owed.
    QVERIFY(runTask(f.store->remove(kName)).failedWith<VaultNoAnswerError>());
    QCOMPARE(f.vault->entries.size(), 2);

    // The late answer is a refusal, and so is the first retry; the vault
    // then comes round and every owed delete lands.
    int refusals = 0;
    f.vault->mode = [&refusals](VaultBackend::Call call, const QString &) {
        return call == VaultBackend::Call::Remove && refusals++ < 1 ? Mode::Fail : Mode::Answer;
    };
    f.vault->releaseHeld(true);
    QTRY_VERIFY(f.vault->entries.isEmpty());
    QTRY_COMPARE(f.store->pendingRepairs(), 0);
}

void TestVaultLateAnswers::laterWriteReplacesAnOwedDelete()
{
    VaultFixture f;
    f.vault->entries = {{kToken, "tok"}};
    f.vault->mode = holding(VaultBackend::Call::Remove, kToken);
    QVERIFY(runTask(f.store->remove(kToken)).failedWith<VaultNoAnswerError>());
    f.vault->mode = [](VaultBackend::Call call, const QString &) {
        return call == VaultBackend::Call::Remove ? Mode::Fail : Mode::Answer;
    };
    f.vault->releaseHeld(true);
    QCOMPARE(f.store->pendingRepairs(), 1);

    // A new sign-in writes its token while the delete waits for its retry:
    // the delete must not remove the new session.
    QVERIFY(runTask(f.store->write(kToken, "next-session")).ok());
    QCOMPARE(f.store->pendingRepairs(), 0);
    f.vault->answerAll();
    QTest::qWait(int(kLimits.longestRetry.count()) * 2);
    QCOMPARE(f.vault->entries.value(kToken), QStringLiteral("next-session"));
}

void TestVaultLateAnswers::signInThatTimedOutLeavesNoSession()
{
    VaultFixture f;
    FakePortal portal;
    PortalSettings settings;
    settings.origin = portal.origin();
    settings.accountTimeout = 5s;
    const auto environment = std::make_shared<PortalEnvironment>(settings, f.store);
    f.vault->mode = holding(VaultBackend::Call::Write, kEmail);

    portal.next(FakeReply::success(R"({"token": "tok-9", "name": "Ann"})"));
    const auto outcome = runTask(AuthService(environment).login(QStringLiteral("ann@example.com"), "pw"));
    QVERIFY(outcome.ok());
    QVERIFY(!outcome.value->success);
    QCOMPARE(outcome.value->error, QStringLiteral("Connection error. Please try again."));

    f.vault->answerAll();
    f.vault->releaseHeld();
    QTRY_VERIFY(f.vault->entries.isEmpty());
    const auto signedIn = runTask(AuthService(environment).isLoggedIn());
    QVERIFY(signedIn.ok());
    QVERIFY2(!*signedIn.value, "the next start must not find the session the user was told failed");
}

void TestVaultLateAnswers::signOutThatTimedOutStillSignsOut()
{
    SessionFixture f({{kToken, "tok"}, {kEmail, "ann@example.com"}, {kName, "Ann"}});
    QVERIFY(f.restored());

    // The vault keeps the token's delete, and refuses it once when it answers.
    f.vault->mode = holding(VaultBackend::Call::Remove, kToken);
    const auto outcome = runTask(f.auth->logout());
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
    QCOMPARE(f.auth->state().status, AuthStatus::Unauthenticated);

    f.vault->answerAll();
    f.vault->releaseHeld(true);
    QTRY_VERIFY(f.vault->entries.isEmpty());
}

// The token's delete got no answer and was then refused, so it is owed; the
// next sign-in stores its token, then fails on the e-mail address. Undoing
// that sign-in must not put back the token the user signed out of.
void TestVaultLateAnswers::failedSignInAfterAnOwedDeleteRestoresNoSession()
{
    SessionFixture f({{kToken, "old-token"}, {kEmail, "old@example.com"}, {kName, "Old"}});
    QVERIFY(f.restored());

    f.vault->mode = holding(VaultBackend::Call::Remove, kToken);
    QVERIFY(runTask(f.auth->logout()).ok());
    QCOMPARE(f.auth->state().status, AuthStatus::Unauthenticated);
    // From now on the vault refuses every delete and the e-mail write.
    f.vault->mode = [](VaultBackend::Call call, const QString &key) {
        return call == VaultBackend::Call::Remove || (call == VaultBackend::Call::Write && key == kEmail)
                   ? Mode::Fail
                   : Mode::Answer;
    };
    f.vault->releaseHeld(true);
    QTRY_COMPARE(f.vault->held(), 0);
    QCOMPARE(f.vault->entries.value(kToken), QStringLiteral("old-token"));
    // Owed, so read as gone.
    QCOMPARE(*runTask(AuthService(f.environment).getToken()).value, std::nullopt);

    f.portal.on("halvane_mobile_login", FakeReply::success(R"({"token": "new-token", "name": "New"})"));
    QVERIFY(runTask(f.auth->login(QStringLiteral("new@example.com"), "pw")).ok());
    QCOMPARE(f.auth->state().status, AuthStatus::Error);
    QCOMPARE(f.auth->state().error, QStringLiteral("Connection error. Please try again."));

    f.vault->answerAll();
    QTRY_COMPARE(f.store->pendingRepairs(), 0);
    QVERIFY2(!f.vault->entries.contains(kToken), qPrintable(f.vault->entries.value(kToken)));
    // The next start finds no session.
    ProviderContainer nextStart(f.environment);
    AuthNotifier *restarted = nextStart.read(authProvider);
    QTRY_COMPARE(restarted->state().status, AuthStatus::Unauthenticated);
}

void TestVaultLateAnswers::signOutRemovesAllThreeOrKeepsAllThree_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<bool>("signedOut");
    QTest::newRow("token refused: the session stays") << kToken << false;
    QTest::newRow("name refused after the token went") << kName << true;
    QTest::newRow("e-mail refused after the token went") << kEmail << true;
}

// The vault refuses one of the three deletes of a sign-out (once, then it
// comes round): all three go, or, when nothing has gone yet, all three stay.
void TestVaultLateAnswers::signOutRemovesAllThreeOrKeepsAllThree()
{
    QFETCH(QString, refused);
    QFETCH(bool, signedOut);
    const Entries session{{kToken, "tok"}, {kEmail, "ann@example.com"}, {kName, "Ann"}};
    SessionFixture f(session);
    QVERIFY(f.restored());

    int refusals = 0;
    f.vault->mode = [&refusals, refused](VaultBackend::Call call, const QString &key) {
        return call == VaultBackend::Call::Remove && key == refused && refusals++ < 1 ? Mode::Fail : Mode::Answer;
    };
    const auto outcome = runTask(f.auth->logout());
    if (!signedOut) {
        QCOMPARE(outcome.errorText, QStringLiteral("The vault refused."));
        QCOMPARE(f.auth->state().status, AuthStatus::Authenticated);
        QTest::qWait(int(kLimits.longestRetry.count()) * 2);
        QCOMPARE(f.vault->entries, session);
        QCOMPARE(f.store->pendingRepairs(), 0);
        return;
    }
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
    QCOMPARE(f.auth->state().status, AuthStatus::Unauthenticated);
    // While the delete is owed, the next session reads no leftover.
    const AuthService next(f.environment);
    QCOMPARE(*runTask(next.getName()).value, std::nullopt);
    QCOMPARE(*runTask(next.getEmail()).value, std::nullopt);
    QTRY_VERIFY(f.vault->entries.isEmpty());
    QTRY_COMPARE(f.store->pendingRepairs(), 0);
}

// What a read ahead of the token gives the next read of it, after whatever
// was issued in between; only a read with nothing of the key's in between
// takes it up, and without a call of its own.
void TestVaultLateAnswers::readAheadIsTakenUpByTheNextReadOfItsKey_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<std::optional<QString>>("read");
    QTest::addColumn<int>("vaultReads");

    QTest::newRow("nothing") << "" << std::optional<QString>("stored") << 1;
    QTest::newRow("a read of another key") << "read name" << std::optional<QString>("stored") << 2;
    QTest::newRow("a write of another key") << "write name" << std::optional<QString>("stored") << 2;
    QTest::newRow("a write of the key") << "write token" << std::optional<QString>("new") << 3;
    QTest::newRow("a delete of the key") << "remove token" << std::optional<QString>() << 2;
    QTest::newRow("a sign-out") << "remove all" << std::optional<QString>() << 2;
}

void TestVaultLateAnswers::readAheadIsTakenUpByTheNextReadOfItsKey()
{
    QFETCH(QString, between);
    QFETCH(std::optional<QString>, read);
    QFETCH(int, vaultReads);
    VaultFixture f;
    f.vault->entries = {{kToken, "stored"}};

    f.store->readAhead(kToken);
    // Sent at once, before any event loop runs.
    QCOMPARE(f.vault->reads, 1);
    if (between == "read name")
        QVERIFY(runTask(f.store->read(kName)).ok());
    else if (between == "write name")
        QVERIFY(runTask(f.store->write(kName, "Ann")).ok());
    else if (between == "write token")
        QVERIFY(runTask(f.store->write(kToken, "new")).ok());
    else if (between == "remove token")
        QVERIFY(runTask(f.store->remove(kToken)).ok());
    else if (between == "remove all")
        QVERIFY(runTask(f.store->removeAll({kToken, kName, kEmail})).ok());
    QTest::qWait(20);

    // Even a read ahead that has long finished answers from the event loop,
    // as every read does.
    auto reading = f.store->read(kToken);
    QVERIFY(!reading.isReady());
    const auto outcome = runTask(std::move(reading));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText));
    QCOMPARE(*outcome.value, read);
    QCOMPARE(f.vault->reads, vaultReads);
}

QTEST_GUILESS_MAIN(TestVaultLateAnswers)
#include "test_vault_late_answers.moc"
