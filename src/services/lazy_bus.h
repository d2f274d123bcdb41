#pragma once

// A D-Bus connection reached at its first use: the bus it was given, or else
// the session bus, so that the program's start never waits for the bus.

#include <QDBusConnection>

#include <optional>

class LazyBus
{
public:
    LazyBus() = default;
    explicit LazyBus(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    // True once there is a connection: given, or reached by a first use.
    [[nodiscard]] bool isReached() const { return m_bus.has_value(); }

    [[nodiscard]] QDBusConnection &connection()
    {
        if (!m_bus)
            m_bus = QDBusConnection::sessionBus();
        return *m_bus;
    }

private:
    std::optional<QDBusConnection> m_bus;
};
