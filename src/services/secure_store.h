#pragma once

// The per-user vault that keeps the session token, name and e-mail address.
// Implementations apply reads, writes and deletes in the order they are
// issued, so a read issued after a delete never sees the deleted value.

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// A vault operation failed; the message is fit to show to the user.
class SecureStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class SecureStore
{
public:
    virtual ~SecureStore() = default;

    // The stored value, or nullopt when there is no entry.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> read(const QString &key) = 0;
    [[nodiscard]] virtual QCoro::Task<void> write(const QString &key, const QString &value) = 0;
    // Deleting a missing entry succeeds.
    [[nodiscard]] virtual QCoro::Task<void> remove(const QString &key) = 0;
};
