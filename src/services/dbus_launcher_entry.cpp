/*
 * Broadcasts a count as a D-Bus signal tied to the program's desktop entry. The application URI is
 * settled once at construction, and each count is sent along with it if the bus is connected,
 * otherwise dropped.
 */
#include "dbus_launcher_entry.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

DBusLauncherEntry::DBusLauncherEntry(const QString &desktopFileName)
{
    const QString suffix = QStringLiteral(".desktop");
    m_applicationUri
        = QStringLiteral("application://") + desktopFileName + (desktopFileName.endsWith(suffix) ? QString() : suffix);
}

DBusLauncherEntry::DBusLauncherEntry(const QString &desktopFileName, QDBusConnection bus)
    : DBusLauncherEntry(desktopFileName)
{
    m_bus = LazyBus(std::move(bus));
}

void DBusLauncherEntry::showCount(qint64 count)
{
    if (!m_bus.connection().isConnected())
        return;
    // A count of -3 goes out as 0 with count-visible false, as zero does.
    QDBusMessage update = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface),
                                                     QStringLiteral("Update"));
    // "count" must travel as a 64-bit integer: listeners read it as such.
    const QVariantMap properties {
        {QStringLiteral("count"), QVariant::fromValue<qint64>(std::max<qint64>(count, 0))},
        {QStringLiteral("count-visible"), count > 0},
    };
    update << m_applicationUri << properties;
    m_bus.connection().send(update);
}
