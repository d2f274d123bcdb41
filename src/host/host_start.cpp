#include "host_start.h"

#include "app_theme.h"
#include "halvane_application.h"
#include "window_icon.h"
#include "window_memory.h"
#include "window_placement.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QSettings>

namespace {

// The sizes src/host/CMakeLists.txt puts under :/halvane/icons.
const QList<int> kWindowIconSizes {HALVANE_WINDOW_ICON_SIZES};

template<typename Step, typename... Arguments> void take(const Step &step, Arguments &...arguments)
{
    if (step)
        step(arguments...);
}

} // namespace

namespace HostStart {

int run(int argc, char *argv[], const AppConfig &config, const Steps &steps)
{
    HalvaneApplication::prepare();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("halvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("halvane"));
    QGuiApplication::setWindowIcon(WindowIcon::fromSizes(QStringLiteral(":/halvane/icons/%1.png"), kWindowIconSizes));
    take(steps.applicationMade);

    // Declared before the window, so the window and every screen in it are
    // destroyed first, before the stores they read.
    HalvaneApplication application(config);
    QQuickView window;
    window.setTitle(QStringLiteral("halvane"));
    // Until the first frame is drawn the window shows this, never white.
    window.setColor(AppTheme::background());
    // Logical pixels, frame included: Qt applies the monitor's scale factor.
    // The frame is known once the native window exists (on Windows; an X11
    // window manager tells it only after mapping, so there it counts as 0).
    window.create();
    const QRect firstRun = WindowPlacement::kFirstRunFrame;
    window.resize(firstRun.size().shrunkBy(window.frameMargins()));
    window.setFramePosition(firstRun.topLeft());
    std::unique_ptr<WindowMemory> memory;
    if (!steps.windowMemoryName.isEmpty()) {
        memory = std::make_unique<WindowMemory>(window,
            std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                QGuiApplication::applicationName(), steps.windowMemoryName));
        memory->restore();
    }
    take(steps.windowMade, window);

    const PlatformParts parts = steps.platformParts ? steps.platformParts(window) : PlatformParts {};
    if (!application.start(window, parts.toasts, parts.badge))
        return 1;
    take(steps.contentMade, window);
    // The content is complete before the window appears, so its first frame
    // is the splash rather than an empty window.
    if (memory)
        memory->show();
    else
        window.show();
    return steps.run ? steps.run(window) : QGuiApplication::exec();
}

} // namespace HostStart
