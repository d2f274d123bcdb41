#include "keychain_secure_store.h"

#include <QCoroSignal>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

enum Kind { Read, Write, Remove };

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

QCoro::Task<std::shared_ptr<VaultOperation>>
awaitOperation(std::shared_ptr<VaultOperation> op)
{
    if (!op->done)
        co_await qCoro(op.get(), &VaultOperation::finished);
    if (!op->error.isEmpty())
        throw SecureStoreError(op->error.toStdString());
    co_return op;
}

QCoro::Task<std::optional<QString>> readResult(std::shared_ptr<VaultOperation> op)
{
    const auto finished = co_await awaitOperation(std::move(op));
    co_return finished->result;
}

QCoro::Task<void> plainResult(std::shared_ptr<VaultOperation> op)
{
    co_await awaitOperation(std::move(op));
}

} // namespace

void VaultOperation::finish(const QString &errorText)
{
    if (done)
        return;
    done = true;
    error = errorText;
    emit finished();
}

KeychainSecureStore::KeychainSecureStore(QString service, std::chrono::milliseconds jobTimeLimit, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_jobTimeLimit(jobTimeLimit)
    , m_watchdog(new QTimer(this))
{
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, &KeychainSecureStore::onTimeLimit);
}

KeychainSecureStore::~KeychainSecureStore()
{
    // Nobody must wait forever on a store that is gone.
    const QString closing = QStringLiteral("The secure storage was closed.");
    if (m_job)
        m_job->disconnect(this);
    if (m_stuckJob)
        m_stuckJob->disconnect(this);
    if (m_current)
        m_current->finish(closing);
    for (const auto &op : m_queue)
        op->finish(closing);
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(const QString &key)
{
    return readResult(enqueue(Read, key, {}));
}

QCoro::Task<void> KeychainSecureStore::write(const QString &key, const QString &value)
{
    return plainResult(enqueue(Write, key, value));
}

QCoro::Task<void> KeychainSecureStore::remove(const QString &key)
{
    return plainResult(enqueue(Remove, key, {}));
}

std::shared_ptr<VaultOperation> KeychainSecureStore::enqueue(int kind, const QString &key,
                                                                              const QString &value)
{
    auto op = std::make_shared<VaultOperation>();
    op->kind = kind;
    op->key = key;
    op->value = value;
    m_queue.push_back(op);
    scheduleNext();
    return op;
}

void KeychainSecureStore::scheduleNext()
{
    if (m_current || m_scheduled || m_queue.empty())
        return;
    // Start from the event loop, never from inside another job's handler.
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &KeychainSecureStore::startNext, Qt::QueuedConnection);
}

void KeychainSecureStore::startNext()
{
    m_scheduled = false;
    if (m_current || m_queue.empty())
        return;
    m_current = m_queue.front();
    m_queue.pop_front();
    if (m_stuckJob) {
        // A job past its time limit may still land; starting another beside
        // it could apply them out of order, so fail fast until it ends.
        finishCurrent(kNoAnswer);
        return;
    }

    QKeychain::Job *job = nullptr;
    switch (m_current->kind) {
    case Read:
        job = new QKeychain::ReadPasswordJob(m_service);
        break;
    case Write: {
        auto *writeJob = new QKeychain::WritePasswordJob(m_service);
        writeJob->setTextData(m_current->value);
        job = writeJob;
        break;
    }
    default:
        job = new QKeychain::DeletePasswordJob(m_service);
        break;
    }
    // Never fall back to a plain-text file: a vault that is missing is an error.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(m_current->key);
    m_job = job;
    connect(job, &QKeychain::Job::finished, this, &KeychainSecureStore::onJobFinished);
    m_watchdog->start(m_jobTimeLimit);
    job->start();
}

void KeychainSecureStore::onJobFinished(QKeychain::Job *job)
{
    if (job == m_stuckJob) {
        m_stuckJob = nullptr;
        scheduleNext();
        return;
    }
    if (job != m_job || !m_current)
        return;
    const QKeychain::Error error = job->error();
    if (m_current->kind == Read && error == QKeychain::NoError)
        m_current->result = static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
    const bool missingIsFine = error == QKeychain::EntryNotFound && m_current->kind != Write;
    finishCurrent(error == QKeychain::NoError || missingIsFine ? QString() : describe(error, job->errorString()));
}

void KeychainSecureStore::onTimeLimit()
{
    m_stuckJob = m_job;
    finishCurrent(kNoAnswer);
}

void KeychainSecureStore::finishCurrent(const QString &error)
{
    m_watchdog->stop();
    m_job = nullptr;
    const auto op = std::exchange(m_current, nullptr);
    scheduleNext();
    if (op)
        op->finish(error);
}
