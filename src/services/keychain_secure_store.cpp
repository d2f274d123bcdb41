#include "keychain_secure_store.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <algorithm>

namespace {

const QString kNoAnswer = QStringLiteral("The secure storage did not answer. Unlock your keyring, then try again.");

QString describe(QKeychain::Error error, const QString &detail)
{
    switch (error) {
    case QKeychain::NoBackendAvailable:
        return QStringLiteral("No secure storage is available. Install and start a keyring "
                              "(such as GNOME Keyring or KWallet), then try again.");
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return QStringLiteral("Access to the secure storage was denied. Unlock your keyring, then try again.");
    case QKeychain::NotImplemented:
        return QStringLiteral("Secure storage is not supported on this system.");
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("The secure storage could not delete the saved sign-in.");
    default:
        return detail.isEmpty() ? QStringLiteral("The secure storage could not be reached.")
                                : QStringLiteral("The secure storage could not be reached: %1").arg(detail);
    }
}

class KeychainBackend final : public QObject, public VaultBackend
{
public:
    explicit KeychainBackend(QString service) : m_service(std::move(service)) {}

    void start(Call call, const QString &key, const QString &value, Reply reply) override
    {
        QKeychain::Job *job = nullptr;
        switch (call) {
        case Call::Read:
            job = new QKeychain::ReadPasswordJob(m_service);
            break;
        case Call::Write: {
            auto *writeJob = new QKeychain::WritePasswordJob(m_service);
            writeJob->setTextData(value);
            job = writeJob;
            break;
        }
        case Call::Remove:
            job = new QKeychain::DeletePasswordJob(m_service);
            break;
        }
        // Never fall back to a plain-text file: a vault that is missing is an error.
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(key);
        // The backend is the context: once the store is gone, no answer is delivered.
        connect(job, &QKeychain::Job::finished, this, [call, reply = std::move(reply)](QKeychain::Job *done) {
            const QKeychain::Error error = done->error();
            if (error == QKeychain::NoError) {
                const bool isRead = call == Call::Read;
                reply({Outcome::Done, isRead ? static_cast<QKeychain::ReadPasswordJob *>(done)->textData() : QString()});
            } else if (error == QKeychain::EntryNotFound && call != Call::Write) {
                reply({Outcome::NotFound, {}});
            } else {
                reply({Outcome::Failed, describe(error, done->errorString())});
            }
        });
        job->start();
    }

private:
    QString m_service;
};

// The one thread every keychain call of the process runs on, from the first
// call until the process ends. The vault's client library loads there, and
// connects to the vault and agrees its session keys there, beside the UI
// thread rather than on it. One thread for all: the keychain library keeps
// process-wide state that must stay on the thread it was first used from.
QThread &vaultThread()
{
    struct Running
    {
        QThread thread;
        Running()
        {
            thread.setObjectName(QStringLiteral("vault"));
            thread.start();
        }
        ~Running()
        {
            thread.quit();
            thread.wait();
        }
    };
    static Running running;
    return running.thread;
}

// The keychain's calls on the vault thread, their answers delivered on the
// thread that made the backend, from its event loop.
class VaultThreadBackend final : public VaultBackend
{
public:
    explicit VaultThreadBackend(QString service)
        : m_worker(new KeychainBackend(std::move(service)))
        , m_link(std::make_shared<Link>())
    {
        m_link->receiver = &m_receiver;
        m_worker->moveToThread(&vaultThread());
    }

    ~VaultThreadBackend() override
    {
        // No answer is delivered once the backend is gone: one still on its
        // way finds no receiver, one already posted goes with the receiver.
        {
            const QMutexLocker lock(&m_link->mutex);
            m_link->receiver = nullptr;
        }
        m_worker->deleteLater();
    }

    VaultThreadBackend(const VaultThreadBackend &) = delete;
    VaultThreadBackend &operator=(const VaultThreadBackend &) = delete;

    void start(Call call, const QString &key, const QString &value, Reply reply) override
    {
        Reply answerHere = [link = m_link, reply = std::move(reply)](Answer answer) {
            const QMutexLocker lock(&link->mutex);
            if (link->receiver) {
                QMetaObject::invokeMethod(
                    link->receiver, [reply, answer = std::move(answer)] { reply(answer); }, Qt::QueuedConnection);
            }
        };
        // The worker is deleted on its thread after every call posted before.
        QMetaObject::invokeMethod(
            m_worker,
            [worker = m_worker, call, key, value, answerHere = std::move(answerHere)]() mutable {
                worker->start(call, key, value, std::move(answerHere));
            },
            Qt::QueuedConnection);
    }

private:
    struct Link
    {
        QMutex mutex;
        QObject *receiver = nullptr;
    };

    KeychainBackend *m_worker;
    QObject m_receiver;
    std::shared_ptr<Link> m_link;
};

QCoro::Task<std::shared_ptr<VaultOperation>> awaitOperation(std::shared_ptr<VaultOperation> op)
{
    if (!op->done)
        co_await qCoro(op.get(), &VaultOperation::finished);
    if (op->noAnswer)
        throw VaultNoAnswerError(op->error.toStdString());
    if (!op->error.isEmpty())
        throw SecureStoreError(op->error.toStdString());
    co_return op;
}

QCoro::Task<std::optional<QString>> readResult(std::shared_ptr<VaultOperation> op)
{
    const auto finished = co_await awaitOperation(std::move(op));
    co_return finished->result;
}

// Like any read's, the answer comes from the event loop, even when the read
// ahead has long finished.
QCoro::Task<std::optional<QString>> readAheadResult(std::shared_ptr<VaultOperation> op)
{
    if (op->done)
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return co_await readResult(std::move(op));
}

QCoro::Task<void> plainResult(std::shared_ptr<VaultOperation> op)
{
    co_await awaitOperation(std::move(op));
}

QCoro::Task<void> owedCountsAsDone(std::shared_ptr<VaultOperation> op)
{
    try {
        co_await awaitOperation(std::move(op));
    } catch (const VaultNoAnswerError &) {
        // The store keeps retrying what got no answer.
    }
}

std::shared_ptr<VaultOperation> operation(VaultOperation::Kind kind, VaultEntries entries)
{
    auto op = std::make_shared<VaultOperation>();
    op->kind = kind;
    op->entries = std::move(entries);
    return op;
}

} // namespace

std::unique_ptr<VaultBackend> makeKeychainBackend(QString service)
{
    return std::make_unique<VaultThreadBackend>(std::move(service));
}

void VaultOperation::finish(const QString &errorText, bool noAnswerError)
{
    if (done)
        return;
    done = true;
    error = errorText;
    noAnswer = noAnswerError;
    emit finished();
}

KeychainSecureStore::KeychainSecureStore(QString service, std::chrono::milliseconds jobTimeLimit, QObject *parent)
    : KeychainSecureStore(makeKeychainBackend(std::move(service)), Limits{.call = jobTimeLimit}, parent)
{
}

KeychainSecureStore::KeychainSecureStore(std::unique_ptr<VaultBackend> backend, Limits limits, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_limits(limits)
    , m_nextRetry(limits.retry)
    , m_watchdog(new QTimer(this))
    , m_retryTimer(new QTimer(this))
{
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, &KeychainSecureStore::onTimeLimit);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, [this] {
        std::move(m_waitingRepairs.begin(), m_waitingRepairs.end(), std::back_inserter(m_repairs));
        m_waitingRepairs.clear();
        scheduleNext();
    });
}

KeychainSecureStore::~KeychainSecureStore()
{
    // No answer may arrive once the store is gone, and nobody must wait
    // forever on it.
    m_backend.reset();
    const QString closing = QStringLiteral("The secure storage was closed.");
    if (m_current)
        m_current->finish(closing, false);
    for (const auto &op : m_queue)
        op->finish(closing, false);
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(const QString &key)
{
    if (m_readAhead && m_readAhead->first == key)
        return readAheadResult(std::exchange(m_readAhead, std::nullopt)->second);
    return readResult(enqueue(operation(VaultOperation::Read, {{key, {}}})));
}

void KeychainSecureStore::readAhead(const QString &key)
{
    m_readAhead.emplace(key, enqueue(operation(VaultOperation::Read, {{key, {}}})));
    // At once rather than from the event loop, which may not run for a while
    // yet: nothing else can be under way when the queue held only this.
    if (!m_current && !m_watchdog->isActive() && m_queue.size() == 1)
        startNext();
}

QCoro::Task<void> KeychainSecureStore::write(const QString &key, const QString &value)
{
    return writeAll({{key, value}});
}

QCoro::Task<void> KeychainSecureStore::writeAll(VaultEntries entries)
{
    return plainResult(enqueue(operation(VaultOperation::Write, std::move(entries))));
}

QCoro::Task<void> KeychainSecureStore::remove(const QString &key)
{
    return plainResult(enqueue(operation(VaultOperation::Remove, {{key, {}}})));
}

QCoro::Task<void> KeychainSecureStore::removeAll(QStringList keys)
{
    VaultEntries entries;
    for (QString &key : keys)
        entries.append({std::move(key), {}});
    return owedCountsAsDone(enqueue(operation(VaultOperation::Remove, std::move(entries))));
}

qsizetype KeychainSecureStore::pendingRepairs() const
{
    return qsizetype(m_repairs.size() + m_waitingRepairs.size()) + (m_currentRepair ? 1 : 0);
}

std::shared_ptr<VaultOperation> KeychainSecureStore::enqueue(std::shared_ptr<VaultOperation> op)
{
    // A read ahead holds what the key held before this change.
    if (m_readAhead && op->kind != VaultOperation::Read) {
        const QString &key = m_readAhead->first;
        if (std::any_of(op->entries.cbegin(), op->entries.cend(), [&key](const auto &entry) { return entry.first == key; }))
            m_readAhead.reset();
    }
    m_queue.push_back(op);
    scheduleNext();
    return op;
}

void KeychainSecureStore::scheduleNext()
{
    if (m_scheduled || m_watchdog->isActive())
        return;
    const bool repairDue = !m_stuck && !m_repairs.empty();
    if (!m_current && !repairDue && m_queue.empty())
        return;
    // Start from the event loop, never from inside another call's answer.
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &KeychainSecureStore::startNext, Qt::QueuedConnection);
}

void KeychainSecureStore::startNext()
{
    m_scheduled = false;
    if (m_watchdog->isActive())
        return;
    if (!m_current) {
        // Repairs come first: they restore what earlier failures promised.
        if (!m_stuck && !m_repairs.empty()) {
            m_currentRepair = m_repairs.front();
            m_repairs.pop_front();
            const auto call = m_currentRepair->value ? VaultBackend::Call::Write : VaultBackend::Call::Remove;
            startCall(call, m_currentRepair->key, m_currentRepair->value.value_or(QString()));
            return;
        }
        if (m_queue.empty())
            return;
        m_current = m_queue.front();
        m_queue.pop_front();
        if (m_stuck) {
            // A call past its time limit may still land; starting another
            // beside it could apply them out of order, so fail fast until it
            // ends. A delete is owed all the same.
            oweDeletesFrom(*m_current, 0);
            finishCurrent(kNoAnswer, true);
            return;
        }
    }

    const VaultOperation &op = *m_current;
    const qsizetype count = op.entries.size();
    if (op.step >= op.stepCount()) {
        finishCurrent({});
        return;
    }
    switch (op.kind) {
    case VaultOperation::Read:
        startCall(VaultBackend::Call::Read, op.entries.front().first, {});
        break;
    case VaultOperation::Remove:
        startCall(VaultBackend::Call::Remove, op.entries[op.step].first, {});
        break;
    case VaultOperation::Write:
        if (op.step < count)
            startCall(VaultBackend::Call::Read, op.entries[op.step].first, {});
        else
            startCall(VaultBackend::Call::Write, op.entries[op.step - count].first, op.entries[op.step - count].second);
        break;
    }
}

void KeychainSecureStore::startCall(VaultBackend::Call call, const QString &key, const QString &value)
{
    const quint64 id = ++m_callId;
    m_lastCall = id;
    m_watchdog->start(m_limits.call);
    m_backend->start(call, key, value, [this, id](const VaultBackend::Answer &answer) { onAnswer(id, answer); });
}

void KeychainSecureStore::onAnswer(quint64 id, const VaultBackend::Answer &answer)
{
    if (m_stuck && m_stuck->id == id) {
        onStuckAnswer(answer);
        return;
    }
    if (id != m_lastCall || !m_watchdog->isActive())
        return;
    m_watchdog->stop();
    if (m_currentRepair)
        onRepairAnswer(answer);
    else if (m_current)
        onOperationStep(answer);
    scheduleNext();
}

void KeychainSecureStore::onStuckAnswer(const VaultBackend::Answer &answer)
{
    const StuckCall stuck = *std::exchange(m_stuck, std::nullopt);
    if (answer.outcome == VaultBackend::Outcome::Done && stuck.ifDone)
        addRepair(*stuck.ifDone);
    else if (answer.outcome == VaultBackend::Outcome::Failed && stuck.ifFailed)
        retryLater(*stuck.ifFailed);
    scheduleNext();
}

void KeychainSecureStore::onRepairAnswer(const VaultBackend::Answer &answer)
{
    const Repair repair = *std::exchange(m_currentRepair, std::nullopt);
    if (answer.outcome == VaultBackend::Outcome::Failed)
        retryLater(repair);
    else
        m_nextRetry = m_limits.retry;
}

void KeychainSecureStore::onOperationStep(const VaultBackend::Answer &answer)
{
    VaultOperation &op = *m_current;
    if (answer.outcome == VaultBackend::Outcome::Failed && op.kind == VaultOperation::Remove && op.step > 0) {
        // An earlier entry is already gone: going back is no longer possible,
        // so this one is owed and the rest still go.
        retryLater({op.entries[op.step].first, std::nullopt});
        if (++op.step >= op.stepCount())
            finishCurrent({});
        return;
    }
    if (answer.outcome == VaultBackend::Outcome::Failed) {
        undoWritten(op);
        finishCurrent(answer.text);
        return;
    }
    const bool found = answer.outcome == VaultBackend::Outcome::Done;
    const qsizetype count = op.entries.size();
    switch (op.kind) {
    case VaultOperation::Read:
        op.result = promisedValue(op.entries.front().first, found ? std::optional(answer.text) : std::nullopt);
        break;
    case VaultOperation::Remove:
        // What the caller asked for last is what the entry holds now.
        dropRepairsFor(op.entries[op.step].first);
        break;
    case VaultOperation::Write:
        if (op.step < count)
            op.earlier.append(promisedValue(op.entries[op.step].first,
                                            found ? std::optional(answer.text) : std::nullopt));
        else
            dropRepairsFor(op.entries[op.step - count].first);
        break;
    }
    ++op.step;
    if (op.step >= op.stepCount())
        finishCurrent({});
}

void KeychainSecureStore::onTimeLimit()
{
    StuckCall stuck{m_lastCall, std::nullopt, std::nullopt};
    if (m_currentRepair) {
        // A repair is owed until it is known to have landed.
        stuck.ifFailed = *std::exchange(m_currentRepair, std::nullopt);
        m_stuck = stuck;
        scheduleNext();
        return;
    }
    if (!m_current)
        return;
    const VaultOperation &op = *m_current;
    const qsizetype count = op.entries.size();
    if (op.kind == VaultOperation::Write && op.step >= count) {
        const qsizetype index = op.step - count;
        stuck.ifDone = Repair{op.entries[index].first, op.earlier[index]};
    } else if (op.kind == VaultOperation::Remove) {
        stuck.ifFailed = Repair{op.entries[op.step].first, std::nullopt};
    }
    m_stuck = stuck;
    if (op.kind == VaultOperation::Remove)
        oweDeletesFrom(op, op.step + 1);
    undoWritten(op);
    finishCurrent(kNoAnswer, true);
}

void KeychainSecureStore::finishCurrent(const QString &error, bool noAnswer)
{
    m_watchdog->stop();
    const auto op = std::exchange(m_current, nullptr);
    scheduleNext();
    if (op)
        op->finish(error, noAnswer);
}

void KeychainSecureStore::undoWritten(const VaultOperation &op)
{
    if (op.kind != VaultOperation::Write)
        return;
    const qsizetype count = op.entries.size();
    for (qsizetype i = 0; i < op.step - count; ++i)
        addRepair({op.entries[i].first, op.earlier[i]});
}

void KeychainSecureStore::oweDeletesFrom(const VaultOperation &op, qsizetype first)
{
    if (op.kind != VaultOperation::Remove)
        return;
    for (qsizetype i = first; i < op.entries.size(); ++i)
        addRepair({op.entries[i].first, std::nullopt});
}

void KeychainSecureStore::addRepair(Repair repair)
{
    // The newest repair of an entry is the one that counts.
    dropRepairsFor(repair.key);
    m_repairs.push_back(std::move(repair));
    scheduleNext();
}

std::optional<QString> KeychainSecureStore::promisedValue(const QString &key, std::optional<QString> inVault) const
{
    // The vault may still hold what an owed repair will change: a deleted
    // token is gone as far as anyone was told, and must not be read back or
    // restored as the value an undo puts back.
    // An entry has at most one owed repair (addRepair and retryLater drop the older).
    const auto sameKey = [&key](const Repair &repair) { return repair.key == key; };
    for (const auto *owed : {&m_repairs, &m_waitingRepairs}) {
        const auto it = std::find_if(owed->begin(), owed->end(), sameKey);
        if (it != owed->end())
            return it->value;
    }
    return inVault;
}

void KeychainSecureStore::dropRepairsFor(const QString &key)
{
    const auto sameKey = [&key](const Repair &repair) { return repair.key == key; };
    std::erase_if(m_repairs, sameKey);
    std::erase_if(m_waitingRepairs, sameKey);
}

void KeychainSecureStore::retryLater(Repair repair)
{
    dropRepairsFor(repair.key);
    m_waitingRepairs.push_back(std::move(repair));
    if (!m_retryTimer->isActive()) {
        m_retryTimer->start(m_nextRetry);
        m_nextRetry = std::min(m_nextRetry * 2, m_limits.longestRetry);
    }
}
