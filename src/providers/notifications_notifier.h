#pragma once

// The portal's notifications, shown in the bell.

#include "api_service.h"
#include "loading_status.h"
#include "notifier.h"
#include "records_to_qml.h"

#include <QSet>

struct NotificationsState
{
    Q_GADGET
    Q_PROPERTY(StateEnums::LoadingStatus status MEMBER status CONSTANT)
    Q_PROPERTY(QVariant error READ errorText CONSTANT)
    Q_PROPERTY(int unreadCount READ unreadCount CONSTANT)

public:
    LoadingStatus status = LoadingStatus::Initial;
    // Not a property: screens show it through a list model, a row at a time.
    QList<AppNotification> notifications;
    std::optional<QString> error;

    [[nodiscard]] int unreadCount() const;
    [[nodiscard]] QVariant errorText() const { return toVariant(error); }
};

class NotificationsNotifier : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(NotificationsState state READ state NOTIFY stateChanged)

public:
    explicit NotificationsNotifier(PortalEnvironmentPtr environment, QObject *parent = nullptr);

    [[nodiscard]] const NotificationsState &state() const { return m_state; }

    QCoro::Task<> load();
    QCoro::Task<> refresh();
    // A failed dismissal changes nothing and reports nothing.
    QCoro::Task<> dismiss(qint64 notificationId);
    QCoro::Task<> dismissAll();

private:
    // What was dismissed while the newest refresh was on its way: the portal
    // may have read its list before the dismissal reached it.
    struct DismissedMeanwhile
    {
        QSet<qint64> ids;
        bool all = false;
    };

    void setState(NotificationsState state);

    ApiService m_api;
    NotificationsState m_state;
    // Set while a refresh is on its way; an older one's answer is not used.
    std::optional<DismissedMeanwhile> m_dismissedMeanwhile;
};
