/*
 * Loads the saved cards into m_cards and sends deletes and default changes, following a successful
 * change with another load. fetch() turns the reply into display maps through
 * WalletRules::readCard() and swaps them in as one list; change() runs a request through m_change
 * and then calls loadCards(). The requests need an AppContext at construction: without one m_api
 * stays empty and the calls do nothing. m_loads hands out a ticket per load, so overlapping loads
 * can be told apart.
 */
#include "payment_methods_controller.h"

#include "app_context.h"
#include "wallet_rules.h"

#include <QVariantMap>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kRemovedMessageDuration { 4'000 };

QVariantMap cardMap(const Json &card)
{
    const WalletRules::CardReading reading = WalletRules::readCard(card);
    return { { QStringLiteral("id"), reading.id }, { QStringLiteral("brand"), reading.brand },
        { QStringLiteral("brandColor"), reading.brandColor }, { QStringLiteral("last4"), reading.last4 },
        { QStringLiteral("expiry"), reading.expiry }, { QStringLiteral("isDefault"), reading.isDefault } };
}

} // namespace

PaymentMethodsController::PaymentMethodsController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    if (m_app)
        m_api.emplace(m_app->environment());
}

QString PaymentMethodsController::deleteQuestion(const QString &last4)
{
    return QStringLiteral("Remove this card ending in %1?").arg(last4);
}

void PaymentMethodsController::loadCards()
{
    if (m_api)
        static_cast<void>(fetch());
}

QCoro::Task<> PaymentMethodsController::fetch()
{
    const QPointer self(this);
    // Copied into the coroutine's frame: the controller, and m_api with it, may be gone before the
    // reply arrives. For the same reason self is checked before a member is touched again.
    const ApiService api = *m_api;
    const RequestTickets::Ticket ticket = m_loads.take();
    m_loading = true;
    emit changed();
    QList<QVariantMap> cards;
    try {
        const QList<Json> reply = co_await api.getCards();
        for (const Json &card : reply)
            cards.append(cardMap(card));
    } catch (...) {
        // A failed load shows "No saved cards", without a message.
        cards.clear();
    }
    if (!self)
        co_return;
    m_loads.finish(ticket);
    // A load that crossed a newer one (the reload after a delete or a new
    // default) changes nothing.
    if (!m_loads.isNewest(ticket))
        co_return;
    m_cards.setRecords(cards, [](const QVariantMap &card) { return card.value(QStringLiteral("id")).toString(); });
    // An overtaken load leaves m_loading true, and the newest one clears it, after a failure as
    // well.
    m_loading = false;
    emit changed();
}

void PaymentMethodsController::deleteCard(const QString &cardId)
{
    if (m_api)
        static_cast<void>(change(m_api->deleteCard(cardId), QStringLiteral("Card removed")));
}

void PaymentMethodsController::setDefault(const QString &cardId)
{
    if (m_api)
        static_cast<void>(change(m_api->setDefaultCard(cardId), QString()));
}

QCoro::Task<> PaymentMethodsController::change(QCoro::Task<void> request, QString successMessage)
{
    const bool changed = co_await m_change.run(std::move(request));
    // A failed change also skips the reload, so the list stays as it was.
    if (!changed || !m_app)
        co_return;
    if (!successMessage.isEmpty()) {
        m_app->messages()->show(successMessage, MessageCenter::Kind::Success,
            static_cast<int>(kRemovedMessageDuration.count()));
    }
    loadCards();
}
