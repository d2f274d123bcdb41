#pragma once

// The operating system's vault through QtKeychain (Secret Service on Linux,
// Credential Manager on Windows). Jobs run one at a time in the order issued,
// and each has a watchdog, so a vault that never answers fails instead of
// hanging the program.

#include "secure_store.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <memory>

class QTimer;
class VaultOperation;
namespace QKeychain {
class Job;
}

class KeychainSecureStore final : public QObject, public SecureStore
{
    Q_OBJECT

public:
    explicit KeychainSecureStore(QString service,
                                 std::chrono::milliseconds jobTimeLimit = std::chrono::seconds(5),
                                 QObject *parent = nullptr);
    ~KeychainSecureStore() override;

    [[nodiscard]] QCoro::Task<std::optional<QString>> read(const QString &key) override;
    [[nodiscard]] QCoro::Task<void> write(const QString &key, const QString &value) override;
    [[nodiscard]] QCoro::Task<void> remove(const QString &key) override;

private:
    std::shared_ptr<VaultOperation> enqueue(int kind, const QString &key, const QString &value);
    void scheduleNext();
    void startNext();
    void onJobFinished(QKeychain::Job *job);
    void onTimeLimit();
    void finishCurrent(const QString &error);

    QString m_service;
    std::chrono::milliseconds m_jobTimeLimit;
    std::deque<std::shared_ptr<VaultOperation>> m_queue;
    std::shared_ptr<VaultOperation> m_current;
    QPointer<QKeychain::Job> m_job;
    // A job that passed its time limit and has not ended yet.
    QPointer<QKeychain::Job> m_stuckJob;
    QTimer *m_watchdog;
    bool m_scheduled = false;
};

// One queued vault operation; awaited by the caller until it finishes.
class VaultOperation : public QObject
{
    Q_OBJECT

public:
    int kind = 0;
    QString key;
    QString value;
    bool done = false;
    std::optional<QString> result;
    QString error;

    void finish(const QString &errorText);

signals:
    void finished();
};
