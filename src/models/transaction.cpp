/*
 * Builds a wallet movement from JSON and decides whether it is a top-up or a purchase from the
 * type text and the sign of the amount together.
 */
#include "transaction.h"

Transaction::Transaction(QString description, double amount, TransactionType type,
                         std::optional<double> balanceAfter, QDateTime createdAt)
    : m_description(std::move(description))
    , m_amount(amount)
    , m_type(type)
    , m_balanceAfter(balanceAfter)
    , m_createdAt(std::move(createdAt))
{
}

Transaction Transaction::fromJson(const Json &json, const Clock &clock)
{
    requireObject(json, "a transaction");
    const double amount = toDouble(valueOf(json, "amount"));
    const Json *typeValue = valueOf(json, "type");
    const QString type = typeValue == nullptr ? QString() : textForm(*typeValue).toLower();
    // Either sign of a top-up is enough: with no type, 25 is a top-up and -25 or 0 a purchase,
    // while "credit" makes a top-up whatever the amount.
    const bool topup = type == QLatin1String("topup") || type == QLatin1String("top_up")
                       || type == QLatin1String("credit") || amount > 0;
    return {
        textField(json, {"description", "note", "memo"}),
        amount,
        topup ? TransactionType::Topup : TransactionType::Purchase,
        figureOf(firstOf(json, {"balance_after", "running_balance"})),
        parseDate(firstOf(json, {"created_at", "date", "timestamp"}), clock),
    };
}
