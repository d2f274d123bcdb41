/*
 * Turns transactions into a time-ordered series of balances, scales it to the unit square for
 * drawing and keeps the picked point. m_points is derived from m_series and shares its indexes,
 * but is empty when the series has fewer than two points. setTransactions() is where both are
 * replaced, and it drops the pick with them.
 */
#include "balance_history.h"

#include "date_format.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

QList<BalancePoint> balancePoints(const QList<Transaction> &transactions)
{
    QList<BalancePoint> series;
    // From the end: the portal's newest-first list read oldest first.
    for (auto it = transactions.crbegin(); it != transactions.crend(); ++it) {
        // A NaN would break the comparisons behind the lowest and highest balance, and an infinity
        // the scaling.
        if (it->hasBalanceAfter() && std::isfinite(it->balanceAfter()))
            series.append({it->createdAt(), it->balanceAfter()});
    }
    // Stable, so points with equal times keep the oldest-first order the reversed reading gave
    // them.
    std::stable_sort(series.begin(), series.end(),
                     [](const BalancePoint &a, const BalancePoint &b) { return a.at < b.at; });
    return series;
}

void BalanceHistory::setTransactions(const QList<Transaction> &transactions)
{
    QList<BalancePoint> series = balancePoints(transactions);
    // An unchanged series keeps the picked point and sends no signals.
    if (series == m_series)
        return;
    m_series = std::move(series);
    m_points.clear();
    if (drawable()) {
        const auto [low, high] = std::minmax_element(m_series.cbegin(), m_series.cend(),
            [](const BalancePoint &a, const BalancePoint &b) { return a.balance < b.balance; });
        const double span = high->balance - low->balance;
        const qint64 start = m_series.front().at.toMSecsSinceEpoch();
        const qint64 length = m_series.back().at.toMSecsSinceEpoch() - start;
        // Points at day 0, 1 and 4 with balances 20, 50 and 80 become x 0, 0.25 and 1, and y 0,
        // 0.5 and 1. The division by size - 1 cannot be by zero, as a drawable series has at least
        // two points.
        for (qsizetype i = 0; i < m_series.size(); ++i) {
            const BalancePoint &point = m_series.at(i);
            // Equal times, or all of them at once, spread evenly instead.
            const double x = length > 0 ? double(point.at.toMSecsSinceEpoch() - start) / double(length)
                                        : double(i) / double(m_series.size() - 1);
            // A flat balance runs through the middle.
            const double y = span > 0 ? (point.balance - low->balance) / span : 0.5;
            m_points.append(QVariantMap{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}});
        }
    }
    // The old index could point to another balance or past the end of the new series.
    m_current = -1;
    emit pointsChanged();
    emit currentChanged();
}

void BalanceHistory::setCurrent(int index)
{
    // An index outside the series clears the pick instead of being clamped, which keeps the lookup
    // in currentText() within range.
    const int picked = index >= 0 && index < m_series.size() ? index : -1;
    if (picked == m_current)
        return;
    m_current = picked;
    emit currentChanged();
}

QString BalanceHistory::currentText() const
{
    if (m_current < 0)
        return {};
    const BalancePoint &point = m_series.at(m_current);
    return DateFormat::date(point.at) + QStringLiteral(": ") + DateFormat::money(point.balance);
}

QString BalanceHistory::description() const
{
    if (!drawable())
        return {};
    const BalancePoint &first = m_series.front();
    const BalancePoint &last = m_series.back();
    return QStringLiteral("Main balance from %1 to %2: %3 at first, %4 at last")
        .arg(DateFormat::date(first.at), DateFormat::date(last.at), DateFormat::money(first.balance),
             DateFormat::money(last.balance));
}

int BalanceHistory::nearest(double x) const
{
    int best = -1;
    double distance = 0;
    for (int i = 0; i < m_points.size(); ++i) {
        const double d = std::abs(m_points.at(i).toMap().value(QStringLiteral("x")).toDouble() - x);
        // The strict comparison lets the earlier point win a tie: with x at 0, 0.25 and 1, a
        // position of 0.625 picks index 1. Without points the result stays -1, which setCurrent()
        // takes as no pick.
        if (best < 0 || d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}

void BalanceHistory::step(int by)
{
    if (!drawable())
        return;
    // With nothing picked, a step either way lands on the last point. In a series of three, a step
    // of 1 from index 2 gives 3, is clamped back to 2 and changes nothing.
    const int from = m_current < 0 ? int(m_series.size()) - 1 : m_current + by;
    setCurrent(std::clamp(from, 0, int(m_series.size()) - 1));
}
