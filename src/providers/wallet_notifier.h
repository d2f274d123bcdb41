#pragma once

// The prepaid wallet: balances, transactions, automatic top-up, and the two
// flags of the wallet tab's top-up flow.

#include "api_service.h"
#include "loading_status.h"
#include "notifier.h"
#include "records_to_qml.h"
#include "transaction.h"

struct WalletState
{
    Q_GADGET
    Q_PROPERTY(StateEnums::LoadingStatus status MEMBER status CONSTANT)
    Q_PROPERTY(double balance MEMBER balance CONSTANT)
    Q_PROPERTY(double profitBalance MEMBER profitBalance CONSTANT)
    Q_PROPERTY(QVariant error READ errorText CONSTANT)
    Q_PROPERTY(bool topping MEMBER topping CONSTANT)
    Q_PROPERTY(bool autoTopUpEnabled MEMBER autoTopUpEnabled CONSTANT)
    Q_PROPERTY(double autoTopUpThreshold MEMBER autoTopUpThreshold CONSTANT)
    Q_PROPERTY(QVariant isFirstTopUp READ isFirstTopUpValue CONSTANT)

public:
    LoadingStatus status = LoadingStatus::Initial;
    double balance = 0;
    double profitBalance = 0;
    // Not a property: screens show it through a list model, a row at a time.
    QList<Transaction> transactions;
    std::optional<QString> error;
    // A top-up request of the wallet tab is running.
    bool topping = false;
    bool autoTopUpEnabled = false;
    double autoTopUpThreshold = 0;
    // None until a top-up reply has told it.
    std::optional<bool> isFirstTopUp;

    [[nodiscard]] QVariant errorText() const { return toVariant(error); }
    [[nodiscard]] QVariant isFirstTopUpValue() const { return toVariant(isFirstTopUp); }
};

class WalletNotifier : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(WalletState state READ state NOTIFY stateChanged)

public:
    explicit WalletNotifier(PortalEnvironmentPtr environment, QObject *parent = nullptr);

    [[nodiscard]] const WalletState &state() const { return m_state; }

    QCoro::Task<> load();
    QCoro::Task<> refresh();
    Q_INVOKABLE void setTopping(bool topping);
    Q_INVOKABLE void setIsFirstTopUp(bool isFirstTopUp);

    // Reads the wallet data object over the given state (which lends the
    // threshold and the first-top-up flag). Throws for malformed data.
    [[nodiscard]] static WalletState loadFromData(const Json &data, const WalletState &current);

private:
    void setState(WalletState state);

    ApiService m_api;
    WalletState m_state;
};
