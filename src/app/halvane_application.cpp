#include "halvane_application.h"

#include "app_context.h"
#include "dbus_toast_presenter.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>

namespace {
const QString kRootComponent = QStringLiteral("qrc:/qt/qml/Halvane/app/HalvaneApp.qml");
}

void HalvaneApplication::prepare()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The program speaks English (United States) only, whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

HalvaneApplication::HalvaneApplication(AppConfig config)
    : m_config(std::move(config))
{
}

// The window (and with it every screen) goes before the context it reads.
HalvaneApplication::~HalvaneApplication() = default;

bool HalvaneApplication::start(QQuickView &window)
{
    m_context = std::make_unique<AppContext>(createPortalEnvironment(m_config), m_config.timings);
    startToasts(window);
    return loadRoot(window);
}

// Before the first screen: the home screen only sets the click callback and
// starts the poll. A clicked toast also brings the window forward.
void HalvaneApplication::startToasts(QQuickView &window)
{
    auto presenter = std::make_shared<DBusToastPresenter>();
    presenter->setActivateWindowHook([window = QPointer(&window)] {
        if (!window)
            return;
        window->show();
        window->raise();
        window->requestActivate();
    });
    DesktopNotificationService &toasts = AppContext::desktopNotifications();
    toasts.configure(m_context->environment(), std::move(presenter), m_config.timings.notificationPoll);
    toasts.initialize();
}

bool HalvaneApplication::loadRoot(QQuickView &window)
{
    // The name the desktop shows for the program; the caption stays the host's.
    QGuiApplication::setApplicationDisplayName(AppContext::title());
    window.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.setSource(QUrl(kRootComponent));
    return window.status() == QQuickView::Ready && window.rootObject();
}
