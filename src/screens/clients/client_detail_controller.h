#pragma once

// One client's detail screen: the one load of the client and their services
// per opening, queued right after the screen is set up, and "Retry".

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppContext;

class ClientDetailController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 clientId MEMBER m_clientId NOTIFY clientIdChanged)
    // True once this screen's load has been asked for: before that the
    // shared store may still hold the client opened last.
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)

public:
    explicit ClientDetailController(QObject *parent = nullptr);

    [[nodiscard]] bool started() const { return m_loadIssued; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();

signals:
    void clientIdChanged();
    void startedChanged();

private:
    void load();

    QPointer<AppContext> m_app;
    qint64 m_clientId = 0;
    bool m_started = false;
    bool m_loadIssued = false;
};
