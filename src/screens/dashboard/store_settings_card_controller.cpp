/*
 * Backs the store settings card. The slider value lives here while the user drags, and only a
 * release sends it to the store; syncSlider brings stored margins back when no hand or save is in
 * the way. Currency and the two switches go straight to the store, and the calls do nothing once
 * the app context is gone.
 */
#include "store_settings_card_controller.h"

#include "app_context.h"
#include "clipboard_copy.h"
#include "store_links.h"
#include "store_presets.h"
#include "store_settings_notifier.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMinMargin = 20;
constexpr double kMaxMargin = 200;
} // namespace

StoreSettingsCardController::StoreSettingsCardController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    connect(&m_panel, &CardAction::busyChanged, this, &StoreSettingsCardController::openingPanelChanged);
    connect(&m_products, &ProductSwitches::changed, this, &StoreSettingsCardController::productsChanged);
}

void StoreSettingsCardController::setSliderValue(double value)
{
    // An unchanged value emits nothing, which keeps a two-way binding with the slider from
    // echoing.
    if (qFuzzyCompare(value, m_sliderValue))
        return;
    m_sliderValue = value;
    emit sliderValueChanged();
}

QString StoreSettingsCardController::sliderText() const
{
    // Rounded the same way as in releaseSlider, so the text shows the number that will be sent:
    // 42.5 reads "43%" and sends 43.
    return QString::number(std::lround(m_sliderValue)) + QLatin1Char('%');
}

QVariantList StoreSettingsCardController::currencies()
{
    QVariantList list;
    for (const Currency &currency : StorePresets::currencies())
        list.append(QVariantMap{{QStringLiteral("code"), currency.code}, {QStringLiteral("symbol"), currency.symbol}});
    return list;
}

void StoreSettingsCardController::start()
{
    // A failed fetch shows "No products available".
    m_products.load();
}

void StoreSettingsCardController::syncSlider(double storedMargin)
{
    if (storedMargin < kMinMargin || m_holdingSlider || m_marginsInFlight > 0)
        return;
    // A stored 250 aims at 200. With the slider at 50, a stored 51 leaves it alone and 52 moves
    // it, so the rounding of a sent value does not make the slider jump.
    const double target = std::min(storedMargin, kMaxMargin);
    if (std::abs(m_sliderValue - target) > 1)
        setSliderValue(target);
}

void StoreSettingsCardController::holdSlider()
{
    m_holdingSlider = true;
}

void StoreSettingsCardController::releaseSlider()
{
    m_holdingSlider = false;
    // sendMargin runs at once up to its first wait, so the save is already counted when this
    // returns and syncSlider stays blocked without a gap.
    if (m_app)
        static_cast<void>(sendMargin(std::lround(m_sliderValue)));
}

QCoro::Task<> StoreSettingsCardController::sendMargin(qint64 margin)
{
    // The card can be destroyed during the wait, so the member is touched afterwards only if this
    // pointer still holds.
    const QPointer self(this);
    // A count, not a flag: with two releases in quick succession, the first answer must not
    // unblock syncSlider while the second save is still running.
    ++m_marginsInFlight;
    // The store keeps the sent value whatever the answer, and never throws.
    co_await m_app->stores()->storeSettings()->updateProfitMargin(margin);
    if (self)
        --m_marginsInFlight;
}

void StoreSettingsCardController::toggleProduct(int index, bool active)
{
    m_products.toggle(index, active);
}

void StoreSettingsCardController::pickCurrency(int index)
{
    const QList<Currency> &table = StorePresets::currencies();
    if (index < 0 || index >= table.size() || !m_app)
        return;
    static_cast<void>(m_app->stores()->storeSettings()->updateCurrency(table.at(index).code, table.at(index).symbol));
}

void StoreSettingsCardController::toggleStorefront(bool enabled)
{
    if (m_app)
        static_cast<void>(m_app->stores()->storeSettings()->toggleStorefront(enabled));
}

void StoreSettingsCardController::toggleSupportChat(bool enabled)
{
    if (m_app)
        static_cast<void>(m_app->stores()->storeSettings()->toggleSupportChat(enabled));
}

bool StoreSettingsCardController::storefrontSwitchEnabled(bool stripeConnected, bool storefrontActive)
{
    return stripeConnected || storefrontActive;
}

void StoreSettingsCardController::openAutoLogin()
{
    if (!m_panel.busy())
        static_cast<void>(m_panel.openPortalPage(QStringLiteral("branding")));
}

QString StoreSettingsCardController::fullStoreUrl() const
{
    if (!m_app)
        return {};
    // The settings can be absent, and the address is then empty; opening and copying pass that
    // empty text on.
    const auto &settings = m_app->stores()->storeSettings()->state().settings;
    return settings ? settings->fullStoreUrl() : QString();
}

void StoreSettingsCardController::openStoreUrl()
{
    StoreLinks::open(m_app, fullStoreUrl());
}

void StoreSettingsCardController::copyStoreUrl()
{
    ClipboardCopy::copy(m_app, fullStoreUrl(), QStringLiteral("Store URL copied to clipboard"));
}
