/*
 * Gives QML its number, date and initial texts by forwarding to the shared helpers, adding no
 * formatting rules of its own beyond the prefix and the initial.
 */
#include "display_format.h"

#include "date_format.h"

QString countText(double value, const QString &prefix)
{
    return prefix + DateFormat::twoDecimals(value);
}

QString initialOf(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A surrogate pair takes two QChars; cutting it after one would leave half a character.
    // Upper-casing can lengthen the result: "ß" gives "SS".
    const qsizetype length = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    return name.first(length).toUpper();
}

QString DisplayFormat::money(double amount) const
{
    return DateFormat::money(amount);
}

QString DisplayFormat::date(const QDateTime &when) const
{
    return DateFormat::date(when);
}

QString DisplayFormat::dayAndTime(const QDateTime &when) const
{
    return DateFormat::dayAndTime(when);
}

QString DisplayFormat::longDate(const QDateTime &when) const
{
    return DateFormat::longDate(when);
}

QString DisplayFormat::monthDay(const QDateTime &when) const
{
    return DateFormat::monthDay(when);
}

QString DisplayFormat::dateAndTime(const QDateTime &when) const
{
    return DateFormat::dateAndTime(when);
}
