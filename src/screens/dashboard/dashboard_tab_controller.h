#pragma once

// The Dashboard tab: the full load behind "Retry", the refresh behind a pull,
// F5 or the refresh action (dashboard, store settings and notifications side
// by side, one indicator until all three end), and the texts and rules of its
// figure row and activity tiles.

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class DashboardTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    explicit DashboardTabController(QObject *parent = nullptr);

    [[nodiscard]] bool refreshing() const { return m_refreshing; }

    Q_INVOKABLE void load();
    // Ignored while a refresh runs: its indicator already shows.
    Q_INVOKABLE void refresh();

    // Relative time of an event: "Nm ago", "Nh ago", then "MMM d".
    [[nodiscard]] static QString formatTime(const QDateTime &event, const QDateTime &now);
    Q_INVOKABLE [[nodiscard]] QString formatTime(const QDateTime &event) const;
    Q_INVOKABLE [[nodiscard]] static QString activityIcon(const QString &type);
    Q_INVOKABLE [[nodiscard]] static QColor activityColor(const QString &type);
    // Four cards and three 8 px gaps fill one line.
    Q_INVOKABLE [[nodiscard]] static double statCardWidth(double availableWidth);
    // "$" and the revenue rounded to whole dollars.
    Q_INVOKABLE [[nodiscard]] static QString revenueText(double revenue);
    Q_INVOKABLE [[nodiscard]] static QString todayText();

signals:
    void refreshingChanged();

private:
    QCoro::Task<> runRefresh();

    QPointer<AppContext> m_app;
    bool m_refreshing = false;
};
