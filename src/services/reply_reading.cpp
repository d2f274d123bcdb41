/*
 * Sorts a decoded reply into data or a failure message, and finds the lists that recordsFrom()
 * turns into records. A malformed shape throws, while a failure the portal reports is returned as
 * a value.
 */
#include "reply_reading.h"

namespace {

bool endsSession(const QString &message)
{
    const QString lower = message.toLower();
    return lower.contains(QLatin1String("unauthorized")) || lower.contains(QLatin1String("expired"));
}

} // namespace

const Json *listOf(const Json &data, const char *key, bool required)
{
    const Json *list = valueOf(data, key);
    if (list == nullptr) {
        if (required)
            throw RecordTypeError(std::string("The portal's reply has no \"") + key + "\" list.");
        return nullptr;
    }
    if (!list->is_array())
        throw RecordTypeError(std::string("Expected a list for \"") + key + "\", got " + list->type_name());
    return list;
}

PortalReply readPortalReply(Json reply)
{
    const auto success = reply.find("success");
    // Only a boolean true is success: 1 or "true" takes the failure path.
    if (success != reply.end() && success->is_boolean() && success->get<bool>()) {
        // A missing "data" becomes null here, so it is refused below like any other non-object.
        Json data = std::move(reply["data"]);
        if (!data.is_object())
            throw RecordTypeError(std::string("The portal's data is not an object, it is ") + data.type_name() + ".");
        return {std::move(data), {}, false};
    }
    PortalReply failed{std::nullopt, QStringLiteral("Request failed"), false};
    if (const Json *data = valueOf(reply, "data"); data != nullptr && data->is_object()) {
        if (const Json *text = valueOf(*data, "message"))
            failed.message = textForm(*text);
    }
    // The fallback text contains neither word, so a failure without a message leaves the session
    // open.
    failed.endsSession = endsSession(failed.message);
    return failed;
}
