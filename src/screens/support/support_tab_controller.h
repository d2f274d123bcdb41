#pragma once

// The Support tab's list of tickets: the rows, the full load behind "Retry"
// and the refresh behind a pull or F5, which keeps the rows on screen
// meanwhile.

#include "record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppContext;

class SupportTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordListModel *tickets READ tickets CONSTANT)

public:
    explicit SupportTabController(QObject *parent = nullptr);

    [[nodiscard]] RecordListModel *tickets() { return &m_tickets; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void refresh();

private:
    QPointer<AppContext> m_app;
    RecordListModel m_tickets;
};
