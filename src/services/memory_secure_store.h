#pragma once

// A vault held in memory, for tests: answers at once, in order, and can be
// told to fail.

#include "secure_store.h"

#include <QHash>
#include <QStringList>

class MemorySecureStore final : public SecureStore
{
public:
    [[nodiscard]] QCoro::Task<std::optional<QString>> read(const QString &key) override;
    [[nodiscard]] QCoro::Task<void> write(const QString &key, const QString &value) override;
    [[nodiscard]] QCoro::Task<void> writeAll(VaultEntries entries) override;
    [[nodiscard]] QCoro::Task<void> remove(const QString &key) override;
    // A failure refuses the first delete; one that did not answer leaves
    // every entry in place, as owed deletes this store never retries.
    [[nodiscard]] QCoro::Task<void> removeAll(QStringList keys) override;

    // Every later operation fails with this message (as a vault that did not
    // answer when noAnswer); an empty one heals.
    void setFailure(const QString &message, bool noAnswer = false)
    {
        m_failure = message;
        m_noAnswer = noAnswer;
    }
    [[nodiscard]] const QHash<QString, QString> &entries() const { return m_entries; }
    // "read KEY", "write KEY", "remove KEY" in the order applied.
    [[nodiscard]] const QStringList &log() const { return m_log; }

private:
    void check(const QString &operation, const QString &key);

    QHash<QString, QString> m_entries;
    QStringList m_log;
    QString m_failure;
    bool m_noAnswer = false;
};
