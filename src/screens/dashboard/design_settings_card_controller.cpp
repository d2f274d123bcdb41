#include "design_settings_card_controller.h"

#include "api_service.h"
#include "app_context.h"
#include "store_presets.h"

DesignSettingsCardController::DesignSettingsCardController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
}

QVariantList DesignSettingsCardController::presets()
{
    return StorePresets::colourPresetVariants();
}

void DesignSettingsCardController::tapPreset(int index)
{
    const QList<ColourPreset> &table = StorePresets::colourPresets();
    if (index < 0 || index >= table.size() || !m_app)
        return;
    m_selectedPrimary = table.at(index).primary;
    emit selectedChanged();
    static_cast<void>(send(table.at(index).primary, table.at(index).secondary));
}

// A counter rather than a flag: the spinner stays until the last of
// overlapping changes has ended.
QCoro::Task<> DesignSettingsCardController::send(QString primary, QString secondary)
{
    const QPointer self(this);
    ++m_pending;
    emit savingChanged();
    const ApiService api(m_app->environment());
    try {
        co_await api.updateColors(primary, secondary);
    } catch (...) {
        if (self && self->m_app)
            self->m_app->messages()->showError(errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    --m_pending;
    emit savingChanged();
}
