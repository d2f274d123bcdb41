#include "transaction_list_model.h"

#include "date_format.h"
#include "wallet_rules.h"

void TransactionListModel::setTransactions(const QList<Transaction> &transactions)
{
    if (transactions == m_transactions)
        return;
    beginResetModel();
    m_transactions = transactions;
    endResetModel();
}

int TransactionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_transactions.size());
}

QVariant TransactionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Transaction &transaction = m_transactions.at(index.row());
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
    return { { DescriptionRole, "description" }, { AmountTextRole, "amountText" }, { BalanceTextRole, "balanceText" },
        { DateTextRole, "dateText" }, { IsTopUpRole, "isTopUp" } };
}
