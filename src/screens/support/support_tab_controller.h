#pragma once

// The Support tab's list of tickets: the full load behind "Retry" and the
// refresh behind a pull or F5, which keeps the rows on screen meanwhile.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppContext;

class SupportTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SupportTabController(QObject *parent = nullptr);

    Q_INVOKABLE void load();
    Q_INVOKABLE void refresh();

private:
    QPointer<AppContext> m_app;
};
