#pragma once

// One client's detail screen: the one load of the client and their services
// per opening, "Retry", and the services as list rows. The store is shared
// by every opening: the screen shows it only once its own load has been
// asked for and only while it holds this client.

#include "detail_opening.h"
#include "record_list_model.h"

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
    // This client's services, empty while the store holds another client.
    Q_PROPERTY(RecordListModel *services READ services CONSTANT)

public:
    explicit ClientDetailController(QObject *parent = nullptr);

    [[nodiscard]] bool started() const { return m_opening.started(); }
    [[nodiscard]] RecordListModel *services() { return &m_services; }

    Q_INVOKABLE void start() { m_opening.start(); }
    Q_INVOKABLE void retry() { m_opening.load(); }

signals:
    void clientIdChanged();
    void startedChanged();

private:
    void showServices();

    QPointer<AppContext> m_app;
    qint64 m_clientId = 0;
    DetailOpening m_opening;
    RecordListModel m_services;
};
