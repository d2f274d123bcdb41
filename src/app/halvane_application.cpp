#include "halvane_application.h"

#include "app_context.h"
#include "auth_service.h"
#include "desktop_notification_service.h"
#ifndef Q_OS_WIN
#include "dbus_launcher_entry.h"
#include "dbus_toast_presenter.h"
#endif

#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
#ifdef __GLIBC__
// Blocks up to this size come from the heap rather than mappings of their own.
constexpr int kLargestHeapBlock = 4 * 1024 * 1024;
// Free memory at a heap's top is given back to the system beyond this:
// twice the largest heap block, as the allocator's own adjustment would have it.
constexpr int kKeptFreeMemory = 2 * kLargestHeapBlock;
#endif
const QString kRootComponent = QStringLiteral("qrc:/qt/qml/Halvane/app/HalvaneApp.qml");
const QString kMaterialControls = QStringLiteral("qrc:/qt/qml/Halvane/app/MaterialControls.qml");
}

void HalvaneApplication::prepare()
{
#ifdef __GLIBC__
    // Blocks from 128 KiB to a few MiB (among them the pieces a long reply
    // arrives in, up to 2 MiB each) are by default mapped on their own and
    // unmapped when freed: every load of a long list then makes their pages
    // anew, one fault at a time, and each unmapping interrupts the other
    // cores. From the heap, a load reuses what an earlier one freed.
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The program speaks English (United States) only, whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

HalvaneApplication::HalvaneApplication(AppConfig config)
    : m_config(std::move(config))
    , m_context(std::make_unique<AppContext>(createPortalEnvironment(m_config), m_config.timings))
{
    // The splash's stored-session check begins with this read: the vault
    // answers it on its own thread while the window and its content are made.
    AuthService(m_context->environment()).readTokenAhead();
    loadImageFormatsAhead();
}

// Qt Quick's first image (the splash's logo) asks for every image format
// there is, which loads each format's plugin (SVG, JPEG, GIF, ICO) on the UI
// thread before the first frame. Asked here on a worker, the plugins are
// loaded while the window is made, and that first image finds them ready.
void HalvaneApplication::loadImageFormatsAhead()
{
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
}

// The window (and with it every screen) goes before the context it reads.
HalvaneApplication::~HalvaneApplication() = default;

bool HalvaneApplication::start(QQuickView &window, std::shared_ptr<ToastPresenter> toasts,
                               std::shared_ptr<TaskbarBadge> badge)
{
    startToasts(window, std::move(toasts));
#ifndef Q_OS_WIN
    if (!badge) {
        const QString desktopFile = QGuiApplication::desktopFileName();
        badge = std::make_shared<DBusLauncherEntry>(desktopFile.isEmpty() ? QStringLiteral("halvane") : desktopFile);
    }
#endif
    m_context->showUnreadCountOn(std::move(badge));
    return loadRoot(window);
}

// Before the first screen: the home screen only sets the click callback and
// starts the poll. A clicked toast also brings the window forward.
void HalvaneApplication::startToasts(QQuickView &window, std::shared_ptr<ToastPresenter> presenter)
{
#ifndef Q_OS_WIN
    if (!presenter) {
        auto toasts = std::make_shared<DBusToastPresenter>();
        toasts->setActivateWindowHook([window = QPointer(&window)] {
            if (window)
                bringForward(*window);
        });
        presenter = std::move(toasts);
    }
#else
    Q_UNUSED(window)
#endif
    DesktopNotificationService &toasts = DesktopNotificationService::instance();
    toasts.configure(m_context->environment(), std::move(presenter), m_config.timings.notificationPoll);
    toasts.initialize();
}

void HalvaneApplication::bringForward(QWindow &window)
{
    // Not show(): that takes a maximised window back to its normal size.
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.setVisible(true);
    window.raise();
    window.requestActivate();
}

bool HalvaneApplication::loadRoot(QQuickView &window)
{
    // The name the desktop shows for the program; the caption stays the host's.
    QGuiApplication::setApplicationDisplayName(AppContext::title());
    window.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    // The Material controls' module sets itself up on the UI thread the first
    // time a screen's types import it, and the loader thread waits for that.
    // The sign-in form's types are read while the splash's first frame is
    // drawn, which the setup would wait out. Asked for once the root's types
    // are read, the setup is done before that frame and the form is ready
    // when the vault answers.
    static_cast<void>(QQmlComponent(window.engine(), QUrl(kRootComponent)));
    new QQmlComponent(window.engine(), QUrl(kMaterialControls), QQmlComponent::Asynchronous, &window);
    window.setSource(QUrl(kRootComponent));
    return window.status() == QQuickView::Ready && window.rootObject();
}
