#include "setup_wizard_controller.h"

#include "api_service.h"
#include "app_context.h"
#include "date_format.h"
#include "setup_status.h"
#include "store_presets.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kExampleCost = 10.0;
}

SetupWizardController::SetupWizardController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    connect(&m_save, &CardAction::busyChanged, this, &SetupWizardController::savingChanged);
    connect(this, &SetupWizardController::productsChanged, this,
            [this] { StorePresets::showProducts(m_productRows, m_products, StorePresets::ActiveReading::StrictTrue); });
}

void SetupWizardController::setSetupStatus(const QVariantMap &status)
{
    m_status = status;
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

bool SetupWizardController::allProductsActive() const
{
    return std::all_of(m_products.cbegin(), m_products.cend(), [](const Json &entry) {
        return StorePresets::readProduct(entry, StorePresets::ActiveReading::StrictTrue).active;
    });
}

QVariantList SetupWizardController::presets()
{
    return StorePresets::colourPresetVariants();
}

void SetupWizardController::setMargin(double margin)
{
    if (qFuzzyCompare(margin, m_margin))
        return;
    m_margin = margin;
    emit marginChanged();
}

QString SetupWizardController::marginText() const
{
    return QString::number(std::lround(m_margin)) + QLatin1Char('%');
}

QString SetupWizardController::costText()
{
    return DateFormat::money(kExampleCost);
}

QString SetupWizardController::clientPriceText() const
{
    return DateFormat::money(kExampleCost * (1 + m_margin / 100));
}

void SetupWizardController::start()
{
    if (m_started || !m_app)
        return;
    m_started = true;
    static_cast<void>(loadProducts());
}

QCoro::Task<> SetupWizardController::loadProducts()
{
    const QPointer self(this);
    const ApiService api(m_app->environment());
    QList<Json> products;
    try {
        products = co_await api.getProducts();
    } catch (...) {
        // An empty Products step, without a message.
    }
    if (!self)
        co_return;
    m_products = products;
    m_loadingProducts = false;
    emit productsChanged();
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
    if (trimmedName.isEmpty() || cleanSubdomain.isEmpty()) {
        if (m_app)
            m_app->messages()->showError(QStringLiteral("Please fill in both fields"));
        return;
    }
    if (!m_app || saving())
        return;
    static_cast<void>(runSaveBrand(trimmedName, cleanSubdomain));
}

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
    if (index < 0 || index >= m_products.size() || !m_app)
        return;
    Json &entry = m_products[index];
    if (!entry.is_object())
        return;
    entry["is_active"] = active;
    emit productsChanged();
    static_cast<void>(sendToggle(StorePresets::readProduct(entry, StorePresets::ActiveReading::StrictTrue).key,
                                 active));
}

void SetupWizardController::toggleAllProducts(bool active)
{
    if (!m_app)
        return;
    QStringList keys;
    for (Json &entry : m_products) {
        if (!entry.is_object())
            continue;
        entry["is_active"] = active;
        keys.append(StorePresets::readProduct(entry, StorePresets::ActiveReading::StrictTrue).key);
    }
    emit productsChanged();
    // All at once, none waiting for another.
    for (const QString &key : std::as_const(keys))
        static_cast<void>(sendToggle(key, active));
}

QCoro::Task<> SetupWizardController::sendToggle(QString key, bool active)
{
    const ApiService api(m_app->environment());
    try {
        co_await api.toggleProduct(key, active);
    } catch (...) {
        // The switch stays as the reseller set it.
    }
}

void SetupWizardController::nextFromProducts()
{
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
    m_finishing = true;
    const ApiService api(m_app->environment());
    try {
        co_await api.completeOnboarding();
    } catch (...) {
        // The wizard closes as if it had succeeded.
    }
    if (!self)
        co_return;
    emit finished(fundWallet ? QStringLiteral("wallet") : QString());
}

void SetupWizardController::skip()
{
    emit finished(QString());
}
