#pragma once

// What the notifications sheet does with the store: dismiss one notification
// or all of them. A dismissal the portal refuses changes nothing in the
// store; the sheet hears of it so a swiped tile can come back.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class NotificationsSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit NotificationsSheetController(QObject *parent = nullptr);

    Q_INVOKABLE void dismiss(qint64 notificationId);
    Q_INVOKABLE void clearAll();

signals:
    void dismissFailed(qint64 notificationId);

private:
    QCoro::Task<> runDismiss(qint64 notificationId);

    QPointer<AppContext> m_app;
};
