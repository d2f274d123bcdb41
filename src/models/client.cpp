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
    requireObject(json, "a client");
    return {
        toInt(firstOf(json, {"id", "client_id", "user_id"})),
        textField(json, {"name", "display_name", "client_name"}),
        textField(json, {"email", "user_email"}),
        toInt(firstOf(json, {"active_services_count", "active_services", "services_count"})),
        parseDate(firstOf(json, {"created_at", "registered", "date_created"}), clock),
    };
}
