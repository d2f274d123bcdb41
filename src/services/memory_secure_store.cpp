/*
 * Keeps the entries in a hash and sends each operation through check(), which logs it and then
 * throws if a failure is set. The log therefore also holds attempts that were refused.
 */
#include "memory_secure_store.h"

void MemorySecureStore::check(const QString &operation, const QString &key)
{
    m_log.append(operation + QLatin1Char(' ') + key);
    if (m_failure.isEmpty())
        return;
    if (m_noAnswer)
        throw VaultNoAnswerError(m_failure.toStdString());
    throw SecureStoreError(m_failure.toStdString());
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(const QString &key)
{
    check(QStringLiteral("read"), key);
    const auto it = m_entries.constFind(key);
    co_return it == m_entries.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> MemorySecureStore::write(const QString &key, const QString &value)
{
    check(QStringLiteral("write"), key);
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecureStore::writeAll(VaultEntries entries)
{
    // All keys are checked before the first value is stored, so a set failure leaves the entries
    // unchanged and logs just the first key.
    for (const auto &entry : entries)
        check(QStringLiteral("write"), entry.first);
    for (auto &[key, value] : entries)
        m_entries.insert(key, std::move(value));
    co_return;
}

QCoro::Task<void> MemorySecureStore::remove(const QString &key)
{
    check(QStringLiteral("remove"), key);
    m_entries.remove(key);
    co_return;
}

QCoro::Task<void> MemorySecureStore::removeAll(QStringList keys)
{
    for (const QString &key : keys) {
        try {
            check(QStringLiteral("remove"), key);
        } catch (const VaultNoAnswerError &) {
            // The entry stays, but the loop goes on, so with no answer from the vault each key is
            // still logged.
            continue;
        }
        m_entries.remove(key);
    }
    co_return;
}
