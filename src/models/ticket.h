/*
 * Holds one ticket as a read-only value for QML, with a static fromJson to build it and a static
 * parseStatus to map the status text. The two are separate, so a status can be parsed without a
 * whole ticket.
 */
#pragma once

// A support ticket between the reseller and the portal's staff.

#include "clock.h"
#include "json_coercion.h"
#include "record_enums.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class Ticket
{
    Q_GADGET
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString subject READ subject CONSTANT)
    Q_PROPERTY(RecordEnums::TicketStatus status READ status CONSTANT)
    Q_PROPERTY(QDateTime updatedAt READ updatedAt CONSTANT)

public:
    Ticket() = default;
    // Must stay non-explicit, because fromJson returns a braced list that converts through it.
    Ticket(qint64 id, QString subject, TicketStatus status, QDateTime updatedAt);

    // The clock is handed on to parseDate along with the date field.
    [[nodiscard]] static Ticket fromJson(const Json &json, const Clock &clock = systemClock());
    [[nodiscard]] static TicketStatus parseStatus(const Json *value);

    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] QString subject() const { return m_subject; }
    [[nodiscard]] TicketStatus status() const { return m_status; }
    [[nodiscard]] QDateTime updatedAt() const { return m_updatedAt; }

    friend bool operator==(const Ticket &, const Ticket &) = default;

private:
    qint64 m_id = 0;
    QString m_subject;
    TicketStatus m_status = TicketStatus::Open;
    // Invalid in a default-built ticket.
    QDateTime m_updatedAt;
};
