/*
 * Keeps the top-up form's state and mirrors the wallet store into the transaction list and the
 * balance history. watchStore() follows whichever store is current, and each of its state changes
 * refills both models and signals the derived properties. A top-up runs from handleTopUp() to
 * topUp(), which asks the portal for a payment, builds the checkout address and opens it. The
 * running flag sits in the store, not here, so it survives the tab. Store access goes through
 * store(), which answers null for one that is no longer live.
 */
#include "wallet_tab_controller.h"

#include "app_context.h"
#include "auth_service.h"
#include "csv_export.h"
#include "record_error.h"
#include "wallet_notifier.h"
#include "wallet_rules.h"

namespace {

// The reply must hold the three fields of a payment; only the secret is used.
QString clientSecretOf(const Json &reply)
{
    requireObject(reply, "the top-up reply");
    const Json *secret = valueOf(reply, "client_secret");
    const Json *key = valueOf(reply, "publishable_key");
    const Json *customer = valueOf(reply, "customer_id");
    // customer_id may be missing but must be a string when it is there; the other two must be
    // present as strings.
    if (!secret || !secret->is_string() || !key || !key->is_string() || (customer && !customer->is_string()))
        throw RecordTypeError("The top-up reply is not a payment");
    return textForm(*secret);
}

} // namespace

WalletTabController::WalletTabController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
    , m_transactions(this)
    , m_balanceHistory(this)
{
    if (!m_app)
        return;
    m_api.emplace(m_app->environment());
    connect(m_app->stores(), &AppStores::walletChanged, this, &WalletTabController::watchStore);
    watchStore();
}

WalletNotifier *WalletTabController::store() const
{
    return isLive(m_store) ? m_store.data() : nullptr;
}

void WalletTabController::watchStore()
{
    // Without this, a replaced store that still exists would go on refilling the models with its
    // own transactions.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = m_app ? m_app->stores()->wallet() : nullptr;
    if (!m_store)
        return;
    const auto update = [this] {
        if (WalletNotifier *wallet = store()) {
            m_transactions.setTransactions(wallet->state().transactions);
            m_balanceHistory.setTransactions(wallet->state().transactions);
        }
        // minimumAmount, amountValid, topping and canTopUp share this signal and depend on the
        // store's state, so it is sent even when the typed amount stayed the same.
        emit amountChanged();
        emit canExportChanged();
    };
    connect(m_store, &Notifier::stateChanged, this, update);
    // Fills the models at once; the connection alone would wait for the store's next change.
    update();
}

std::optional<double> WalletTabController::currentAmount() const
{
    return WalletRules::currentAmount(m_selectedPreset, m_customText);
}

QVariant WalletTabController::currentAmountValue() const
{
    const auto amount = currentAmount();
    // An invalid QVariant is what QML sees as undefined.
    return amount ? QVariant(*amount) : QVariant();
}

double WalletTabController::minimumAmount() const
{
    const WalletNotifier *wallet = store();
    return WalletRules::minimumAmount(wallet ? wallet->state().isFirstTopUp : std::nullopt);
}

bool WalletTabController::amountValid() const
{
    return WalletRules::isValidAmount(currentAmount(), minimumAmount());
}

bool WalletTabController::topping() const
{
    const WalletNotifier *wallet = store();
    return wallet && wallet->state().topping;
}

void WalletTabController::selectPreset(int amount)
{
    // Tapping 50 gives preset 50 and the text "50"; tapping it again gives 0 and an empty text, so
    // no amount is left.
    if (amount == m_selectedPreset) {
        m_selectedPreset = 0;
        m_customText.clear();
    } else {
        m_selectedPreset = amount;
        m_customText = QString::number(amount);
    }
    emit customTextChanged();
    emit amountChanged();
}

void WalletTabController::typeCustom(const QString &text)
{
    // Repeated text is dropped only while no chip is selected. With one selected, the same text
    // still goes on and deselects it.
    if (text == m_customText && m_selectedPreset == 0)
        return;
    m_customText = text;
    m_selectedPreset = 0;
    emit amountChanged();
}

void WalletTabController::handleTopUp()
{
    const auto amount = currentAmount();
    // Zero needs its own test because parseAmount() accepts "0". The minimum is reported through
    // amountValid, not by this message.
    if (!amount || *amount <= 0) {
        if (m_app)
            m_app->messages()->showError(QStringLiteral("Please select or enter an amount"));
        return;
    }
    // One top-up at a time, even if the button is pressed twice.
    if (!store() || topping())
        return;
    static_cast<void>(topUp(*amount));
}

QCoro::Task<> WalletTabController::topUp(double amount)
{
    const QPointer self(this);
    const QPointer<WalletNotifier> wallet(store());
    const QPointer<AppContext> app(m_app);
    // The service outlives this coroutine's waits even if the tab goes.
    const ApiService api = *m_api;
    // Set before the first wait. The coroutine runs straight up to there, so a second press
    // already finds topping() true and handleTopUp() turns it away.
    wallet->setTopping(true);
    std::exception_ptr failure;
    try {
        const Json reply = co_await api.createTopUpIntent(amount);
        const QString secret = clientSecretOf(reply);
        // A false here lowers minimumAmount() from 20 to 10 for the next top-up. The store is
        // checked again after each wait, as it can end during one.
        if (isLive(wallet))
            wallet->setIsFirstTopUp(toBool(valueOf(reply, "is_first_topup")));
        const std::optional<QString> token = co_await api.auth().getToken();
        // The payment page opens also when the tab was left meanwhile (only
        // the dialog belongs to the tab), but not once the user signed out.
        if (isLive(wallet) && app) {
            const QUrl address = WalletRules::checkoutUrl(
                app->environment()->settings().origin, secret, amount, token.value_or(QString()));
            const auto &opener = app->urlOpener();
            // A browser that cannot open it is passed over in silence.
            if (opener && opener->canOpen(address))
                opener->open(address);
        }
    } catch (...) {
        // Kept for later so that success and failure both pass the line that clears the flag.
        failure = std::current_exception();
    }
    // The flag belongs to the store, which outlives the tab: clear it even
    // when the tab was left, or "Top Up" would stay disabled on return.
    if (isLive(wallet))
        wallet->setTopping(false);
    if (failure) {
        if (isLive(wallet) && app)
            app->messages()->showError(WalletRules::topUpErrorText(failure));
        co_return;
    }
    if (self)
        emit paymentStarted();
}

void WalletTabController::refresh()
{
    if (WalletNotifier *wallet = store())
        static_cast<void>(wallet->refresh());
}

void WalletTabController::load()
{
    if (WalletNotifier *wallet = store())
        static_cast<void>(wallet->load());
}

bool WalletTabController::canExport() const
{
    const WalletNotifier *wallet = store();
    return wallet && !wallet->state().transactions.isEmpty();
}

void WalletTabController::exportCsv()
{
    const WalletNotifier *wallet = store();
    if (!wallet || wallet->state().transactions.isEmpty())
        return;
    // The closure holds its own list, so a refresh of the store cannot change what is exported or
    // make it differ from the count.
    const QList<Transaction> transactions = wallet->state().transactions;
    CsvExport::run(m_app, CsvExport::suggestedName(QStringLiteral("transactions")),
                   [transactions] { return CsvExport::transactionsDocument(transactions); },
                   CsvExport::countOf(transactions.size(), QStringLiteral("transaction"),
                                      QStringLiteral("transactions")));
}
