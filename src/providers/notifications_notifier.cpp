/*
 * Fetches the notifications and removes dismissed ones once the portal has confirmed. Refreshes
 * and dismissals may overlap, so a refresh opens a record in m_dismissedMeanwhile, confirmed
 * dismissals add themselves to it, and the refresh's answer is filtered by it before it is shown.
 */
#include "notifications_notifier.h"

#include <algorithm>

int NotificationsState::unreadCount() const
{
    return static_cast<int>(
        std::count_if(notifications.cbegin(), notifications.cend(), [](const auto &n) { return !n.isRead(); }));
}

NotificationsNotifier::NotificationsNotifier(PortalEnvironmentPtr environment, QObject *parent)
    : Notifier(parent)
    , m_api(std::move(environment))
{
}

void NotificationsNotifier::setState(NotificationsState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<> NotificationsNotifier::load()
{
    setState({.status = LoadingStatus::Loading});
    co_await refresh();
}

QCoro::Task<> NotificationsNotifier::refresh()
{
    // Replaces the record of an older refresh, whose answer will no longer be used. Dismissals
    // confirmed before now need no entry, as the portal handled them before this request.
    m_dismissedMeanwhile.emplace();
    co_await settle(
        QPointer(this), requests().take(), m_api.getNotifications(),
        [](NotificationsNotifier &self, QList<AppNotification> notifications) {
            // A dismissal confirmed meanwhile stands: the answer must not bring it back.
            const DismissedMeanwhile dismissed =
                std::exchange(self.m_dismissedMeanwhile, std::nullopt).value_or(DismissedMeanwhile{});
            if (dismissed.all)
                notifications.clear();
            // If 7 is dismissed while the request runs and the answer still lists 7 and 8, only 8
            // is shown.
            notifications.removeIf([&dismissed](const auto &n) { return dismissed.ids.contains(n.id()); });
            self.setState({.status = LoadingStatus::Loaded, .notifications = std::move(notifications)});
        },
        [](NotificationsNotifier &self, const QString &error) {
            // The refresh is over, so later dismissals have no answer to correct.
            self.m_dismissedMeanwhile.reset();
            self.setState({.status = LoadingStatus::Error, .error = error});
        });
}

QCoro::Task<> NotificationsNotifier::dismiss(qint64 notificationId)
{
    // Takes no ticket, so a refresh under way stays the newest and its answer still counts.
    co_await settle(
        QPointer(this), m_api.dismissNotification(notificationId),
        [notificationId](NotificationsNotifier &self, bool) {
            if (self.m_dismissedMeanwhile)
                self.m_dismissedMeanwhile->ids.insert(notificationId);
            // Read when the confirmation arrives, not when the dismissal was asked for, so a list
            // refreshed in between is kept.
            QList<AppNotification> remaining = self.m_state.notifications;
            remaining.removeIf([notificationId](const auto &n) { return n.id() == notificationId; });
            self.setState({.status = LoadingStatus::Loaded, .notifications = std::move(remaining)});
        },
        [](NotificationsNotifier &, const QString &) {});
}

QCoro::Task<> NotificationsNotifier::dismissAll()
{
    co_await settle(
        QPointer(this), m_api.dismissAllNotifications(),
        [](NotificationsNotifier &self, bool) {
            if (self.m_dismissedMeanwhile)
                self.m_dismissedMeanwhile->all = true;
            // The list is left out and so becomes empty.
            self.setState({.status = LoadingStatus::Loaded});
        },
        [](NotificationsNotifier &, const QString &) {});
}
