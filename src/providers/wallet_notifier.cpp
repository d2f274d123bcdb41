/*
 * Turns the portal's wallet data into a WalletState and publishes it whole. The two setters
 * instead copy the present state and change one flag, so balances and transactions stay shown.
 */
#include "wallet_notifier.h"

#include "reply_reading.h"

WalletNotifier::WalletNotifier(PortalEnvironmentPtr environment, QObject *parent)
    : Notifier(parent)
    , m_api(std::move(environment))
{
}

void WalletNotifier::setState(WalletState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

WalletState WalletNotifier::loadFromData(const Json &data, const WalletState &current)
{
    QList<Transaction> transactions = recordsFrom<Transaction>(data, "transactions", false);
    const Json *autoTopUp = firstOf(data, {"auto_topup", "auto_top_up"});
    const bool isObject = autoTopUp != nullptr && autoTopUp->is_object();

    WalletState next;
    next.status = LoadingStatus::Loaded;
    next.balance = toDouble(firstOf(data, {"balance", "main_balance"}));
    next.profitBalance = toDouble(firstOf(data, {"profit", "profit_balance"}));
    next.transactions = std::move(transactions);
    // The entry is either an object holding enabled and threshold, or a bare value that is itself
    // the flag. With "auto_topup": true there is no threshold to read, so the current one is kept.
    next.autoTopUpEnabled = toBool(isObject ? valueOf(*autoTopUp, "enabled") : autoTopUp);
    next.autoTopUpThreshold = isObject ? toDouble(valueOf(*autoTopUp, "threshold")) : current.autoTopUpThreshold;
    // Not read from the data, so it is carried over from the state held when the answer arrives.
    next.isFirstTopUp = current.isFirstTopUp;
    return next;
}

QCoro::Task<> WalletNotifier::load()
{
    setState({.status = LoadingStatus::Loading});
    co_await refresh();
}

QCoro::Task<> WalletNotifier::refresh()
{
    co_await settle(
        QPointer(this), requests().take(), m_api.getWalletData(),
        [](WalletNotifier &self, const Json &data) {
            // settle catches only what the request throws. The data is read later, inside this
            // handler, so a failure to read it has to become the Error state here.
            try {
                self.setState(loadFromData(data, self.m_state));
            } catch (...) {
                self.setState({.status = LoadingStatus::Error, .error = errorText(std::current_exception())});
            }
        },
        [](WalletNotifier &self, const QString &error) {
            self.setState({.status = LoadingStatus::Error, .error = error});
        });
}

void WalletNotifier::setTopping(bool topping)
{
    WalletState next = m_state;
    next.topping = topping;
    // An error left from before is cleared whenever the flag is set, whichever way it goes.
    next.error.reset();
    setState(std::move(next));
}

void WalletNotifier::setIsFirstTopUp(bool isFirstTopUp)
{
    WalletState next = m_state;
    next.isFirstTopUp = isFirstTopUp;
    next.error.reset();
    setState(std::move(next));
}
