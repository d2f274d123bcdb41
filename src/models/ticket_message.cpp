/*
 * Builds a message from JSON: requireObject checks the value first, then each field is looked up
 * under three alternative keys and passed by position to the constructor.
 */
#include "ticket_message.h"

TicketMessage::TicketMessage(QString message, bool isAdmin, QDateTime createdAt)
    : m_message(std::move(message))
    , m_isAdmin(isAdmin)
    , m_createdAt(std::move(createdAt))
{
}

TicketMessage TicketMessage::fromJson(const Json &json, const Clock &clock)
{
    requireObject(json, "a ticket message");
    return {
        textField(json, {"message", "content", "body"}),
        toBool(firstOf(json, {"is_admin", "admin", "from_admin"})),
        parseDate(firstOf(json, {"created_at", "date", "timestamp"}), clock),
    };
}
