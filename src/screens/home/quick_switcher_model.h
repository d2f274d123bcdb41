#pragma once

// The quick switcher's results as a view's model: what the clients and
// tickets stores hold that matches the query, searched in memory on every
// change of the query (no request), at most kLimit rows.

#include "switcher_index.h"

#include <QAbstractListModel>
#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppContext;

class QuickSwitcherModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr qsizetype kLimit = 50;

    enum Role {
        KindRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        AccessibleNameRole,
    };
    enum Kind { ClientResult, TicketResult };
    Q_ENUM(Kind)

    explicit QuickSwitcherModel(QObject *parent = nullptr);

    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] int count() const { return static_cast<int>(m_results.size()); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // What opening the row needs: kind, id, name (a client's name or a
    // ticket's subject) and, for a ticket, status. Empty outside the list.
    Q_INVOKABLE [[nodiscard]] QVariantMap at(int row) const;

signals:
    void queryChanged();
    void countChanged();

private:
    void followStores();
    void storesChanged();
    void search();

    QPointer<AppContext> m_app;
    QString m_query;
    SwitcherIndex m_index;
    // The index is rebuilt at the next search after the stores changed.
    bool m_indexStale = true;
    QList<SwitcherIndex::Entry> m_results;
    QMetaObject::Connection m_clientsConnection;
    QMetaObject::Connection m_ticketsConnection;
};
