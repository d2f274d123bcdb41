#pragma once

// The Clients tab: the list as a model that makes only the rows in view, in
// the application's client order, the search behind every change of the box,
// the refresh and "Retry", the CSV export of the rows shown, and the add
// button, which hands over to the portal's own page in the browser. The tab
// owns it, so an answer that arrives after the tab was left shows nothing.

#include "card_action.h"
#include "client.h"
#include "client_sort_order.h"
#include "record_list_model.h"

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
    // "Export CSV…" has rows to write.
    Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged)
    // A long list is being put in order on a worker; the rows shown are the
    // previous ones until it is done.
    Q_PROPERTY(bool sorting READ sorting NOTIFY sortingChanged)

public:
    explicit ClientsTabController(QObject *parent = nullptr);

    [[nodiscard]] RecordListModel *clients() { return &m_clients; }
    [[nodiscard]] bool canExport() const { return !m_shown.isEmpty(); }
    [[nodiscard]] bool sorting() const { return m_sorting; }

    // The box's full text, as typed: no delay, no minimum, no trimming.
    Q_INVOKABLE void search(const QString &text);
    // A pull or F5: the store's last search again.
    Q_INVOKABLE void refresh();
    // "Retry": a plain load without search text.
    Q_INVOKABLE void load();
    Q_INVOKABLE void addClient();
    // The rows shown, in their order, to a CSV file the user picks.
    Q_INVOKABLE void exportCsv();

signals:
    void canExportChanged();
    void sortingChanged();

private:
    // The store's list in the chosen order; a long list is sorted on a worker.
    void showStoreList();
    QCoro::Task<> sortOffThread(QList<Client> clients, ClientSortOrder::Key key, bool descending,
                                quint64 generation);
    void show(const QList<Client> &clients);
    void setSorting(bool sorting);

    QPointer<AppContext> m_app;
    CardAction m_addClient{this};
    RecordListModel m_clients;
    QList<Client> m_shown;
    // Raised by every new list or order: a sort that finishes after a newer
    // one started is dropped.
    quint64 m_generation = 0;
    bool m_sorting = false;
};
