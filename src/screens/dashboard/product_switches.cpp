/*
 * Keeps the products as the JSON the portal sent and derives the rows from it. A turned switch
 * passes through setActive(), which edits the JSON, then show(), which rebuilds the rows and
 * signals, then send(), which tells the portal. Under RollBack a failed send repeats the first two
 * steps with the opposite value. Products are addressed by their position in m_products.
 */
#include "product_switches.h"

#include "api_service.h"
#include "app_context.h"

#include <algorithm>

ProductSwitches::ProductSwitches(QObject *owner, StorePresets::ActiveReading reading, Refusal refusal)
    : QObject(owner)
    , m_app(AppContext::current())
    , m_reading(reading)
    , m_refusal(refusal)
    , m_toggles(this, refusal == Refusal::RollBack ? CardAction::Report::Every : CardAction::Report::None)
{
}

bool ProductSwitches::allActive() const
{
    // True for an empty list, so it also holds before the fetch has ended and after it has failed.
    return std::all_of(m_products.cbegin(), m_products.cend(),
        [this](const Json &entry) { return StorePresets::readProduct(entry, m_reading).active; });
}

void ProductSwitches::load()
{
    if (m_started || !m_app)
        return;
    m_started = true;
    static_cast<void>(fetch());
}

QCoro::Task<> ProductSwitches::fetch()
{
    const QPointer self(this);
    const ApiService api(m_app->environment());
    // A named task: see CardAction::run.
    QCoro::Task<QList<Json>> request = api.getProducts();
    const std::optional<QList<Json>> products = co_await m_fetch.run(std::move(request));
    if (!self)
        co_return;
    m_products = products.value_or(QList<Json> {});
    // Set after a failure as well, so loading() ends either way.
    m_loaded = true;
    show();
}

void ProductSwitches::toggle(int index, bool active)
{
    if (!m_app)
        return;
    if (const std::optional<QString> key = setActive(index, active)) {
        show();
        static_cast<void>(send(index, *key, active));
    }
}

void ProductSwitches::toggleAll(bool active)
{
    if (!m_app)
        return;
    // The keys are gathered first, so the rows are rebuilt once for the whole list and the
    // requests start only after that.
    QList<std::pair<int, QString>> sent;
    for (int index = 0; index < m_products.size(); ++index) {
        if (const std::optional<QString> key = setActive(index, active))
            sent.append({ index, *key });
    }
    show();
    for (const auto &[index, key] : std::as_const(sent))
        static_cast<void>(send(index, key, active));
}

QCoro::Task<> ProductSwitches::send(int index, QString key, bool active)
{
    const QPointer self(this);
    const ApiService api(m_app->environment());
    QCoro::Task<> request = api.toggleProduct(key, active);
    const bool saved = co_await m_toggles.run(std::move(request));
    // The order counts: self must be known to be alive before the member m_refusal is read.
    if (saved || !self || m_refusal == Refusal::Keep)
        co_return;
    // The list is fetched once, so the index still names the product.
    if (setActive(index, !active))
        show();
}

std::optional<QString> ProductSwitches::setActive(int index, bool active)
{
    if (index < 0 || index >= m_products.size() || !m_products.at(index).is_object())
        return std::nullopt;
    // A reference into m_products, so the stored JSON itself changes and the next show() picks it
    // up. The is_active field is added if the entry lacks it.
    Json &entry = m_products[index];
    entry["is_active"] = active;
    return StorePresets::readProduct(entry, m_reading).key;
}

void ProductSwitches::show()
{
    QList<QVariantMap> list;
    list.reserve(m_products.size());
    for (const Json &entry : std::as_const(m_products)) {
        const ProductEntry product = StorePresets::readProduct(entry, m_reading);
        list.append(QVariantMap { { QStringLiteral("key"), product.key }, { QStringLiteral("name"), product.name },
            { QStringLiteral("active"), product.active } });
    }
    m_rows.setRecords(list, [](const QVariantMap &row) { return row.value(QStringLiteral("key")).toString(); });
    emit changed();
}
