#pragma once

// The figure and date texts as QML reads them: the same helpers the C++
// side uses, so a screen and its controller never format differently.

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The prefix immediately followed by the value with exactly two decimals.
[[nodiscard]] QString countText(double value, const QString &prefix);

// The avatar letter of a name: its first character upper-cased, "?" for an
// empty name. A character outside the basic plane is kept whole.
[[nodiscard]] QString initialOf(const QString &name);

class DisplayFormat : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Format)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] QString count(double value, const QString &prefix) const
    {
        return countText(value, prefix);
    }
    Q_INVOKABLE [[nodiscard]] QString initial(const QString &name) const { return initialOf(name); }
    Q_INVOKABLE [[nodiscard]] QString money(double amount) const;
    Q_INVOKABLE [[nodiscard]] QString date(const QDateTime &when) const;
    Q_INVOKABLE [[nodiscard]] QString dayAndTime(const QDateTime &when) const;
    Q_INVOKABLE [[nodiscard]] QString longDate(const QDateTime &when) const;
    Q_INVOKABLE [[nodiscard]] QString monthDay(const QDateTime &when) const;
    Q_INVOKABLE [[nodiscard]] QString dateAndTime(const QDateTime &when) const;
};
