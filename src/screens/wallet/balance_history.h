#pragma once

// The main balance over time, as the Wallet tab's chart draws it: one point
// per transaction that carries a running balance, oldest first. The points
// change only when the transactions do; which point is picked (by hover or
// the arrow keys) and how it reads are kept here too.

#include "transaction.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct BalancePoint
{
    QDateTime at;
    double balance = 0;

    friend bool operator==(const BalancePoint &, const BalancePoint &) = default;
};

// Oldest first; transactions without a running balance are left out. The
// portal lists the newest first, so of two with the same time the later in
// the list is the older.
[[nodiscard]] QList<BalancePoint> balancePoints(const QList<Transaction> &transactions);

class BalanceHistory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Wallet tab's controller keeps the balance history.")
    // Each point as {x, y}, both from 0 to 1: x along the time from the first
    // point to the last, y from the lowest balance to the highest.
    Q_PROPERTY(QVariantList points READ points NOTIFY pointsChanged)
    // Fewer than two points draw no chart.
    Q_PROPERTY(bool drawable READ drawable NOTIFY pointsChanged)
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)
    // "Mar 3, 2026: $87.50" for the picked point; empty with none picked.
    Q_PROPERTY(QString currentText READ currentText NOTIFY currentChanged)
    // The range and the first and last balance, in words.
    Q_PROPERTY(QString description READ description NOTIFY pointsChanged)

public:
    using QObject::QObject;

    void setTransactions(const QList<Transaction> &transactions);

    [[nodiscard]] QVariantList points() const { return m_points; }
    [[nodiscard]] bool drawable() const { return m_series.size() >= 2; }
    [[nodiscard]] int current() const { return m_current; }
    void setCurrent(int index);
    [[nodiscard]] QString currentText() const;
    [[nodiscard]] QString description() const;

    // The point nearest to x (0 to 1 along the chart's width).
    Q_INVOKABLE [[nodiscard]] int nearest(double x) const;
    // One point to the left or right of the picked one (the last one when none is).
    Q_INVOKABLE void step(int by);

signals:
    void pointsChanged();
    void currentChanged();

private:
    QList<BalancePoint> m_series;
    QVariantList m_points;
    int m_current = -1;
};
