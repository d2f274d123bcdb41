/*
 * Ties the process to an application identity, makes sure a Start-menu shortcut carries the same
 * one, and then raises toasts under it. A successful initialize() has to come first, on a thread
 * where COM is already set up; until then show() returns without doing anything. Each toast
 * carries its own click handler, which takes the type code from the Windows callback back to the
 * presenter's thread. There onActivated() reports the click and then runs the window hook.
 */
#include "windows_toasts.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <objbase.h>
#include <propkey.h>
#include <propvarutil.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <winrt/Windows.Data.Xml.Dom.h>
#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.UI.Notifications.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace WindowsHost {

namespace {

using Microsoft::WRL::ComPtr;
namespace Notifications = winrt::Windows::UI::Notifications;
namespace Dom = winrt::Windows::Data::Xml::Dom;

// The identity that ties our toasts to our shortcut; it never changes.
const wchar_t kAppUserModelId[] = L"Halvane.Desktop";

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

QString shortcutPath(const QString &applicationName)
{
    PWSTR programs = nullptr;
    // On failure the path is empty, which ensureShortcut() takes as a reason to give up.
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Programs, 0, nullptr, &programs)))
        return {};
    const QString folder = QString::fromWCharArray(programs);
    // The shell allocated this string and leaves it to the caller to free; the QString above
    // already holds a copy.
    CoTaskMemFree(programs);
    return QDir(folder).filePath(applicationName + QStringLiteral(".lnk"));
}

// "requireCreate": the shortcut is made only when none exists, so a user's
// own changes to it are kept.
bool ensureShortcut(const QString &applicationName)
{
    const QString path = shortcutPath(applicationName);
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path))
        return true;

    wchar_t executable[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, executable, MAX_PATH);
    // A path too long for the buffer is cut and reported as MAX_PATH, so that length counts as
    // failure just as 0 does; a shortcut to a cut path would start nothing.
    if (length == 0 || length == MAX_PATH)
        return false;

    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))))
        return false;
    link->SetPath(executable);
    link->SetArguments(L"");
    link->SetWorkingDirectory(wide(QFileInfo(QString::fromWCharArray(executable)).absolutePath()).c_str());

    ComPtr<IPropertyStore> properties;
    if (FAILED(link.As(&properties)))
        return false;
    PROPVARIANT id;
    if (FAILED(InitPropVariantFromString(kAppUserModelId, &id)))
        return false;
    // The identity has to be set and committed before the Save() below, or the file on disk would
    // lack it. The result is kept aside so that the variant's string is freed whether or not this
    // succeeded.
    const HRESULT set = properties->SetValue(PKEY_AppUserModel_ID, id);
    PropVariantClear(&id);
    if (FAILED(set) || FAILED(properties->Commit()))
        return false;

    ComPtr<IPersistFile> file;
    if (FAILED(link.As(&file)))
        return false;
    return SUCCEEDED(file->Save(wide(QDir::toNativeSeparators(path)).c_str(), TRUE));
}

} // namespace

ToastPresenter::ToastPresenter(QObject *parent)
    : QObject(parent)
{
}

bool ToastPresenter::initialize(const QString &applicationName)
{
    if (m_ready)
        return true;
    if (FAILED(SetCurrentProcessExplicitAppUserModelID(kAppUserModelId)))
        return false;
    // A failure leaves m_ready false, so a later call tries again; after a success, further calls
    // return at once.
    m_ready = ensureShortcut(applicationName);
    return m_ready;
}

void ToastPresenter::show(const QString &title, const QString &body, const QString &typeCode)
{
    if (!m_ready)
        return;
    try {
        // Text nodes, not markup: the portal's texts show as written.
        Dom::XmlDocument content =
            Notifications::ToastNotificationManager::GetTemplateContent(Notifications::ToastTemplateType::ToastText02);
        const Dom::XmlNodeList lines = content.GetElementsByTagName(L"text");
        lines.Item(0).AppendChild(content.CreateTextNode(wide(title)));
        lines.Item(1).AppendChild(content.CreateTextNode(wide(body)));

        Notifications::ToastNotification toast(content);
        // Windows reports the click on a thread of its own: the handler runs
        // on the UI thread, and only while this presenter exists.
        toast.Activated([self = QPointer(this), typeCode](auto &&, auto &&) {
            if (self)
                QMetaObject::invokeMethod(self.data(), [self, typeCode] {
                    if (self)
                        self->onActivated(typeCode);
                });
        });
        Notifications::ToastNotificationManager::CreateToastNotifier(kAppUserModelId).Show(toast);
    } catch (const winrt::hresult_error &) {
        // No toast facility (toasts switched off, an older system): dropped.
    }
}

void ToastPresenter::onActivated(const QString &typeCode)
{
    // Whoever receives the click may destroy this presenter, so the guard is checked before the
    // hook member is touched.
    const QPointer self(this);
    reportClick(typeCode);
    if (self && m_activateWindow)
        m_activateWindow();
}

} // namespace WindowsHost
