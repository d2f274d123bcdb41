#pragma once

// The quick switcher's results as a view's model: what the clients and
// tickets stores hold that matches the query, searched in memory on every
// change of the query (no request), at most kLimit rows. A change of the
// stores lays the new results over the old ones by client or ticket, so the
// highlighted row stays where the user moved it.

#include "record_list_model.h"
#include "switcher_index.h"

#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppContext;

class QuickSwitcherModel : public RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    // Changed once the rows for the new text are in.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)

public:
    static constexpr qsizetype kLimit = 50;

    enum Role {
        KindRole = FirstOwnRole,
        TitleRole,
        DetailRole,
        AccessibleNameRole,
    };
    enum Kind { ClientResult, TicketResult };
    Q_ENUM(Kind)

    explicit QuickSwitcherModel(QObject *parent = nullptr);

    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // What opening the row needs: kind, id, name (a client's name or a
    // ticket's subject) and, for a ticket, status. Empty outside the list.
    Q_INVOKABLE [[nodiscard]] QVariantMap opening(int row) const;

signals:
    void queryChanged();

private:
    void storesChanged();
    void search();

    QPointer<AppContext> m_app;
    QString m_query;
    SwitcherIndex m_index;
    // The index is rebuilt at the next search after the stores changed.
    bool m_indexStale = true;
};
