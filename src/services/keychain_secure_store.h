#pragma once

// The operating system's vault through QtKeychain (Secret Service on Linux,
// Credential Manager on Windows). Calls run one at a time in the order issued,
// on a thread of their own (the vault's client library loads and negotiates
// there, not on the UI thread), and each has a watchdog, so a vault that never
// answers fails instead of hanging the program.
//
// A call that passed its time limit was reported as failed, but the vault may
// still carry it out later. The store makes the reported outcome the one that
// holds: a write that lands late is undone (the entry goes back to what it
// was before), and a delete that got no answer is retried until it succeeds
// or the program ends. These repairs run before any later call.

#include "secure_store.h"

#include <QObject>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class QTimer;
class VaultOperation;

// The vault underneath the store: QtKeychain's jobs in the program; tests put
// a scripted one in its place to answer late, never, or with an error.
class VaultBackend
{
public:
    enum class Call { Read, Write, Remove };
    enum class Outcome { Done, NotFound, Failed };
    struct Answer
    {
        Outcome outcome = Outcome::Done;
        // The value read, or the failure's message for the user.
        QString text;
    };
    using Reply = std::function<void(Answer)>;

    virtual ~VaultBackend() = default;
    // Starts one call; reply runs once, later, from the event loop, unless the
    // backend is destroyed first.
    virtual void start(Call call, const QString &key, const QString &value, Reply reply) = 0;
};

[[nodiscard]] std::unique_ptr<VaultBackend> makeKeychainBackend(QString service);

class KeychainSecureStore final : public QObject, public SecureStore
{
    Q_OBJECT

public:
    struct Limits
    {
        std::chrono::milliseconds call{std::chrono::seconds(5)};
        // The first wait before a failed repair is tried again; it doubles
        // up to the longest.
        std::chrono::milliseconds retry{std::chrono::seconds(1)};
        std::chrono::milliseconds longestRetry{std::chrono::minutes(1)};
    };

    explicit KeychainSecureStore(QString service, std::chrono::milliseconds jobTimeLimit = std::chrono::seconds(5),
                                 QObject *parent = nullptr);
    KeychainSecureStore(std::unique_ptr<VaultBackend> backend, Limits limits, QObject *parent = nullptr);
    ~KeychainSecureStore() override;

    [[nodiscard]] QCoro::Task<std::optional<QString>> read(const QString &key) override;
    [[nodiscard]] QCoro::Task<void> write(const QString &key, const QString &value) override;
    [[nodiscard]] QCoro::Task<void> writeAll(VaultEntries entries) override;
    [[nodiscard]] QCoro::Task<void> remove(const QString &key) override;
    [[nodiscard]] QCoro::Task<void> removeAll(QStringList keys) override;
    void readAhead(const QString &key) override;

    // Repairs not yet carried out (undoing late writes, retrying deletes).
    [[nodiscard]] qsizetype pendingRepairs() const;

private:
    // One write or delete the store owes the vault; a value of nullopt deletes.
    struct Repair
    {
        QString key;
        std::optional<QString> value;
    };
    // What to do when the call that passed its time limit ends after all.
    struct StuckCall
    {
        quint64 id = 0;
        std::optional<Repair> ifDone;
        std::optional<Repair> ifFailed;
    };

    std::shared_ptr<VaultOperation> enqueue(std::shared_ptr<VaultOperation> op);
    void scheduleNext();
    void startNext();
    void startCall(VaultBackend::Call call, const QString &key, const QString &value);
    void onAnswer(quint64 id, const VaultBackend::Answer &answer);
    void onStuckAnswer(const VaultBackend::Answer &answer);
    void onOperationStep(const VaultBackend::Answer &answer);
    void onRepairAnswer(const VaultBackend::Answer &answer);
    void onTimeLimit();
    void finishCurrent(const QString &error, bool noAnswer = false);
    void undoWritten(const VaultOperation &op);
    void oweDeletesFrom(const VaultOperation &op, qsizetype first);
    void addRepair(Repair repair);
    void dropRepairsFor(const QString &key);
    // What the entry holds as far as callers were told: the value an owed
    // repair sets, else what the vault answered.
    [[nodiscard]] std::optional<QString> promisedValue(const QString &key, std::optional<QString> inVault) const;
    void retryLater(Repair repair);

    std::unique_ptr<VaultBackend> m_backend;
    Limits m_limits;
    std::deque<std::shared_ptr<VaultOperation>> m_queue;
    // A read started before anyone asked, and its key.
    std::optional<std::pair<QString, std::shared_ptr<VaultOperation>>> m_readAhead;
    std::shared_ptr<VaultOperation> m_current;
    std::optional<Repair> m_currentRepair;
    quint64 m_callId = 0;
    quint64 m_lastCall = 0;
    std::optional<StuckCall> m_stuck;
    std::deque<Repair> m_repairs;
    std::deque<Repair> m_waitingRepairs;
    std::chrono::milliseconds m_nextRetry;
    QTimer *m_watchdog;
    QTimer *m_retryTimer;
    bool m_scheduled = false;
};

// One queued vault operation; awaited by the caller until it finishes.
class VaultOperation : public QObject
{
    Q_OBJECT

public:
    enum Kind { Read, Write, Remove };

    Kind kind = Read;
    // Write: the entries; Read: one entry, Remove: one or more, their values
    // unused.
    VaultEntries entries;
    // A write reads each entry's earlier value first, then writes them all:
    // step i < n reads entry i, step n + i writes it. A delete's step i
    // deletes entry i.
    qsizetype step = 0;
    QList<std::optional<QString>> earlier;
    bool done = false;
    std::optional<QString> result;
    QString error;
    bool noAnswer = false;

    [[nodiscard]] qsizetype stepCount() const { return kind == Write ? 2 * entries.size() : entries.size(); }
    void finish(const QString &errorText, bool noAnswerError);

signals:
    void finished();
};
