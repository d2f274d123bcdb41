/*
 * Turns a tapped index into a colour pair from the StorePresets table, the same source that feeds
 * the list on show, and passes the pair to send(), whose CardAction drives the saving property.
 */
#include "design_settings_card_controller.h"

#include "api_service.h"
#include "app_context.h"
#include "store_presets.h"

DesignSettingsCardController::DesignSettingsCardController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    connect(&m_save, &CardAction::busyChanged, this, &DesignSettingsCardController::savingChanged);
}

QVariantList DesignSettingsCardController::presets()
{
    return StorePresets::colourPresetVariants();
}

void DesignSettingsCardController::tapPreset(int index)
{
    const QList<ColourPreset> &table = StorePresets::colourPresets();
    // An index outside the table or a missing app context ends the tap before anything changes;
    // send() dereferences m_app without a check of its own.
    if (index < 0 || index >= table.size() || !m_app)
        return;
    m_selectedPrimary = table.at(index).primary;
    emit selectedChanged();
    static_cast<void>(send(table.at(index).primary, table.at(index).secondary));
}

QCoro::Task<> DesignSettingsCardController::send(QString primary, QString secondary)
{
    const ApiService api(m_app->environment());
    QCoro::Task<> request = api.updateColors(primary, secondary);
    co_await m_save.run(std::move(request));
}
