#pragma once

// The Wallet tab: the top-up amount (preset chips and the custom field), the
// top-up itself up to the payment page in the browser, the wallet store's
// load and refresh, and the CSV export of its transactions. The tab owns it:
// a top-up answered after the tab was left still opens its payment page (or
// says why it could not), but only the tab shows "Complete Payment".

#include "api_service.h"
#include "balance_history.h"
#include "transaction_list_model.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;
class WalletNotifier;

class WalletTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The selected chip's whole dollars, or 0 for none.
    Q_PROPERTY(int selectedPreset READ selectedPreset NOTIFY amountChanged)
    Q_PROPERTY(QString customText READ customText NOTIFY customTextChanged)
    // The amount as a number, or undefined when there is none.
    Q_PROPERTY(QVariant currentAmount READ currentAmountValue NOTIFY amountChanged)
    Q_PROPERTY(double minimumAmount READ minimumAmount NOTIFY amountChanged)
    Q_PROPERTY(bool amountValid READ amountValid NOTIFY amountChanged)
    Q_PROPERTY(bool topping READ topping NOTIFY amountChanged)
    // "Top Up" is enabled: a valid amount and no top-up running.
    Q_PROPERTY(bool canTopUp READ canTopUp NOTIFY amountChanged)
    Q_PROPERTY(TransactionListModel *transactions READ transactions CONSTANT)
    Q_PROPERTY(BalanceHistory *balanceHistory READ balanceHistory CONSTANT)
    // "Export CSV…" has transactions to write.
    Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged)

public:
    explicit WalletTabController(QObject *parent = nullptr);

    [[nodiscard]] int selectedPreset() const { return m_selectedPreset; }
    [[nodiscard]] QString customText() const { return m_customText; }
    [[nodiscard]] std::optional<double> currentAmount() const;
    [[nodiscard]] QVariant currentAmountValue() const;
    [[nodiscard]] double minimumAmount() const;
    [[nodiscard]] bool amountValid() const;
    [[nodiscard]] bool topping() const;
    [[nodiscard]] bool canTopUp() const { return amountValid() && !topping(); }
    [[nodiscard]] TransactionListModel *transactions() { return &m_transactions; }
    [[nodiscard]] BalanceHistory *balanceHistory() { return &m_balanceHistory; }
    [[nodiscard]] bool canExport() const;

    // A chip was tapped: the selected one deselects and empties the field,
    // another one selects and writes its amount into the field.
    Q_INVOKABLE void selectPreset(int amount);
    // The user typed in the custom field: any chip deselects.
    Q_INVOKABLE void typeCustom(const QString &text);
    Q_INVOKABLE void handleTopUp();
    // "Refresh Balance" in the payment dialog, and the pull or F5.
    Q_INVOKABLE void refresh();
    // "Retry" in the error state.
    Q_INVOKABLE void load();
    // The store's transactions, in its order, to a CSV file the user picks.
    Q_INVOKABLE void exportCsv();

signals:
    void amountChanged();
    // Only for writes of the controller (a chip), not for typing.
    void customTextChanged();
    // The payment page was handed to the browser: "Complete Payment" shows.
    void paymentStarted();
    void canExportChanged();

private:
    QCoro::Task<> topUp(double amount);
    void watchStore();
    [[nodiscard]] WalletNotifier *store() const;

    QPointer<AppContext> m_app;
    std::optional<ApiService> m_api;
    QPointer<WalletNotifier> m_store;
    TransactionListModel m_transactions;
    BalanceHistory m_balanceHistory;
    int m_selectedPreset = 0;
    QString m_customText;
};
