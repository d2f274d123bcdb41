#pragma once

// The wallet's transactions as list rows with their display texts. It is
// reset only when the list itself changes, so a flag change of the wallet
// store (a top-up starting) leaves the view where it was scrolled.

#include "transaction.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class TransactionListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The wallet tab's controller owns its transactions")

public:
    enum Role {
        DescriptionRole = Qt::UserRole + 1,
        AmountTextRole,
        BalanceTextRole,
        DateTextRole,
        IsTopUpRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    void setTransactions(const QList<Transaction> &transactions);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Transaction> m_transactions;
};
