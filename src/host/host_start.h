#pragma once

// The host's start, from main() to the running event loop. The program and
// its start-up benchmark both run it, so what the benchmark measures is what
// ships.

#include "app_settings.h"

#include <QString>

#include <functional>
#include <memory>

class QQuickView;
class TaskbarBadge;
class ToastPresenter;

namespace HostStart {

// The platform's own toasts and taskbar badge; empty ones take the defaults.
struct PlatformParts
{
    std::shared_ptr<ToastPresenter> toasts;
    std::shared_ptr<TaskbarBadge> badge;
};

// What a caller adds at the steps of the start; each may be left empty.
struct Steps
{
    // The application object exists, with its names and icon.
    std::function<void()> applicationMade;
    // The window exists at its size and place, still empty.
    std::function<void(QQuickView &)> windowMade;
    // Made once the window exists, before the application starts in it.
    std::function<PlatformParts(QQuickView &)> platformParts;
    // The splash is in the window, which is not shown yet.
    std::function<void(QQuickView &)> contentMade;
    // Runs once the window is shown, and gives the exit code; by default the
    // event loop until the window closes.
    std::function<int(QQuickView &)> run;
    // The name the window's size, place and maximised state are kept under
    // between runs, in the platform's usual settings place. Empty keeps
    // nothing: the window opens at its first-run size and place every time.
    QString windowMemoryName;
};

// 1 when the UI cannot be loaded; otherwise what run gives.
int run(int argc, char *argv[], const AppConfig &config, const Steps &steps = {});

} // namespace HostStart
