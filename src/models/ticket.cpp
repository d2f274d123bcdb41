/*
 * Builds a ticket from JSON, accepting alternative key names for most fields and reducing the
 * status text to three states. The braced return in fromJson fills the constructor's parameters by
 * position, so both orders must change together.
 */
#include "ticket.h"

Ticket::Ticket(qint64 id, QString subject, TicketStatus status, QDateTime updatedAt)
    : m_id(id)
    , m_subject(std::move(subject))
    , m_status(status)
    , m_updatedAt(std::move(updatedAt))
{
}

Ticket Ticket::fromJson(const Json &json, const Clock &clock)
{
    requireObject(json, "a ticket");
    return {
        toInt(firstOf(json, {"id", "ticket_id"})),
        textField(json, {"subject", "title"}),
        parseStatus(valueOf(json, "status")),
        parseDate(firstOf(json, {"updated_at", "last_updated", "created_at"}), clock),
    };
}

TicketStatus Ticket::parseStatus(const Json *value)
{
    if (value == nullptr)
        return TicketStatus::Open;
    // Lower case and underscores let one comparison cover several spellings: "Admin-Reply" becomes
    // "admin_reply".
    const QString status = textForm(*value).toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
    if (status == QLatin1String("admin_reply") || status == QLatin1String("admin reply")
        || status == QLatin1String("answered")) {
        return TicketStatus::AdminReply;
    }
    if (status == QLatin1String("closed") || status == QLatin1String("resolved"))
        return TicketStatus::Closed;
    // An unrecognised status counts as open, as a missing one does.
    return TicketStatus::Open;
}
