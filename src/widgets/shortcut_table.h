#pragma once

// Every key the program answers to, in one table. The Shortcut items bind
// their keys from here, and the keys sheet (F1) lists from here, so the two
// cannot drift apart. Keys that the focused item handles itself (Enter on a
// row, Delete on a notification) are listed too, marked as not bound.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

struct ShortcutEntry
{
    // What the Shortcut items ask for; empty for keys the focused item handles.
    QString id;
    // Portable key texts, such as "Ctrl+K".
    QStringList keys;
    QString action;
    // Where the keys work: "everywhere", "home" (every tab), a tab
    // ("dashboard", "clients", "support", "wallet") or a page's object name.
    QStringList scopes;

    [[nodiscard]] bool bound() const { return !id.isEmpty(); }
    [[nodiscard]] bool appliesTo(const QString &screen) const;
};

class ShortcutTable : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Shortcuts)
    QML_SINGLETON

public:
    [[nodiscard]] static const QList<ShortcutEntry> &entries();

    static ShortcutTable *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // The keys of a bound entry, for a Shortcut's `sequences`; none for an unknown id.
    Q_INVOKABLE [[nodiscard]] static QStringList keys(const QString &id);
    // For the sheet: {keys, action} of what works on that screen, then of
    // what works everywhere, each in the table's order.
    Q_INVOKABLE [[nodiscard]] static QVariantList forScreen(const QString &screen);
    Q_INVOKABLE [[nodiscard]] static QVariantList everywhere();

private:
    using QObject::QObject;
};
