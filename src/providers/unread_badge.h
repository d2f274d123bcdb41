#pragma once

// Keeps the program's taskbar entry showing how many notifications of the
// current notifications store are unread. Sign-out replaces the store with
// an empty one, which takes the number off.

#include "taskbar_badge.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>

class AppStores;

class UnreadBadge : public QObject
{
    Q_OBJECT

public:
    UnreadBadge(AppStores &stores, std::shared_ptr<TaskbarBadge> badge, QObject *parent = nullptr);
    // A count left on the entry would outlive the program on some docks.
    ~UnreadBadge() override;

private:
    void followStore();
    void show(qint64 count);

    QPointer<AppStores> m_stores;
    std::shared_ptr<TaskbarBadge> m_badge;
    QMetaObject::Connection m_storeConnection;
    // What the entry shows now; the desktop is told only of changes.
    qint64 m_shown = 0;
};
