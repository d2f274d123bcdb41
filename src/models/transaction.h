/*
 * Holds one wallet movement as a read-only value for QML, built by fromJson or from its parts. The
 * type is stored beside the amount rather than derived from it on reading, and the constructor
 * takes both as given. The running balance is optional and reaches QML as two properties, a number
 * and a flag.
 */
#pragma once

// A movement of the prepaid wallet: a top-up or a purchase.

#include "clock.h"
#include "json_coercion.h"
#include "record_enums.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

class Transaction
{
    Q_GADGET
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)
    Q_PROPERTY(RecordEnums::TransactionType type READ type CONSTANT)
    Q_PROPERTY(double balanceAfter READ balanceAfter CONSTANT)
    Q_PROPERTY(bool hasBalanceAfter READ hasBalanceAfter CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)

public:
    Transaction() = default;
    // Without balanceAfter, the portal sent no running balance (it reads as 0).
    Transaction(QString description, double amount, TransactionType type, std::optional<double> balanceAfter,
                QDateTime createdAt);

    [[nodiscard]] static Transaction fromJson(const Json &json, const Clock &clock = systemClock());

    [[nodiscard]] QString description() const { return m_description; }
    // Signed as the portal sends it.
    [[nodiscard]] double amount() const { return m_amount; }
    [[nodiscard]] TransactionType type() const { return m_type; }
    // Read hasBalanceAfter first: 0 here can mean a real zero balance or none at all.
    [[nodiscard]] double balanceAfter() const { return m_balanceAfter.value_or(0); }
    [[nodiscard]] bool hasBalanceAfter() const { return m_balanceAfter.has_value(); }
    [[nodiscard]] QDateTime createdAt() const { return m_createdAt; }

    // An absent balance and a balance of 0 compare as different, though balanceAfter() returns 0
    // for both.
    friend bool operator==(const Transaction &, const Transaction &) = default;

private:
    QString m_description;
    double m_amount = 0;
    TransactionType m_type = TransactionType::Purchase;
    std::optional<double> m_balanceAfter;
    QDateTime m_createdAt;
};
