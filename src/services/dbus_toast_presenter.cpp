#include "dbus_toast_presenter.h"

#include <QDBusMessage>
#include <QFileInfo>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The icon and the desktop entry are both installed under the program's name.
const QString kIconName = QStringLiteral("halvane");
const QString kDesktopEntry = QStringLiteral("halvane");
const QString kDefaultAction = QStringLiteral("default");
// The server's own default time before a toast closes.
constexpr int kServerDefaultTimeout = -1;
// A server that has not answered by then is not going to.
constexpr int kCallTimeoutMs = 10'000;
} // namespace

DBusToastPresenter::DBusToastPresenter(QObject *parent)
    : QObject(parent)
{
}

DBusToastPresenter::DBusToastPresenter(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

DBusToastPresenter::~DBusToastPresenter() = default;

bool DBusToastPresenter::initialize(const QString &applicationName)
{
    m_applicationName = applicationName;
    if (m_bus.isReached())
        return listen();
    // Where the session's bus is to be found, as the bus library looks for it.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        || (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")));
}

bool DBusToastPresenter::listen()
{
    if (m_connected)
        return true;
    QDBusConnection &bus = m_bus.connection();
    if (!bus.isConnected())
        return false;
    // Subscribing needs no server yet: one that starts later is heard too.
    const bool actions = bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                     SLOT(onActionInvoked(uint, QString)));
    const bool closed = bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                                    SLOT(onNotificationClosed(uint, uint)));
    m_connected = actions && closed;
    return m_connected;
}

void DBusToastPresenter::show(const QString &title, const QString &body, const QString &typeCode)
{
    if (m_applicationName.isEmpty() || !listen())
        return;
    m_queue.enqueue({title, body, typeCode});
    sendQueued();
}

void DBusToastPresenter::sendQueued()
{
    while (m_callsInFlight < kMaxCallsInFlight && !m_queue.isEmpty())
        send(m_queue.dequeue());
}

void DBusToastPresenter::send(const Toast &toast)
{
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry}};
    // The summary is plain text to the server; only the body is read as markup.
    notify << m_applicationName << uint(0) << kIconName << toast.title << escapeToastMarkup(toast.body) << QStringList{kDefaultAction, QStringLiteral("Open")} << hints
           << kServerDefaultTimeout;

    ++m_callsInFlight;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.connection().asyncCall(notify, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, typeCode = toast.typeCode](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                --m_callsInFlight;
                const QDBusPendingReply<uint> reply = *call;
                // No server, or one that refused or hung: this toast is dropped.
                if (!reply.isError())
                    m_typeByToast.insert(reply.value(), typeCode);
                sendQueued();
            });
}

void DBusToastPresenter::onActionInvoked(uint id, const QString &actionKey)
{
    // The server broadcasts every program's clicks; only ours count.
    const auto it = m_typeByToast.constFind(id);
    if (it == m_typeByToast.constEnd() || actionKey != kDefaultAction)
        return;
    const QString typeCode = *it;
    // The click handler may drop the last reference to this presenter.
    const QPointer<DBusToastPresenter> self(this);
    reportClick(typeCode);
    if (self && m_activateWindow)
        m_activateWindow();
}

void DBusToastPresenter::onNotificationClosed(uint id, uint /*reason*/)
{
    m_typeByToast.remove(id);
}
