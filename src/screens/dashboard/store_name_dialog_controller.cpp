#include "store_name_dialog_controller.h"

#include "app_context.h"
#include "store_settings_notifier.h"

StoreNameDialogController::StoreNameDialogController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
}

bool StoreNameDialogController::save(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty() || m_saving || !m_app)
        return false;
    static_cast<void>(runSave(name));
    return true;
}

QCoro::Task<> StoreNameDialogController::runSave(QString name)
{
    const QPointer self(this);
    m_saving = true;
    emit savingChanged();
    // The store never throws; it records a failure in its own state.
    co_await m_app->stores()->storeSettings()->updateStoreName(name);
    if (!self)
        co_return;
    m_saving = false;
    emit savingChanged();
    emit saved();
}
