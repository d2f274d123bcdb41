#pragma once

// The entry of the application library: the host calls prepare() before it
// creates the QGuiApplication, then makes the application, which opens the
// root scope and sends the vault its first read, then start() with its window.

#include "app_settings.h"

#include <memory>

class TaskbarBadge;
class ToastPresenter;

class AppContext;
class QQuickView;
class QWindow;

class HalvaneApplication
{
public:
    // The toolkit settings that must precede the QGuiApplication.
    static void prepare();

    // Opens the root scope over the real vault, which starts reading the
    // stored session at once. After the QGuiApplication.
    explicit HalvaneApplication(AppConfig config);
    ~HalvaneApplication();
    HalvaneApplication(const HalvaneApplication &) = delete;
    HalvaneApplication &operator=(const HalvaneApplication &) = delete;

    // Sets up desktop toasts and shows the root component, starting at the
    // splash, in the host's window.
    // Without a presenter of the host's, toasts go to the desktop's
    // notification server; without a badge of the host's, the unread count
    // goes out as the launcher-entry signal. False when the UI cannot be loaded.
    bool start(QQuickView &window, std::shared_ptr<ToastPresenter> toasts = nullptr,
               std::shared_ptr<TaskbarBadge> badge = nullptr);

    // Shows the root component in window over the context that already
    // exists (the program's, or a test's).
    static bool loadRoot(QQuickView &window);

    // A clicked toast brings the window forward: out of the taskbar when
    // minimised, and still maximised when it was.
    static void bringForward(QWindow &window);

private:
    static void loadImageFormatsAhead();
    void startToasts(QQuickView &window, std::shared_ptr<ToastPresenter> presenter);

    AppConfig m_config;
    std::unique_ptr<AppContext> m_context;
};
