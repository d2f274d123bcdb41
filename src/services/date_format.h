#pragma once

// The date and money texts the screens show: CLDR patterns in "en_US",
// formatted in the local time zone, and "$" amounts with two decimals.

#include <QDateTime>
#include <QString>

namespace DateFormat {

// "MMM d, yyyy", as Mar 3, 2025.
[[nodiscard]] QString date(const QDateTime &when);
// "MMM d, h:mm a", as Mar 3, 2:05 PM.
[[nodiscard]] QString dayAndTime(const QDateTime &when);
// "EEEE, MMMM d, yyyy", as Monday, March 3, 2025.
[[nodiscard]] QString longDate(const QDateTime &when);
// "MMM d", as Mar 3.
[[nodiscard]] QString monthDay(const QDateTime &when);
// "MMM d, yyyy · h:mm a", as Mar 3, 2025 · 2:05 PM.
[[nodiscard]] QString dateAndTime(const QDateTime &when);

// Loads the locale's date data (ICU's calendar, symbols and time zone, some
// milliseconds the first time in a process) on a worker, so that the first
// date a screen shows does not wait for it. Only the first call does anything.
void loadAhead();

// The amount with exactly two decimals, a point and no grouping; a value that
// rounds to zero never shows a minus sign.
[[nodiscard]] QString twoDecimals(double amount);
// "$" followed by twoDecimals(amount).
[[nodiscard]] QString money(double amount);

} // namespace DateFormat
