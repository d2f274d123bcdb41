/*
 * Setting the status fills the wizard's values and picks the step to open on; from there each save
 * runs a coroutine that leads to one fixed next step. The brand, colour and margin saves share
 * m_save, so while one runs, saving() holds off the others and back(). Product switches go through
 * ProductSwitches and hold nothing up. finishSetup() and skip() both end in finished(), and
 * closing is left to whoever listens.
 */
#include "setup_wizard_controller.h"

#include "api_service.h"
#include "app_context.h"
#include "date_format.h"
#include "setup_status.h"
#include "store_presets.h"

#include <cmath>

namespace {
// Shared by costText() and clientPriceText(), so the two figures of the price example belong
// together.
constexpr double kExampleCost = 10.0;
}

SetupWizardController::SetupWizardController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    connect(&m_save, &CardAction::busyChanged, this, &SetupWizardController::savingChanged);
    // One signal covers the list's arrival and each turned switch, so loadingProducts and
    // allProductsActive are read again together.
    connect(&m_products, &ProductSwitches::changed, this, &SetupWizardController::productsChanged);
}

void SetupWizardController::setSetupStatus(const QVariantMap &status)
{
    m_status = status;
    // Colours and margin are taken from every status that is set, unlike the brand fields below.
    m_primary = SetupStatus::settingText(status, QStringLiteral("primary_color"), QStringLiteral("#111827"));
    m_secondary = SetupStatus::settingText(status, QStringLiteral("secondary_color"), QStringLiteral("#1e293b"));
    m_margin = SetupStatus::initialMargin(status);
    // The fields are filled from the status once; after that they hold what was typed.
    if (!m_brandFilled) {
        m_brandFilled = true;
        m_storeName = initialName();
        m_subdomain = initialSubdomain();
        emit brandChanged();
    }
    emit setupStatusChanged();
    emit colorsChanged();
    emit marginChanged();
    // The step comes last, so a view that reacts to it finds the brand, colours and margin already
    // in place.
    setStep(SetupStatus::startStep(status));
}

QString SetupWizardController::initialName() const
{
    return SetupStatus::settingText(m_status, QStringLiteral("portal_name"));
}

QString SetupWizardController::initialSubdomain() const
{
    return SetupStatus::settingText(m_status, QStringLiteral("storefront_subdomain"));
}

void SetupWizardController::setStoreName(const QString &name)
{
    if (name == m_storeName)
        return;
    m_storeName = name;
    emit brandChanged();
}

void SetupWizardController::setSubdomain(const QString &subdomain)
{
    if (subdomain == m_subdomain)
        return;
    m_subdomain = subdomain;
    emit brandChanged();
}

QVariantList SetupWizardController::presets()
{
    return StorePresets::colourPresetVariants();
}

void SetupWizardController::setMargin(double margin)
{
    // The comparison is relative, so a tiny rounding difference signals nothing; when one of the
    // two values is 0, any difference counts as a change.
    if (qFuzzyCompare(margin, m_margin))
        return;
    m_margin = margin;
    emit marginChanged();
}

QString SetupWizardController::marginText() const
{
    // Rounds to the nearest whole number with halves away from zero, as runSaveMargin() does for
    // the value it sends: 20.5 shows as 21% and is sent as 21.
    return QString::number(std::lround(m_margin)) + QLatin1Char('%');
}

QString SetupWizardController::costText()
{
    return DateFormat::money(kExampleCost);
}

QString SetupWizardController::clientPriceText() const
{
    // The margin is added on top of the cost and is not a share of the price: 20 gives 10 * (1 +
    // 0.2) = 12.
    return DateFormat::money(kExampleCost * (1 + m_margin / 100));
}

void SetupWizardController::start()
{
    // A failed fetch shows an empty Products step, without a message.
    m_products.load();
}

void SetupWizardController::setStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit currentStepChanged();
}

void SetupWizardController::saveBrand(const QString &name, const QString &subdomain)
{
    const QString trimmedName = name.trimmed();
    const QString cleanSubdomain = subdomain.trimmed().toLower();
    // Tested after trimming, so a field with only spaces counts as empty.
    if (trimmedName.isEmpty() || cleanSubdomain.isEmpty()) {
        if (m_app)
            m_app->messages()->showError(QStringLiteral("Please fill in both fields"));
        return;
    }
    if (!m_app || saving())
        return;
    static_cast<void>(runSaveBrand(trimmedName, cleanSubdomain));
}

// sendBrand() wraps both requests in one task, so the busy state spans the two and a failure of
// either leaves the wizard on Brand.
QCoro::Task<> SetupWizardController::runSaveBrand(QString name, QString subdomain)
{
    // Each request is a named task: see CardAction::run.
    QCoro::Task<> request = sendBrand(name, subdomain);
    const bool saved = co_await m_save.run(std::move(request));
    if (saved)
        setStep(Design);
}

QCoro::Task<> SetupWizardController::sendBrand(QString name, QString subdomain)
{
    const QPointer self(this);
    const ApiService api(m_app->environment());
    // After "Back", "Continue" sends only what changed: sending an accepted
    // name again would be a rename of its own.
    if (name != m_sentName) {
        co_await api.updateStoreName(name);
        if (!self)
            co_return;
        // Noted right after its own request and not after both: if the subdomain then fails, the
        // next try skips the name. An unset optional differs from every string, so the first pass
        // sends both values.
        m_sentName = name;
    }
    if (subdomain != m_sentSubdomain) {
        co_await api.updateSubdomain(subdomain);
        if (self)
            m_sentSubdomain = subdomain;
    }
}

void SetupWizardController::selectPreset(int index)
{
    const QList<ColourPreset> &table = StorePresets::colourPresets();
    if (index < 0 || index >= table.size())
        return;
    // Only the local pair changes here; nothing is sent until saveColors().
    m_primary = table.at(index).primary;
    m_secondary = table.at(index).secondary;
    emit colorsChanged();
}

void SetupWizardController::saveColors()
{
    if (m_app && !saving())
        static_cast<void>(runSaveColors());
}

QCoro::Task<> SetupWizardController::runSaveColors()
{
    const ApiService api(m_app->environment());
    QCoro::Task<> request = api.updateColors(m_primary, m_secondary);
    const bool saved = co_await m_save.run(std::move(request));
    if (saved)
        setStep(Products);
}

void SetupWizardController::toggleProduct(int index, bool active)
{
    m_products.toggle(index, active);
}

void SetupWizardController::toggleAllProducts(bool active)
{
    m_products.toggleAll(active);
}

void SetupWizardController::nextFromProducts()
{
    // The switches were sent as they were turned, so there is nothing to save or wait for here.
    setStep(Pricing);
}

void SetupWizardController::saveMargin()
{
    if (m_app && !saving())
        static_cast<void>(runSaveMargin());
}

QCoro::Task<> SetupWizardController::runSaveMargin()
{
    const ApiService api(m_app->environment());
    QCoro::Task<StoreSettings> request = api.updateProfitMargin(std::lround(m_margin));
    const bool saved = (co_await m_save.run(std::move(request))).has_value();
    if (saved)
        setStep(Launch);
}

void SetupWizardController::back()
{
    // Brand is the lowest step, so the number cannot drop below 0. Going back is held off during a
    // save, because its success would jump to the step after the one being saved.
    if (m_step > Brand && !saving())
        setStep(m_step - 1);
}

void SetupWizardController::finishSetup(bool fundWallet)
{
    if (m_app && !m_finishing)
        static_cast<void>(runFinish(fundWallet));
}

QCoro::Task<> SetupWizardController::runFinish(bool fundWallet)
{
    const QPointer self(this);
    // Set before the request is awaited, so a second tap during the wait is ignored, and not
    // cleared afterwards.
    m_finishing = true;
    const ApiService api(m_app->environment());
    QCoro::Task<> request = api.completeOnboarding();
    // A failure closes the wizard as if it had succeeded.
    static_cast<void>(co_await m_finish.run(std::move(request)));
    if (self)
        emit finished(fundWallet ? QStringLiteral("wallet") : QString());
}

void SetupWizardController::skip()
{
    emit finished(QString());
}
