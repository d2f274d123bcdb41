#include "payment_settings_card_controller.h"

#include "api_service.h"
#include "app_context.h"
#include "store_links.h"

PaymentSettingsCardController::PaymentSettingsCardController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
}

void PaymentSettingsCardController::loadPaymentStatus()
{
    if (m_started || !m_app)
        return;
    m_started = true;
    static_cast<void>(runLoad());
}

QCoro::Task<> PaymentSettingsCardController::runLoad()
{
    const QPointer self(this);
    const ApiService api(m_app->environment());
    bool stripe = false;
    bool manual = false;
    try {
        const Json status = co_await api.getSetupStatus();
        // Only a JSON true counts; a missing or odd object leaves both "not".
        const Json *methods = valueOf(status, "payment_methods");
        if (methods && methods->is_object()) {
            const Json *connected = valueOf(*methods, "stripe_connected");
            const Json *configured = valueOf(*methods, "manual_payment");
            stripe = connected && connected->is_boolean() && connected->get<bool>();
            manual = configured && configured->is_boolean() && configured->get<bool>();
        }
    } catch (...) {
        // Both rows stay in their "not" state with their buttons.
    }
    if (!self)
        co_return;
    m_stripeConnected = stripe;
    m_manualPayment = manual;
    m_statusLoaded = true;
    emit statusChanged();
}

void PaymentSettingsCardController::connectStripe()
{
    if (m_app && !m_connecting)
        static_cast<void>(runConnect());
}

QCoro::Task<> PaymentSettingsCardController::runConnect()
{
    const QPointer self(this);
    m_connecting = true;
    emit connectingChanged();
    const ApiService api(m_app->environment());
    try {
        const QString address = co_await api.getStripeConnectUrl();
        if (self && !address.isEmpty())
            StoreLinks::open(self->m_app, address);
    } catch (...) {
        if (self && self->m_app)
            self->m_app->messages()->showError(errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    m_connecting = false;
    emit connectingChanged();
}

void PaymentSettingsCardController::setUpManualPayments()
{
    if (m_app)
        static_cast<void>(runManual());
}

QCoro::Task<> PaymentSettingsCardController::runManual()
{
    const QPointer self(this);
    const ApiService api(m_app->environment());
    try {
        const QString address = co_await api.getAutoLoginUrl(QStringLiteral("branding"));
        if (self && !address.isEmpty())
            StoreLinks::open(self->m_app, address);
    } catch (...) {
        if (self && self->m_app)
            self->m_app->messages()->showError(errorText(std::current_exception()));
    }
}
