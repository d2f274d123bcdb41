#pragma once

// How the Clients tab orders the list the store holds: by the portal's own
// order, name, active services or creation date, either way round. It lives
// with the application, so the choice outlasts the tab for the run of the
// program.

#include "client.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class ClientSortOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application context owns the client order")
    Q_PROPERTY(Key key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(bool descending READ descending WRITE setDescending NOTIFY changed)
    // The choices in Key's order, as the "Sort by" box lists them.
    Q_PROPERTY(QStringList keyLabels READ keyLabels CONSTANT)

public:
    enum Key { PortalOrder, Name, ActiveServices, Created };
    Q_ENUM(Key)

    using QObject::QObject;

    [[nodiscard]] Key key() const { return m_key; }
    [[nodiscard]] bool descending() const { return m_descending; }
    void setKey(Key key);
    void setDescending(bool descending);
    [[nodiscard]] static QStringList keyLabels();

    // The store's list as it is: nothing to sort.
    [[nodiscard]] bool keepsStoreOrder() const { return m_key == PortalOrder && !m_descending; }

    // Stable: clients with equal keys keep the store's order, either way
    // round. Names compare as the locale sorts them, ignoring case and
    // reading digits as numbers ("Client 2" before "Client 10"); clients
    // without a name come last either way round. Safe on any thread.
    [[nodiscard]] static QList<Client> sorted(QList<Client> clients, Key key, bool descending);

signals:
    void changed();

private:
    Key m_key = PortalOrder;
    bool m_descending = false;
};
