#pragma once

// The per-user vault that keeps the session token, name and e-mail address.
// Implementations apply reads, writes and deletes in the order they are
// issued, so a read issued after a delete never sees the deleted value.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>

// A vault operation failed; the message is fit to show to the user.
class SecureStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The vault did not answer in time. Its call may still land later: a store
// undoes such a late write, and keeps retrying such a delete, so that the
// failure the user was told of is the outcome that holds.
class VaultNoAnswerError : public SecureStoreError
{
public:
    using SecureStoreError::SecureStoreError;
};

using VaultEntries = QList<std::pair<QString, QString>>;

class SecureStore
{
public:
    virtual ~SecureStore() = default;

    // The stored value, or nullopt when there is no entry.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> read(const QString &key) = 0;
    [[nodiscard]] virtual QCoro::Task<void> write(const QString &key, const QString &value) = 0;
    // Writes the entries as one: when any of them fails, the others go back
    // to what they were.
    [[nodiscard]] virtual QCoro::Task<void> writeAll(VaultEntries entries) = 0;
    // Deleting a missing entry succeeds. A delete that failed with
    // VaultNoAnswerError is retried by the store until it succeeds.
    [[nodiscard]] virtual QCoro::Task<void> remove(const QString &key) = 0;
    // Deletes the entries, in order, as one: either none goes or all do.
    // Throws SecureStoreError only when the first delete is refused, and then
    // nothing is deleted; any later failure, and a delete that gets no answer,
    // leaves that delete owed, retried by the store until it lands.
    [[nodiscard]] virtual QCoro::Task<void> removeAll(QStringList keys) = 0;
    // Starts reading key now, for the next read of it to take up: the start
    // of the program asks for the stored session before whatever reads it
    // exists. A write or delete of the key in between sets it aside. A store
    // that answers at once needs nothing of the kind.
    virtual void readAhead(const QString &key) { static_cast<void>(key); }
};
