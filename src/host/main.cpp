// The host program: one main window, the application library started in it.

#include "app_theme.h"
#include "halvane_application.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQuickView>

#ifdef Q_OS_WIN
#include "windows_host.h"
#include "windows_taskbar.h"
#include "windows_toasts.h"

#include <QPointer>
#endif

namespace {

AppConfig hostConfig()
{
#ifdef HALVANE_DEMO_PORT
    return demoConfig(HALVANE_DEMO_PORT);
#else
    return productionConfig();
#endif
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    WindowsHost::attachParentConsole();
    const WindowsHost::ComApartment com;
#endif
    HalvaneApplication::prepare();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("halvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("halvane"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/Halvane/assets/logo.png")));

    // Declared before the window, so the window and every screen in it are
    // destroyed first, before the stores they read.
    HalvaneApplication application(hostConfig());
    QQuickView window;
    window.setTitle(QStringLiteral("halvane"));
    // Until the first frame is drawn the window shows this, never white.
    window.setColor(AppTheme::background());
    // Logical pixels, frame included: Qt applies the monitor's scale factor.
    // The frame is known once the native window exists (on Windows; an X11
    // window manager tells it only after mapping, so there it counts as 0).
    window.create();
    const QMargins frame = window.frameMargins();
    window.resize(1280 - frame.left() - frame.right(), 720 - frame.top() - frame.bottom());
    window.setFramePosition(QPoint(10, 10));

#ifdef Q_OS_WIN
    auto toasts = std::make_shared<WindowsHost::ToastPresenter>();
    toasts->setActivateWindowHook([target = QPointer<QQuickView>(&window)] {
        if (!target)
            return;
        target->show();
        target->raise();
        target->requestActivate();
    });
    if (!application.start(window, toasts, std::make_shared<WindowsHost::TaskbarOverlay>(&window)))
        return 1;
#else
    if (!application.start(window))
        return 1;
#endif
#ifdef Q_OS_WIN
    WindowsHost::followSystemCaptionTheme(&window);
#endif
    // The content is complete before the window appears, so its first frame
    // is the splash rather than an empty window.
    window.show();
    return QGuiApplication::exec();
}
