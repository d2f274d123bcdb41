#pragma once

// The wallet's transactions as list rows, with their display texts as roles
// of their own. A transaction has no identifier: it is known by its content,
// equal ones by their order, so a refresh that adds one on top keeps the
// rows below it, and a flag change of the wallet store (a top-up starting)
// leaves the view where it was scrolled.

#include "record_list_model.h"
#include "transaction.h"

#include <QtQml/qqmlregistration.h>

class TransactionListModel : public RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The wallet tab's controller owns its transactions")

public:
    enum Role {
        DescriptionRole = FirstOwnRole,
        AmountTextRole,
        BalanceTextRole,
        DateTextRole,
        IsTopUpRole,
    };
    Q_ENUM(Role)

    using RecordListModel::RecordListModel;

    void setTransactions(const QList<Transaction> &transactions);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
};
