/*
 * Follows the current notifications store and passes its unread count to the taskbar badge. When
 * AppStores announces a change, followStore drops the old connection and connects to the store
 * that is current now.
 */
#include "unread_badge.h"

#include "app_stores.h"
#include "notifications_notifier.h"

UnreadBadge::UnreadBadge(AppStores &stores, std::shared_ptr<TaskbarBadge> badge, QObject *parent)
    : QObject(parent)
    , m_stores(&stores)
    , m_badge(std::move(badge))
{
    connect(&stores, &AppStores::notificationsChanged, this, &UnreadBadge::followStore);
    followStore();
}

UnreadBadge::~UnreadBadge()
{
    show(0);
}

void UnreadBadge::followStore()
{
    disconnect(m_storeConnection);
    if (!m_stores)
        return;
    NotificationsNotifier *store = m_stores->notifications();
    auto update = [this, store = QPointer(store)] {
        if (store)
            show(store->state().unreadCount());
    };
    m_storeConnection = connect(store, &Notifier::stateChanged, this, update);
    // The signal reports only later changes, so the present count is shown directly.
    update();
}

void UnreadBadge::show(qint64 count)
{
    if (count == m_shown || !m_badge)
        return;
    m_shown = count;
    m_badge->showCount(count);
}
