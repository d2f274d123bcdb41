/*
 * Tracks a window's last normal frame and geometry through its change signals, and writes them
 * with the maximised flag to the settings when a close event reaches the event filter. restore()
 * reads them back, has WindowPlacement fit the frame to the present screens and applies the
 * result. It must run before show(), which goes by the window state that restore() left.
 */
#include "window_memory.h"

#include "window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace {

const QString kFrameKey = QStringLiteral("window/frame");
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kMaximizedKey = QStringLiteral("window/maximized");

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

// The screens' available areas, the primary screen's first.
QList<QRect> availableAreas()
{
    QList<QRect> areas;
    // WindowPlacement falls back on the first area, hence the primary screen at the front.
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.append(screen->availableGeometry());
    }
    return areas;
}

} // namespace

WindowMemory::WindowMemory(QWindow &window, std::unique_ptr<QSettings> settings)
    : m_window(window)
    , m_settings(std::move(settings))
{
    for (const auto changed :
        { &QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged })
        connect(&m_window, changed, this, &WindowMemory::noteNormalGeometry);
    // Geometry signals that arrive while the state is still maximised are ignored, so the return
    // to normal has to trigger a reading of its own.
    connect(&m_window, &QWindow::windowStateChanged, this, &WindowMemory::noteNormalGeometry);
    m_window.installEventFilter(this);
    noteNormalGeometry();
}

WindowMemory::~WindowMemory() = default;

std::optional<WindowMemory::Saved> WindowMemory::read() const
{
    const QVariant frame = m_settings->value(kFrameKey);
    const QVariant geometry = m_settings->value(kGeometryKey);
    if (frame.typeId() != QMetaType::QRect || geometry.typeId() != QMetaType::QRect)
        return std::nullopt;
    const QRect outer = frame.toRect();
    const QRect inner = geometry.toRect();
    if (!inner.isValid() || !outer.contains(inner))
        return std::nullopt;
    // A frame at 10,10 of 1280x720 around an area at 18,41 of 1264x681 gives margins of 8, 31, 8
    // and 8. The containment check above keeps them from going negative.
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom());
    // Only a flag counts: any other text would read as true.
    const QVariant flag = m_settings->value(kMaximizedKey);
    const bool maximized = flag.typeId() == QMetaType::Bool ? flag.toBool() : flag.toString() == QLatin1String("true");
    return Saved { outer, margins, maximized };
}

void WindowMemory::restore()
{
    const std::optional<Saved> saved = read();
    if (!saved)
        return;
    const QRect frame = WindowPlacement::place(saved->frame, availableAreas());
    // Placed by the window's own area: before an X11 window is shown its
    // frame is not known yet, and a frame taken as the inner size would grow
    // the window by its title bar on every run.
    const QRect geometry = frame.marginsRemoved(saved->margins);
    // place() may have shrunk the frame to a small screen, leaving nothing once the margins are
    // taken off.
    if (!geometry.isValid())
        return;
    m_window.setGeometry(geometry);
    // Set after setGeometry(), whose signals may have noted a frame without its margins, and
    // before maximising, which stops further notes: a window closed while still maximised then
    // saves these values again.
    m_normalFrame = frame;
    m_normalGeometry = geometry;
    if (saved->maximized)
        m_window.setWindowStates(Qt::WindowMaximized);
}

void WindowMemory::show()
{
    if (m_window.windowStates().testFlag(Qt::WindowMaximized))
        m_window.showMaximized();
    else
        m_window.show();
}

void WindowMemory::save()
{
    // Picks up a frame that changed without any of the watched signals. While the window is
    // maximised this does nothing, and the last normal values are saved.
    noteNormalGeometry();
    if (!m_normalGeometry.isValid())
        return;
    m_settings->setValue(kFrameKey, m_normalFrame);
    m_settings->setValue(kGeometryKey, m_normalGeometry);
    m_settings->setValue(kMaximizedKey, m_window.windowStates().testFlag(Qt::WindowMaximized));
    m_settings->sync();
}

bool WindowMemory::eventFilter(QObject *watched, QEvent *event)
{
    // Before the window handles it: once closed, its frame is no longer known.
    if (watched == &m_window && event->type() == QEvent::Close)
        save();
    return QObject::eventFilter(watched, event);
}

void WindowMemory::noteNormalGeometry()
{
    if (m_window.windowStates() & kNotNormal)
        return;
    m_normalFrame = m_window.frameGeometry();
    m_normalGeometry = m_window.geometry();
}
