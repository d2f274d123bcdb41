/*
 * Copies the store's notifications into list rows and passes dismissals on to the store. Rows are
 * never removed here: they change when the store reports its new list.
 */
#include "notifications_sheet_controller.h"

#include "app_context.h"
#include "notifications_notifier.h"

#include <algorithm>

NotificationsSheetController::NotificationsSheetController(QObject *parent)
    : QObject(parent)
    , m_app(AppContext::current())
{
    if (m_app) {
        m_app->stores()->watch(this, &AppStores::notifications, &AppStores::notificationsChanged, [this] {
            m_notifications.setRecords(m_app->stores()->notifications()->state().notifications);
        });
    }
}

void NotificationsSheetController::dismiss(qint64 notificationId)
{
    static_cast<void>(runDismiss(notificationId));
}

void NotificationsSheetController::clearAll()
{
    if (m_app)
        static_cast<void>(m_app->stores()->notifications()->dismissAll());
}

QCoro::Task<> NotificationsSheetController::runDismiss(qint64 notificationId)
{
    // The sheet or the store may be destroyed while the coroutine is suspended, so both are held
    // by guarded pointers and checked before use afterwards.
    const QPointer self(this);
    if (!m_app)
        co_return;
    const QPointer<NotificationsNotifier> store = m_app->stores()->notifications();
    co_await store->dismiss(notificationId);
    if (!self || !store)
        co_return;
    // Failure is read from the store: a notification still listed after the dismissal was not
    // removed.
    const auto &left = store->state().notifications;
    if (std::any_of(left.cbegin(), left.cend(), [&](const auto &n) { return n.id() == notificationId; }))
        emit self->dismissFailed(notificationId);
}
