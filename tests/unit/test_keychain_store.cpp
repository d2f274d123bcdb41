// The vault on the system's Secret Service. Run by CTest twice: inside a
// private session bus with an unlocked keyring (tests/support/with-keyring.sh),
// and with no reachable bus at all.

#include "keychain_secure_store.h"
#include "task_runner.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>
#include <QUuid>

using namespace std::chrono_literals;

class TestKeychainStore : public QObject
{
    Q_OBJECT

private slots:
    void operationsApplyInTheOrderIssued();
    void missingEntries();
    void readAheadAndStoresGoneWithCallsOnTheirWay();
    void noVaultFailsWithAMessage();
    void silentVaultFailsAtTheTimeLimit();

private:
    // A service name of its own, so runs never see each other's entries.
    const QString m_service = QStringLiteral("halvane-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
};

void TestKeychainStore::operationsApplyInTheOrderIssued()
{
    KeychainSecureStore store(m_service, 10s);
    // Issued back to back without waiting: each must see the one before it.
    auto write1 = store.write("auth_token", "first");
    auto read1 = store.read("auth_token");
    auto write2 = store.write("auth_token", "second");
    auto remove = store.remove("auth_token");
    auto readAfterRemove = store.read("auth_token");
    auto write3 = store.write("auth_name", "N\u00E9e Smith");
    auto read3 = store.read("auth_name");

    QVERIFY(runTask(std::move(write1)).ok());
    const auto first = runTask(std::move(read1));
    QVERIFY2(first.ok(), qPrintable(first.errorText));
    QCOMPARE(*first.value, QStringLiteral("first"));
    QVERIFY(runTask(std::move(write2)).ok());
    QVERIFY(runTask(std::move(remove)).ok());
    QCOMPARE(*runTask(std::move(readAfterRemove)).value, std::nullopt);
    QVERIFY(runTask(std::move(write3)).ok());
    QCOMPARE(*runTask(std::move(read3)).value, QStringLiteral("N\u00E9e Smith"));
    QVERIFY(runTask(store.remove("auth_name")).ok());
}

void TestKeychainStore::missingEntries()
{
    KeychainSecureStore store(m_service, 10s);
    const auto read = runTask(store.read("auth_email"));
    QVERIFY2(read.ok(), qPrintable(read.errorText));
    QCOMPARE(*read.value, std::nullopt);
    QVERIFY2(runTask(store.remove("auth_email")).ok(), "deleting a missing entry succeeds");
}

// The calls run on the vault's own thread; a store can go while its calls are
// on their way there or back, and the next store on that thread still works.
void TestKeychainStore::readAheadAndStoresGoneWithCallsOnTheirWay()
{
    {
        KeychainSecureStore store(m_service, 10s);
        QVERIFY(runTask(store.write("auth_token", "kept")).ok());
        store.readAhead("auth_token");
        const auto read = runTask(store.read("auth_token"));
        QVERIFY2(read.ok(), qPrintable(read.errorText));
        QCOMPARE(*read.value, QStringLiteral("kept"));
    }
    for (int i = 0; i < 5; ++i) {
        KeychainSecureStore store(m_service, 10s);
        store.readAhead("auth_token");
        auto unawaited = store.read("auth_name");
        // Gone at once, and a little later, with answers still to come.
        if (i % 2 == 1)
            QTest::qWait(2);
    }
    QTest::qWait(100);

    KeychainSecureStore store(m_service, 10s);
    const auto read = runTask(store.read("auth_token"));
    QVERIFY2(read.ok(), qPrintable(read.errorText));
    QCOMPARE(*read.value, QStringLiteral("kept"));
    QVERIFY(runTask(store.remove("auth_token")).ok());
}

void TestKeychainStore::noVaultFailsWithAMessage()
{
    KeychainSecureStore store(m_service, 2s);
    const auto read = runTask(store.read("auth_token"), 20s);
    QVERIFY2(read.finished, "the vault call must end, not hang");
    QVERIFY(read.failedWith<SecureStoreError>());
    QVERIFY2(read.errorText.contains("secure storage"), qPrintable(read.errorText));
    const auto write = runTask(store.write("auth_token", "t"), 20s);
    QVERIFY(write.failedWith<SecureStoreError>());
}

namespace {
// Owns the Secret Service's name on the bus and never answers a call.
class SilentVault : public QDBusVirtualObject
{
public:
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        message.setDelayedReply(true);
        return true;
    }
    QString introspect(const QString &) const override { return {}; }
};
} // namespace

void TestKeychainStore::silentVaultFailsAtTheTimeLimit()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY2(bus.isConnected(), "run inside a private session bus");
    SilentVault vault;
    QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &vault, QDBusConnection::SubPath));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));

    KeychainSecureStore store(m_service, 300ms);
    auto read = store.read("auth_token");
    auto write = store.write("auth_token", "t");
    const auto readOutcome = runTask(std::move(read), 20s);
    QVERIFY2(readOutcome.finished, "the watchdog must end the call");
    QVERIFY2(readOutcome.errorText.contains("did not answer"), qPrintable(readOutcome.errorText));
    QVERIFY2(readOutcome.failedWith<VaultNoAnswerError>(), "told apart from a refusal, so a sign-out can go on");
    QVERIFY2(runTask(std::move(write), 20s).failedWith<SecureStoreError>(), "the queue moves on after a stuck job");
}

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "test_keychain_store.moc"
