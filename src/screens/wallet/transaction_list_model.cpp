/*
 * Supplies transaction rows to a view, with the base model keeping the records and this class
 * adding the roles. setTransactions() hands over the list with a content hash as each row's
 * identity, and data() formats texts when asked.
 */
#include "transaction_list_model.h"

#include "date_format.h"
#include "wallet_rules.h"

void TransactionListModel::setTransactions(const QList<Transaction> &transactions)
{
    setRecords(transactions, [](const Transaction &transaction) {
        // The balance after the payment is part of the hash, so two purchases with the same text,
        // amount and time still differ when their balances do.
        return qHashMulti(0, transaction.description(), transaction.amount(), static_cast<int>(transaction.type()),
                          transaction.balanceAfter(), transaction.createdAt());
    });
}

QVariant TransactionListModel::data(const QModelIndex &index, int role) const
{
    // Base roles and unusable indexes go to the base class, so recordAt() below gets an existing
    // row.
    if (role < DescriptionRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return RecordListModel::data(index, role);
    const Transaction &transaction = recordAt<Transaction>(index.row());
    switch (role) {
    case DescriptionRole:
        return transaction.description();
    case AmountTextRole:
        return WalletRules::transactionAmountText(transaction);
    case BalanceTextRole:
        return DateFormat::money(transaction.balanceAfter());
    case DateTextRole:
        return DateFormat::dateAndTime(transaction.createdAt());
    case IsTopUpRole:
        return transaction.type() == TransactionType::Topup;
    default:
        return {};
    }
}

QHash<int, QByteArray> TransactionListModel::roleNames() const
{
    QHash<int, QByteArray> names = RecordListModel::roleNames();
    names.insert(QHash<int, QByteArray>{{DescriptionRole, "description"},
                                        {AmountTextRole, "amountText"},
                                        {BalanceTextRole, "balanceText"},
                                        {DateTextRole, "dateText"},
                                        {IsTopUpRole, "isTopUp"}});
    return names;
}
