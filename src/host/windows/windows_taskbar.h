#pragma once

// The unread count on Windows: a small red disc with the number as the
// overlay icon of the program's taskbar button (ITaskbarList3).

#include "taskbar_badge.h"

#include <QPointer>
#include <QWindow>

struct ITaskbarList3;

namespace WindowsHost {

class TaskbarOverlay final : public ::TaskbarBadge
{
public:
    // The window whose taskbar button carries the count; COM must be set up
    // on this thread (the host's ComApartment).
    explicit TaskbarOverlay(QWindow *window);
    ~TaskbarOverlay() override;
    TaskbarOverlay(const TaskbarOverlay &) = delete;
    TaskbarOverlay &operator=(const TaskbarOverlay &) = delete;

    void showCount(qint64 count) override;

private:
    [[nodiscard]] bool connectTaskbar();

    QPointer<QWindow> m_window;
    ITaskbarList3 *m_taskbar = nullptr;
};

} // namespace WindowsHost
