/*
 * Trims the typed text and runs one store rename at a time through m_save, whose busy state QML
 * sees as saving.
 */
#include "store_name_dialog_controller.h"

#include "app_context.h"
#include "store_settings_notifier.h"

StoreNameDialogController::StoreNameDialogController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    connect(&m_save, &CardAction::busyChanged, this, &StoreNameDialogController::savingChanged);
}

bool StoreNameDialogController::save(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty() || m_save.busy() || !m_app)
        return false;
    // The task is dropped on purpose: the coroutine runs on by itself and reports its end through
    // saved().
    static_cast<void>(runSave(name));
    return true;
}

QCoro::Task<> StoreNameDialogController::runSave(QString name)
{
    QCoro::Task<> request = m_app->stores()->storeSettings()->updateStoreName(name);
    const bool done = co_await m_save.run(std::move(request));
    if (done)
        emit saved();
}
