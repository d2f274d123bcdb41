#pragma once

// The first store-settings card: the margin slider's own value (kept apart
// from the store so dragging is smooth), the product switches with rollback,
// the currency table, the sign-in link into the portal's full settings and
// the store address actions. Name, currency, margin and the two switches go
// through the store-settings store.

#include "card_action.h"
#include "product_switches.h"
#include "record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class StoreSettingsCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double sliderValue READ sliderValue WRITE setSliderValue NOTIFY sliderValueChanged)
    Q_PROPERTY(QString sliderText READ sliderText NOTIFY sliderValueChanged)
    Q_PROPERTY(bool loadingProducts READ loadingProducts NOTIFY productsChanged)
    Q_PROPERTY(RecordListModel *products READ products CONSTANT)
    Q_PROPERTY(bool openingPanel READ openingPanel NOTIFY openingPanelChanged)
    Q_PROPERTY(QVariantList currencies READ currencies CONSTANT)

public:
    explicit StoreSettingsCardController(QObject *parent = nullptr);

    [[nodiscard]] double sliderValue() const { return m_sliderValue; }
    // Dragging: the card's value only; nothing is sent.
    void setSliderValue(double value);
    [[nodiscard]] QString sliderText() const;
    [[nodiscard]] bool loadingProducts() const { return m_products.loading(); }
    [[nodiscard]] RecordListModel *products() { return m_products.rows(); }
    [[nodiscard]] bool openingPanel() const { return m_panel.busy(); }
    [[nodiscard]] static QVariantList currencies();

    // Once, when the card is made: the product list.
    Q_INVOKABLE void start();
    // Brings the slider to the stored margin (capped at 200) when it is 20
    // or more and differs by more than 1; a margin under 20 never moves it.
    // The user's hand comes first: nothing moves the slider while it is
    // held, nor while a value it let go of is still being saved.
    Q_INVOKABLE void syncSlider(double storedMargin);
    // The pointer or a key took hold of the slider.
    Q_INVOKABLE void holdSlider();
    // Letting go of the slider sends its value, rounded.
    Q_INVOKABLE void releaseSlider();
    Q_INVOKABLE void toggleProduct(int index, bool active);
    Q_INVOKABLE void pickCurrency(int index);
    Q_INVOKABLE void toggleStorefront(bool enabled);
    Q_INVOKABLE void toggleSupportChat(bool enabled);
    Q_INVOKABLE void openAutoLogin();
    Q_INVOKABLE void openStoreUrl();
    Q_INVOKABLE void copyStoreUrl();

    // The Store Status switch may be used with a payment connection, or to
    // switch an active storefront off.
    Q_INVOKABLE [[nodiscard]] static bool storefrontSwitchEnabled(bool stripeConnected, bool storefrontActive);

signals:
    void sliderValueChanged();
    void productsChanged();
    void openingPanelChanged();

private:
    [[nodiscard]] QString fullStoreUrl() const;
    QCoro::Task<> sendMargin(qint64 margin);

    QPointer<AppContext> m_app;
    double m_sliderValue = 20;
    bool m_holdingSlider = false;
    int m_marginsInFlight = 0;
    // A refused switch turns back, with the portal's words.
    ProductSwitches m_products { this, StorePresets::ActiveReading::Loose, ProductSwitches::Refusal::RollBack };
    // "Full Store Settings": the portal's own settings page.
    CardAction m_panel{this};
};
