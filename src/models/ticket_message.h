/*
 * Holds one conversation message as a read-only value for QML, built from JSON by fromJson or
 * directly from its three parts. It has no ticket id, so the holder must know which conversation
 * it belongs to.
 */
#pragma once

// One message of a support ticket's conversation.

#include "clock.h"
#include "json_coercion.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class TicketMessage
{
    Q_GADGET
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(bool isAdmin READ isAdmin CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)

public:
    TicketMessage() = default;
    TicketMessage(QString message, bool isAdmin, QDateTime createdAt);

    [[nodiscard]] static TicketMessage fromJson(const Json &json, const Clock &clock = systemClock());

    [[nodiscard]] QString message() const { return m_message; }
    // True when the portal's staff wrote it.
    [[nodiscard]] bool isAdmin() const { return m_isAdmin; }
    [[nodiscard]] QDateTime createdAt() const { return m_createdAt; }

    // With no message id to compare, two messages with equal text, sender side and time count as
    // equal.
    friend bool operator==(const TicketMessage &, const TicketMessage &) = default;

private:
    QString m_message;
    bool m_isAdmin = false;
    QDateTime m_createdAt;
};
