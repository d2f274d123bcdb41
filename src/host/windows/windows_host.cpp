#include "windows_host.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>

#include <io.h>

#include <cstdio>
#include <iostream>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QWindow>

// DPI awareness needs no code here: Qt 6 already runs per-monitor-v2 aware, and the
// manifest declares the same so the loader agrees before Qt starts.

namespace WindowsHost {

namespace {

// Spelled out because older SDK headers lack the names.
constexpr DWORD kUseImmersiveDarkMode = 20;             // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr UINT kColorizationColorChanged = 0x0320;      // WM_DWMCOLORIZATIONCOLORCHANGED

HWND windowHandle(QWindow *window)
{
    return reinterpret_cast<HWND>(window->winId());
}

void applyCaptionTheme(HWND hwnd)
{
    DWORD appsUseLightTheme = 1;
    DWORD size = sizeof(appsUseLightTheme);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
                                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr,
                                        &appsUseLightTheme, &size);
    // No setting (older systems, or a policy removed it): leave the caption as the system drew it.
    if (status != ERROR_SUCCESS)
        return;

    const BOOL dark = appsUseLightTheme == 0 ? TRUE : FALSE;
    // Failure only means this Windows build has no dark caption; nothing to fall back to.
    DwmSetWindowAttribute(hwnd, kUseImmersiveDarkMode, &dark, sizeof(BOOL));
}

// A QObject so the application owns it and the window's end can release it; the base
// class's destructor takes it off the application's filter list.
class CaptionThemeFilter final : public QObject, public QAbstractNativeEventFilter
{
public:
    CaptionThemeFilter(QWindow *window, QObject *owner)
        : QObject(owner)
        , m_window(window)
    {
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG" || !message)
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != kColorizationColorChanged)
            return false;
        // handle() first so a window whose native side is gone is not recreated by winId().
        if (!m_window || !m_window->handle())
            return false;
        const HWND hwnd = windowHandle(m_window);
        if (msg->hwnd == hwnd)
            applyCaptionTheme(hwnd);
        // Qt and the default window procedure still need the message.
        return false;
    }

private:
    QPointer<QWindow> m_window;
};

} // namespace

void attachParentConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // Started from Explorer: only worth a console of our own when someone is debugging.
    if (!IsDebuggerPresent() || !AllocConsole())
        return;

    FILE *stream = nullptr;
    if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // std::cout and std::cerr keep their old buffers until told to follow the C streams again.
    std::ios::sync_with_stdio();
}

ComApartment::ComApartment()
{
    // S_FALSE means the thread was already in an STA; it still owes a matching uninitialise.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    m_initialized = hr == S_OK || hr == S_FALSE;
}

ComApartment::~ComApartment()
{
    if (m_initialized)
        CoUninitialize();
}

void followSystemCaptionTheme(QWindow *window)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!window || !app)
        return;

    applyCaptionTheme(windowHandle(window));

    auto *filter = new CaptionThemeFilter(window, app);
    app->installNativeEventFilter(filter);
    QObject::connect(window, &QObject::destroyed, filter, &QObject::deleteLater);
}

} // namespace WindowsHost
