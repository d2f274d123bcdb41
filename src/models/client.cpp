/*
 * Turns loosely typed JSON into client values. The JSON entry point checks the kind and then wraps
 * the object as Fields, so both ways in share one list of keys and one set of fallbacks.
 */
#include "client.h"

Client::Client(qint64 id, QString name, QString email, qint64 activeServicesCount, QDateTime createdAt)
    : m_id(id)
    , m_name(std::move(name))
    , m_email(std::move(email))
    , m_activeServicesCount(activeServicesCount)
    , m_createdAt(std::move(createdAt))
{
}

Client Client::fromJson(const Json &json, const Clock &clock)
{
    // Needed first: lookups on a non-object find nothing, so a list would otherwise pass as a
    // client of defaults.
    requireObject(json, "a client");
    return fromFields(ObjectFields(json), clock);
}

Client Client::fromFields(const Fields &fields, const Clock &clock)
{
    return {
        toInt(firstOf(fields, {"id", "client_id", "user_id"})),
        textField(fields, {"name", "display_name", "client_name"}),
        textField(fields, {"email", "user_email"}),
        toInt(firstOf(fields, {"active_services_count", "active_services", "services_count"})),
        parseDate(firstOf(fields, {"created_at", "registered", "date_created"}), clock),
    };
}
