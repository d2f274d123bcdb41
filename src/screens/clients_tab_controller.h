#pragma once

// The Clients tab: the list as a model that makes only the rows in view, the
// search behind every change of the box, the refresh and "Retry", and the
// add button, which hands over to the portal's own page in the browser. The
// tab owns it, so an answer that arrives after the tab was left shows nothing.

#include "record_list_model.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class ClientsTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordListModel *clients READ clients CONSTANT)

public:
    explicit ClientsTabController(QObject *parent = nullptr);

    [[nodiscard]] RecordListModel *clients() { return &m_clients; }

    // The box's full text, as typed: no delay, no minimum, no trimming.
    Q_INVOKABLE void search(const QString &text);
    // A pull or F5: the store's last search again.
    Q_INVOKABLE void refresh();
    // "Retry": a plain load without search text.
    Q_INVOKABLE void load();
    Q_INVOKABLE void addClient();

private:
    void followStore();
    QCoro::Task<> openAddClientPage();

    QPointer<AppContext> m_app;
    RecordListModel m_clients;
    QMetaObject::Connection m_storeConnection;
};
