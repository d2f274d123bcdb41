#pragma once

// What a portal answer means once it is a JSON object: its data or its
// failure message, and the lists of records inside the data. Kept apart from
// the network so that every answer the portal can send is read the same way
// wherever it comes from.

#include "json_coercion.h"
#include "record_error.h"

#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <type_traits>

struct PortalReply
{
    // The reply's "data" object when it reports success.
    std::optional<Json> data;
    // Otherwise the portal's message, or "Request failed" when it sent none.
    QString message;
    // The message says the session is over (unauthorized or expired).
    bool endsSession = false;
};

// Throws RecordTypeError when a successful reply's data is not an object.
[[nodiscard]] PortalReply readPortalReply(Json reply);

// The list under key, or nullptr when it is absent and not required. Throws
// RecordTypeError for a required list that is absent and for a value that
// is not a list.
[[nodiscard]] const Json *listOf(const Json &data, const char *key, bool required);

// The list under key, each element a record; a required list must be there.
template<typename Record>
[[nodiscard]] QList<Record> recordsFrom(const Json &data, const char *key, bool required,
                                        const Clock &clock = systemClock())
{
    const Json *list = listOf(data, key, required);
    if (list == nullptr)
        return {};
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(list->size()));
    for (const Json &element : *list) {
        if constexpr (std::is_same_v<Record, Json>) {
            requireObject(element, std::string("an element of \"") + key + "\"");
            records.append(element);
        } else {
            records.append(Record::fromJson(element, clock));
        }
    }
    return records;
}

// The record under key, or the data itself when the key is absent.
template<typename Record>
[[nodiscard]] Record recordFrom(const Json &data, const char *key)
{
    const Json *inner = valueOf(data, key);
    return Record::fromJson(inner == nullptr ? data : *inner);
}
