#pragma once

// The payment card: whether Stripe Connect and manual payments are set up
// (read once from the setup status), and the links that set them up.

#include "card_action.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class PaymentSettingsCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool statusLoaded READ statusLoaded NOTIFY statusChanged)
    Q_PROPERTY(bool stripeConnected READ stripeConnected NOTIFY statusChanged)
    Q_PROPERTY(bool manualPayment READ manualPayment NOTIFY statusChanged)
    Q_PROPERTY(bool connecting READ connecting NOTIFY connectingChanged)

public:
    explicit PaymentSettingsCardController(QObject *parent = nullptr);

    [[nodiscard]] bool statusLoaded() const { return m_statusLoaded; }
    [[nodiscard]] bool stripeConnected() const { return m_stripeConnected; }
    [[nodiscard]] bool manualPayment() const { return m_manualPayment; }
    [[nodiscard]] bool connecting() const { return m_connect.busy(); }

    // Once, when the card is made.
    Q_INVOKABLE void loadPaymentStatus();
    Q_INVOKABLE void connectStripe();
    // "Set up in dashboard": the portal's settings page, no busy state.
    Q_INVOKABLE void setUpManualPayments();

signals:
    void statusChanged();
    void connectingChanged();

private:
    QCoro::Task<> runLoad();
    QCoro::Task<> runConnect();

    QPointer<AppContext> m_app;
    bool m_started = false;
    bool m_statusLoaded = false;
    bool m_stripeConnected = false;
    bool m_manualPayment = false;
    // The status, read once; a failure is not shown.
    CardAction m_load{this, CardAction::Report::None};
    CardAction m_connect{this};
    // No busy state of its own on screen.
    CardAction m_manual{this};
};
