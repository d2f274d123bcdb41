#include "display_format.h"

#include "date_format.h"

QString countText(double value, const QString &prefix)
{
    return prefix + DateFormat::twoDecimals(value);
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
