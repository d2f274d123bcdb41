#pragma once

// The product switches of the store card and the setup wizard: the product
// list, fetched once (a failed fetch leaves it empty, without a message),
// shown as rows keyed by the product's key, and each switch sent to the
// portal as it is turned. The controller that owns it is its "still shown".

#include "card_action.h"
#include "json_coercion.h"
#include "record_list_model.h"
#include "store_presets.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <optional>

class AppContext;

class ProductSwitches : public QObject
{
    Q_OBJECT

public:
    // What a switch the portal refused does.
    enum class Refusal {
        // Turns back, and the portal's words go to the message bar.
        RollBack,
        // Stays as the reseller set it, without a message.
        Keep,
    };

    ProductSwitches(QObject *owner, StorePresets::ActiveReading reading, Refusal refusal);

    // Until the first answer to the fetch.
    [[nodiscard]] bool loading() const { return !m_loaded; }
    // One map per product: key, name, active.
    [[nodiscard]] RecordListModel *rows() { return &m_rows; }
    [[nodiscard]] bool allActive() const;

    // Fetches the list; only the first call does.
    void load();
    // The switch turns at once, before the portal answers.
    void toggle(int index, bool active);
    // Every product at once, none waiting for another.
    void toggleAll(bool active);

signals:
    // The list, or a product's state, changed.
    void changed();

private:
    QCoro::Task<> fetch();
    QCoro::Task<> send(int index, QString key, bool active);
    // Marks the product and answers its key; nothing for anything but a product entry.
    std::optional<QString> setActive(int index, bool active);
    void show();

    QPointer<AppContext> m_app;
    StorePresets::ActiveReading m_reading;
    Refusal m_refusal;
    bool m_started = false;
    bool m_loaded = false;
    QList<Json> m_products;
    RecordListModel m_rows;
    CardAction m_fetch { this, CardAction::Report::None };
    CardAction m_toggles;
};
