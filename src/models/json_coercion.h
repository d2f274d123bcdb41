#pragma once

// Coercions from the portal's loosely typed JSON values to typed fields.
// A null value and an absent key (nullptr) are treated alike everywhere.

#include "clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string_view>

using Json = nlohmann::json;

// The deepest nesting of lists and objects read from outside. Real answers
// nest a few levels; the readers, the copies and the printing of a value
// recurse once per level, and this keeps them well within any thread's stack.
inline constexpr int kMaxJsonDepth = 512;

// The text as one JSON value, or nullopt when it is not JSON or nests deeper
// than kMaxJsonDepth. Every reader of outside JSON goes through here.
[[nodiscard]] std::optional<Json> readJson(std::string_view text);
[[nodiscard]] inline std::optional<Json> readJson(const QByteArray &bytes)
{
    return readJson(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The value of the first key whose value is present and not null, or nullptr.
[[nodiscard]] const Json *firstOf(const Json &object, std::initializer_list<std::string_view> keys);
[[nodiscard]] const Json *valueOf(const Json &object, std::string_view key);

// An object's members as a record reads them: by key, a null one as an
// absent one. A record read through this can be read from a JSON object or
// from the members gathered while the text is read.
class Fields
{
public:
    Fields() = default;
    Fields(const Fields &) = delete;
    Fields &operator=(const Fields &) = delete;
    virtual ~Fields() = default;
    [[nodiscard]] virtual const Json *valueOf(std::string_view key) const = 0;
};

class ObjectFields final : public Fields
{
public:
    explicit ObjectFields(const Json &object) : m_object(object) {}
    [[nodiscard]] const Json *valueOf(std::string_view key) const override { return ::valueOf(m_object, key); }

private:
    const Json &m_object;
};

[[nodiscard]] const Json *firstOf(const Fields &fields, std::initializer_list<std::string_view> keys);

[[nodiscard]] qint64 toInt(const Json *value);
[[nodiscard]] double toDouble(const Json *value);
// What toDouble reads, when the value holds a figure at all (a number, or a
// text that reads as one); none for a missing value or any other.
[[nodiscard]] std::optional<double> figureOf(const Json *value);
[[nodiscard]] bool toBool(const Json *value);        // "1", "true"
[[nodiscard]] bool toBoolLenient(const Json *value); // "1", "true", "yes"

// Integers are seconds since the epoch, texts ISO-8601 (local time unless they
// name a zone); anything else is clock.now(). The result is an instant, shown
// in local time by the screens. Throws RecordRangeError for an integer beyond
// representable dates.
[[nodiscard]] QDateTime parseDate(const Json *value, const Clock &clock);

// An ISO-8601 date or date-time, or an invalid QDateTime when it does not parse.
[[nodiscard]] QDateTime parseIsoDateTime(std::string_view text);

// The first of keys as text, or fallback when all are absent. Throws
// RecordTypeError, naming the key, when the chosen value is not a JSON string.
[[nodiscard]] QString textField(const Json &object, std::initializer_list<std::string_view> keys,
                                const QString &fallback = {});
[[nodiscard]] QString textField(const Fields &fields, std::initializer_list<std::string_view> keys,
                                const QString &fallback = {});

// The value's text form, as a message or a status is read whatever its kind.
[[nodiscard]] QString textForm(const Json &value);

// Throws RecordTypeError naming `what` unless value is a JSON object.
void requireObject(const Json &value, std::string_view what);

[[nodiscard]] QString toQString(std::string_view utf8);
