#include "halvane_application.h"

#include "app_context.h"

#include <QGuiApplication>
#include <QLocale>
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
    return loadRoot(window);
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
