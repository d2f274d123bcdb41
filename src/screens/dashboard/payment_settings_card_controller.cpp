/*
 * Reads two flags from the setup status and starts the links, with a separate CardAction for each
 * job, so connecting follows the connect request alone. loadPaymentStatus() and connectStripe()
 * check m_app before they start a coroutine that dereferences it.
 */
#include "payment_settings_card_controller.h"

#include "api_service.h"
#include "app_context.h"
#include "store_links.h"

PaymentSettingsCardController::PaymentSettingsCardController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    connect(&m_connect, &CardAction::busyChanged, this, &PaymentSettingsCardController::connectingChanged);
}

void PaymentSettingsCardController::loadPaymentStatus()
{
    if (m_started || !m_app)
        return;
    // Set before the request starts, so a second call sends nothing, whether the first is still
    // running or has failed.
    m_started = true;
    static_cast<void>(runLoad());
}

QCoro::Task<> PaymentSettingsCardController::runLoad()
{
    // The card can be destroyed during the wait, so this guard is tested before the results are
    // written to members.
    const QPointer self(this);
    const ApiService api(m_app->environment());
    QCoro::Task<Json> request = api.getSetupStatus();
    // A failure leaves both rows in their "not" state with their buttons.
    const std::optional<Json> status = co_await m_load.run(std::move(request));
    if (!self)
        co_return;
    // Only a JSON true counts; a missing or odd object leaves both "not".
    const Json *methods = status ? valueOf(*status, "payment_methods") : nullptr;
    if (methods && methods->is_object()) {
        const Json *connected = valueOf(*methods, "stripe_connected");
        const Json *configured = valueOf(*methods, "manual_payment");
        // The type is tested before the value is read: the text "true" or the number 1 gives
        // false.
        m_stripeConnected = connected && connected->is_boolean() && connected->get<bool>();
        m_manualPayment = configured && configured->is_boolean() && configured->get<bool>();
    }
    // Also set after a failure: it says that the attempt has ended, not that it succeeded.
    m_statusLoaded = true;
    emit statusChanged();
}

void PaymentSettingsCardController::connectStripe()
{
    if (m_app && !m_connect.busy())
        static_cast<void>(runConnect());
}

QCoro::Task<> PaymentSettingsCardController::runConnect()
{
    const ApiService api(m_app->environment());
    QCoro::Task<QString> request = api.getStripeConnectUrl();
    const std::optional<QString> address = co_await m_connect.run(std::move(request));
    if (address)
        StoreLinks::open(m_app, *address);
}

void PaymentSettingsCardController::setUpManualPayments()
{
    static_cast<void>(m_manual.openPortalPage(QStringLiteral("branding")));
}
