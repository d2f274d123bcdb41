#pragma once

// What the notifications sheet does with the store: its notifications as
// list rows, and dismissing one or all of them. A dismissal the portal
// refuses changes nothing in the store; the sheet hears of it so a swiped
// tile can come back.

#include "record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class NotificationsSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordListModel *notifications READ notifications CONSTANT)

public:
    explicit NotificationsSheetController(QObject *parent = nullptr);

    [[nodiscard]] RecordListModel *notifications() { return &m_notifications; }

    Q_INVOKABLE void dismiss(qint64 notificationId);
    Q_INVOKABLE void clearAll();

signals:
    void dismissFailed(qint64 notificationId);

private:
    QCoro::Task<> runDismiss(qint64 notificationId);

    QPointer<AppContext> m_app;
    RecordListModel m_notifications;
};
