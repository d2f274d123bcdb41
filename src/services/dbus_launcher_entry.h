#pragma once

// The count on the program's taskbar entry through the launcher-entry signal
// that KDE Plasma's task manager and the common docks listen to. It is a
// broadcast: without a listener, or without a session bus, nothing happens.

#include "lazy_bus.h"
#include "taskbar_badge.h"

#include <QDBusConnection>
#include <QString>

class DBusLauncherEntry final : public TaskbarBadge
{
public:
    static constexpr auto kInterface = "com.canonical.Unity.LauncherEntry";
    static constexpr auto kObjectPath = "/halvane/LauncherEntry";

    // desktopFileName names the program's .desktop entry ("halvane"), which
    // is how a task manager matches the signal to the window's entry. Without
    // a bus, the session bus, reached at the first count: the program's start
    // does not wait for it.
    explicit DBusLauncherEntry(const QString &desktopFileName);
    DBusLauncherEntry(const QString &desktopFileName, QDBusConnection bus);

    void showCount(qint64 count) override;

    [[nodiscard]] QString applicationUri() const { return m_applicationUri; }

private:
    LazyBus m_bus;
    QString m_applicationUri;
};
