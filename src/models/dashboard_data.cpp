/*
 * Builds the dashboard's figures and activity list from one JSON object plus a stored name and
 * e-mail address. Numbers that are missing or unreadable become 0, but a wrong kind where text, a
 * list or an object is required throws RecordTypeError. Nothing here catches it, so the caller
 * gets a whole result or none.
 */
#include "dashboard_data.h"

#include "record_error.h"
#include "word_case.h"

ActivityEvent::ActivityEvent(QString type, QString description, QDateTime timestamp)
    : m_type(std::move(type))
    , m_description(std::move(description))
    , m_timestamp(std::move(timestamp))
{
}

ActivityEvent ActivityEvent::fromJson(const Json &json, const Clock &clock)
{
    requireObject(json, "an activity event");
    return {
        textField(json, {"type"}),
        textField(json, {"description", "message"}),
        parseDate(firstOf(json, {"timestamp", "date", "created_at"}), clock),
    };
}

namespace {

// With "jane_doe" before the '@', "jane doe" is what reaches capitalizeWords. nameChain calls this
// only for an address that contains an '@'.
QString nameFromEmail(const QString &email)
{
    QString local = email.left(email.indexOf(QLatin1Char('@')));
    local.replace(QLatin1Char('.'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    return capitalizeWords(local);
}

} // namespace

QString DashboardData::nameChain(const Json &data, const std::optional<QString> &storedName,
                                 const std::optional<QString> &storedEmail)
{
    QString name;
    if (const Json *user = valueOf(data, "user"); user != nullptr && user->is_object()) {
        // textForm also takes a number or another kind here, where textField below would throw.
        if (const Json *userName = valueOf(*user, "name"))
            name = textForm(*userName).trimmed();
    }
    // Each link is trimmed before the emptiness test, so a name of blanks counts as none.
    // textField stops at the first key present, so a blank "name" leads on to the stored name, not
    // to "reseller_name".
    if (name.isEmpty()) {
        name = textField(data, {"name", "reseller_name", "display_name", "user_name", "first_name", "username"})
                   .trimmed();
    }
    if (name.isEmpty())
        name = storedName.value_or(QString()).trimmed();
    if (name.isEmpty() && storedEmail && storedEmail->contains(QLatin1Char('@')))
        name = nameFromEmail(*storedEmail);
    return name;
}

DashboardData DashboardData::fromJson(const Json &data, const std::optional<QString> &storedName,
                                      const std::optional<QString> &storedEmail, const Clock &clock)
{
    requireObject(data, "the dashboard data");
    DashboardData result;
    result.m_userName = nameChain(data, storedName, storedEmail);
    result.m_balance = toDouble(valueOf(data, "balance"));
    result.m_activeClients = toInt(valueOf(data, "active_clients"));
    result.m_activeServices = toInt(valueOf(data, "active_services"));
    result.m_monthSales = toInt(firstOf(data, {"month_sales", "sales_this_month"}));
    result.m_monthRevenue = toDouble(firstOf(data, {"month_revenue", "revenue_this_month"}));
    // Missing or null means no activity. One event that is not an object, or whose text has the
    // wrong kind, rejects the whole dashboard.
    if (const Json *activity = valueOf(data, "recent_activity")) {
        if (!activity->is_array()) {
            throw RecordTypeError(std::string("Expected a list for \"recent_activity\", got ")
                                  + activity->type_name());
        }
        result.m_recentActivity.reserve(static_cast<qsizetype>(activity->size()));
        for (const Json &event : *activity)
            result.m_recentActivity.append(ActivityEvent::fromJson(event, clock));
    }
    return result;
}

// Wraps each event in a QVariant because the property is a QVariantList; the list is built anew on
// each read.
QVariantList DashboardData::recentActivityVariants() const
{
    QVariantList list;
    list.reserve(m_recentActivity.size());
    for (const ActivityEvent &event : m_recentActivity)
        list.append(QVariant::fromValue(event));
    return list;
}
