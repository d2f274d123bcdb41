#pragma once

// The setup wizard's five steps (Brand, Design, Products, Pricing, Launch):
// each save goes to the portal itself and moves on only when it succeeded;
// the wizard ends with "wallet" or with no result through finished().
// Answers that arrive after the wizard closed change nothing.

#include "card_action.h"
#include "product_switches.h"
#include "record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class SetupWizardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The setup status as the portal sent it; setting it picks the first step.
    Q_PROPERTY(QVariantMap setupStatus READ setupStatus WRITE setSetupStatus NOTIFY setupStatusChanged)
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool loadingProducts READ loadingProducts NOTIFY productsChanged)
    Q_PROPERTY(RecordListModel *products READ products CONSTANT)
    Q_PROPERTY(bool allProductsActive READ allProductsActive NOTIFY productsChanged)
    Q_PROPERTY(QString initialName READ initialName NOTIFY setupStatusChanged)
    Q_PROPERTY(QString initialSubdomain READ initialSubdomain NOTIFY setupStatusChanged)
    // What the Brand step's fields hold, for the wizard's whole life: the
    // step is made anew each time it is shown.
    Q_PROPERTY(QString storeName READ storeName WRITE setStoreName NOTIFY brandChanged)
    Q_PROPERTY(QString subdomain READ subdomain WRITE setSubdomain NOTIFY brandChanged)
    Q_PROPERTY(QString selectedPrimary READ selectedPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QString selectedSecondary READ selectedSecondary NOTIFY colorsChanged)
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
    Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY marginChanged)
    Q_PROPERTY(QString marginText READ marginText NOTIFY marginChanged)
    Q_PROPERTY(QString costText READ costText CONSTANT)
    Q_PROPERTY(QString clientPriceText READ clientPriceText NOTIFY marginChanged)

public:
    enum Step { Brand = 0, Design = 1, Products = 2, Pricing = 3, Launch = 4 };
    Q_ENUM(Step)

    explicit SetupWizardController(QObject *parent = nullptr);

    [[nodiscard]] QVariantMap setupStatus() const { return m_status; }
    void setSetupStatus(const QVariantMap &status);
    [[nodiscard]] int currentStep() const { return m_step; }
    [[nodiscard]] bool saving() const { return m_save.busy(); }
    [[nodiscard]] bool loadingProducts() const { return m_products.loading(); }
    [[nodiscard]] RecordListModel *products() { return m_products.rows(); }
    [[nodiscard]] bool allProductsActive() const { return m_products.allActive(); }
    [[nodiscard]] QString initialName() const;
    [[nodiscard]] QString initialSubdomain() const;
    [[nodiscard]] QString storeName() const { return m_storeName; }
    void setStoreName(const QString &name);
    [[nodiscard]] QString subdomain() const { return m_subdomain; }
    void setSubdomain(const QString &subdomain);
    [[nodiscard]] QString selectedPrimary() const { return m_primary; }
    [[nodiscard]] QString selectedSecondary() const { return m_secondary; }
    [[nodiscard]] static QVariantList presets();
    [[nodiscard]] double margin() const { return m_margin; }
    void setMargin(double margin);
    [[nodiscard]] QString marginText() const;
    [[nodiscard]] static QString costText();
    [[nodiscard]] QString clientPriceText() const;

    // Loads the product list once, when the wizard opens.
    Q_INVOKABLE void start();
    Q_INVOKABLE void saveBrand(const QString &name, const QString &subdomain);
    Q_INVOKABLE void selectPreset(int index);
    Q_INVOKABLE void saveColors();
    Q_INVOKABLE void toggleProduct(int index, bool active);
    Q_INVOKABLE void toggleAllProducts(bool active);
    Q_INVOKABLE void nextFromProducts();
    Q_INVOKABLE void saveMargin();
    Q_INVOKABLE void back();
    // "Add Funds & Activate Store" (wallet) or "Skip for now": onboarding is
    // completed, a failure ignored, then the wizard closes.
    Q_INVOKABLE void finishSetup(bool fundWallet);
    // "Skip": closes at once, sending nothing.
    Q_INVOKABLE void skip();

signals:
    void setupStatusChanged();
    void brandChanged();
    void currentStepChanged();
    void savingChanged();
    void productsChanged();
    void colorsChanged();
    void marginChanged();
    // The wizard closes with "wallet" or an empty result.
    void finished(const QString &result);

private:
    void setStep(int step);
    QCoro::Task<> runSaveBrand(QString name, QString subdomain);
    // The brand's two requests, each only for a value the portal does not hold yet.
    QCoro::Task<> sendBrand(QString name, QString subdomain);
    QCoro::Task<> runSaveColors();
    QCoro::Task<> runSaveMargin();
    QCoro::Task<> runFinish(bool fundWallet);

    QPointer<AppContext> m_app;
    QVariantMap m_status;
    int m_step = Brand;
    // The wizard finishes once, whatever the answer.
    bool m_finishing = false;
    // Only a JSON true reads as on; a refused switch stays as it was set.
    ProductSwitches m_products { this, StorePresets::ActiveReading::StrictTrue, ProductSwitches::Refusal::Keep };
    QString m_primary = QStringLiteral("#111827");
    QString m_secondary = QStringLiteral("#1e293b");
    double m_margin = 20;
    QString m_storeName;
    QString m_subdomain;
    bool m_brandFilled = false;
    // What the portal has accepted from the Brand step so far.
    std::optional<QString> m_sentName;
    std::optional<QString> m_sentSubdomain;
    // Each step's save: the spinner in place of the step, failures in the message bar.
    CardAction m_save{this};
    // Completing the onboarding: no spinner, and a failure is not shown.
    CardAction m_finish{this, CardAction::Report::None};
};
