#pragma once

// The Wallet tab's saved cards, straight from the portal: loaded when the tab
// is shown and again after a delete or a new default; when these cross, the
// answer to the newest wins. The tab owns it, so an answer that arrives after
// the tab was left changes nothing.

#include "api_service.h"
#include "card_action.h"
#include "record_list_model.h"
#include "request_tickets.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class PaymentMethodsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // One map per card: id, brand, brandColor, last4, expiry, isDefault.
    Q_PROPERTY(RecordListModel *cards READ cards CONSTANT)
    // The newest load is on its way.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    explicit PaymentMethodsController(QObject *parent = nullptr);

    [[nodiscard]] RecordListModel *cards() { return &m_cards; }
    [[nodiscard]] bool loading() const { return m_loading; }

    Q_INVOKABLE void loadCards();
    // After the "Delete Card" confirmation.
    Q_INVOKABLE void deleteCard(const QString &cardId);
    Q_INVOKABLE void setDefault(const QString &cardId);

    // "Remove this card ending in 4242?"
    Q_INVOKABLE [[nodiscard]] static QString deleteQuestion(const QString &last4);

signals:
    void changed();

private:
    QCoro::Task<> fetch();
    // Awaits a change of the saved cards: its failure's text in the message
    // bar, or the success message (if any) and a reload of the cards.
    QCoro::Task<> change(QCoro::Task<void> request, QString successMessage);

    QPointer<AppContext> m_app;
    std::optional<ApiService> m_api;
    RecordListModel m_cards;
    RequestTickets m_loads;
    bool m_loading = true;
    // Deleting a card and choosing the default: no busy state on screen.
    CardAction m_change { this };
};
