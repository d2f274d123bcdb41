// The host program: one main window, the application library started in it.

#include "host_start.h"

#ifdef Q_OS_WIN
#include "halvane_application.h"
#include "windows_host.h"
#include "windows_taskbar.h"
#include "windows_toasts.h"

#include <QPointer>
#include <QQuickView>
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

// The demo keeps its window apart from the real program's, as it does its vault.
QString windowMemoryName()
{
#ifdef HALVANE_DEMO_PORT
    return QStringLiteral("halvane-demo");
#else
    return QStringLiteral("halvane");
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    HostStart::Steps steps;
    steps.windowMemoryName = windowMemoryName();
#ifdef Q_OS_WIN
    WindowsHost::attachParentConsole();
    const WindowsHost::ComApartment com;
    steps.platformParts = [](QQuickView &window) {
        auto toasts = std::make_shared<WindowsHost::ToastPresenter>();
        toasts->setActivateWindowHook([target = QPointer<QQuickView>(&window)] {
            if (target)
                HalvaneApplication::bringForward(*target);
        });
        return HostStart::PlatformParts { toasts, std::make_shared<WindowsHost::TaskbarOverlay>(&window) };
    };
    steps.contentMade = [](QQuickView &window) { WindowsHost::followSystemCaptionTheme(&window); };
#endif
    return HostStart::run(argc, argv, hostConfig(), steps);
}
