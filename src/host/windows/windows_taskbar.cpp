#include "windows_taskbar.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <objbase.h>
#include <shobjidl.h>
#include <windows.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <string>

namespace WindowsHost {

namespace {

// The overlay is a small icon: 16 px at 96 dpi, drawn at the screen's scale.
QImage badgeImage(const QString &text, qreal scale)
{
    const int side = qRound(16 * scale);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xEF, 0x44, 0x44));
    painter.drawEllipse(image.rect());
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qRound(side * (text.size() > 2 ? 0.45 : 0.65)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

} // namespace

TaskbarOverlay::TaskbarOverlay(QWindow *window)
    : m_window(window)
{
}

TaskbarOverlay::~TaskbarOverlay()
{
    if (m_taskbar)
        m_taskbar->Release();
}

bool TaskbarOverlay::connectTaskbar()
{
    if (m_taskbar)
        return true;
    ITaskbarList3 *taskbar = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&taskbar))))
        return false;
    if (FAILED(taskbar->HrInit())) {
        taskbar->Release();
        return false;
    }
    m_taskbar = taskbar;
    return true;
}

// The first count arrives after sign-in, long after the taskbar made the
// window's button; a call that fails (no taskbar, Explorer restarting)
// leaves the button as it was.
void TaskbarOverlay::showCount(qint64 count)
{
    if (!m_window || !connectTaskbar())
        return;
    const auto button = reinterpret_cast<HWND>(m_window->winId());
    if (count <= 0) {
        m_taskbar->SetOverlayIcon(button, nullptr, nullptr);
        return;
    }
    const QString text = count > 99 ? QStringLiteral("99+") : QString::number(count);
    const HICON icon = badgeImage(text, m_window->devicePixelRatio()).toHICON();
    if (!icon)
        return;
    const std::wstring description = QStringLiteral("%1 unread notifications").arg(count).toStdWString();
    m_taskbar->SetOverlayIcon(button, icon, description.c_str());
    // The taskbar keeps its own copy of the icon.
    DestroyIcon(icon);
}

} // namespace WindowsHost
