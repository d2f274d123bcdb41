/*
 * Reads JSON text under a depth limit and turns its values into integers, reals, flags, texts and
 * instants. Lookups give a pointer into the caller's JSON, or nullptr for absent and null alike,
 * and most converters take that pointer directly, so a lookup can be nested in a conversion.
 * Number and flag converters answer 0 or false for what they cannot read, while the text and
 * object checks throw. Dates fall back to the clock, except that an integer out of range throws.
 */
#include "json_coercion.h"

#include "record_error.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Dates further than this from 1970 are outside the representable range.
constexpr qint64 kMaxEpochSeconds = 100'000'000LL * 24 * 60 * 60;

// ASCII digits only: the portal's numbers and dates never use others.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Unlike std::isspace, this does not depend on the locale and is defined for negative char values,
// which UTF-8 bytes can be.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Narrows the view without copying, so the result must not outlive the caller's text.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads the whole text as a decimal or 0x integer, or gives nullopt. " -0x1F " is trimmed, loses
// its sign and prefix, parses as 31 and returns -31; "12abc" fails because from_chars stops before
// the end.
std::optional<qint64> parseIntText(std::string_view text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // The size test leaves a bare "0x" to the decimal path, where it fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    // Parsed unsigned so that the most negative value still fits.
    quint64 magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    constexpr quint64 kMaxPositive = std::numeric_limits<qint64>::max();
    if (negative) {
        // The negative range reaches one further than the positive. A magnitude of 2^63 is
        // returned as the minimum directly, since negating it as a qint64 would overflow.
        if (magnitude > kMaxPositive + 1)
            return std::nullopt;
        return magnitude == kMaxPositive + 1 ? std::numeric_limits<qint64>::min()
                                             : -static_cast<qint64>(magnitude);
    }
    if (magnitude > kMaxPositive)
        return std::nullopt;
    return static_cast<qint64>(magnitude);
}

std::optional<double> parseDoubleText(std::string_view text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also read "inf", "nan" and a second minus; requiring a digit or a point
    // first keeps them out.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

// Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. The checks come before the cast
// because casting NaN or an out-of-range double is undefined.
qint64 truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Saturate rather than overflow: a real beyond the integer range has no exact answer.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // 2^63 is one above the largest qint64, hence >=; -2^63 is exactly the smallest, so below it
    // is tested with < alone.
    if (value >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (value < -kLimit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

// The value must hold a string, or get_ref throws. The text is not trimmed, so "TRUE" is true but
// " true" is false.
bool textIsTrue(const Json &value, bool acceptYes)
{
    const auto &text = value.get_ref<const std::string &>();
    if (text == "1")
        return true;
    const QString lower = toQString(text).toLower();
    return lower == QLatin1String("true") || (acceptYes && lower == QLatin1String("yes"));
}

// Among numbers only the integer 1 is true; 2 is false, and so is the real 1.0, which falls to the
// default. nlohmann parses non-negative integers as unsigned, so both integer kinds need a case.
bool toBoolWith(const Json *value, bool acceptYes)
{
    if (value == nullptr)
        return false;
    switch (value->type()) {
    case Json::value_t::boolean:
        return value->get<bool>();
    case Json::value_t::number_integer:
        return value->get<qint64>() == 1;
    case Json::value_t::number_unsigned:
        return value->get<quint64>() == 1;
    case Json::value_t::string:
        return textIsTrue(*value, acceptYes);
    default:
        return false;
    }
}

// A small cursor over ISO-8601 text.
class IsoReader
{
public:
    explicit IsoReader(std::string_view text) : m_text(text) {}

    [[nodiscard]] bool atEnd() const { return m_pos == m_text.size(); }
    // The '\0' at the end matches none of the characters the date parser asks for, so accept fails
    // there without its own bounds check.
    [[nodiscard]] char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool accept(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    [[nodiscard]] size_t digitRun() const
    {
        size_t n = 0;
        while (m_pos + n < m_text.size() && isDigit(m_text[m_pos + n]))
            ++n;
        return n;
    }
    // Checks neither bounds nor digits: the caller must first have measured them with digitRun.
    int number(size_t digits)
    {
        int value = 0;
        for (size_t i = 0; i < digits; ++i)
            value = value * 10 + (m_text[m_pos++] - '0');
        return value;
    }
    // Takes two digits even from a longer run, which is how "1030" is read as 10 and then 30.
    std::optional<int> twoDigits()
    {
        if (digitRun() < 2)
            return std::nullopt;
        return number(2);
    }
    // An optional ":" and two digits; a ":" without its digits is malformed.
    std::optional<int> nextField(bool &malformed)
    {
        // The flag tells "10:" from "10", since the result is nullopt for both.
        const bool colon = accept(':');
        const auto value = twoDigits();
        if (colon && !value)
            malformed = true;
        return value;
    }
    void skip(size_t count) { m_pos += count; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// A wall-clock time of this machine's zone. The zone is read once: going
// through Qt::LocalTime re-reads the system zone on every call, which made
// dates the most expensive part of building a record.
QDateTime localDateTime(QDate date, QTime time)
{
    // Kept for the life of the process, so a later change of the system zone is not seen until a
    // restart.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return QDateTime(date, time, zone);
}

// The library's own reader, stopped before it builds a level too many. The
// reader itself keeps its levels on the heap; what follows it does not.
class DepthLimitedReader : public nlohmann::detail::json_sax_dom_parser<Json>
{
public:
    // The false turns exceptions off; a parse error is recorded and found through is_errored.
    explicit DepthLimitedReader(Json &result) : json_sax_dom_parser(result, false) {}

    // These hide the base functions rather than override them, so sax_parse must be given the
    // derived type. enter runs first: a level over the limit is refused before it is built, and
    // the false result ends the parse.
    bool start_object(std::size_t size) { return enter() && json_sax_dom_parser::start_object(size); }
    bool start_array(std::size_t size) { return enter() && json_sax_dom_parser::start_array(size); }
    bool end_object()
    {
        // Closing a level gives it back, so siblings do not add up: [[],[]] reaches depth 2, not
        // 3.
        --m_depth;
        return json_sax_dom_parser::end_object();
    }
    bool end_array()
    {
        --m_depth;
        return json_sax_dom_parser::end_array();
    }

private:
    // Counts the level being opened: the 512th passes, the 513th gives false.
    bool enter() { return ++m_depth <= kMaxJsonDepth; }

    int m_depth = 0;
};

} // namespace

std::optional<Json> readJson(std::string_view text)
{
    Json result;
    DepthLimitedReader reader(result);
    if (!Json::sax_parse(text.begin(), text.end(), &reader) || reader.is_errored())
        return std::nullopt;
    return result;
}

QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The pointer refers into object and holds only while that object is alive and unchanged.
const Json *valueOf(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// The wrapper is a temporary, but the result points into object itself and so outlives it.
const Json *firstOf(const Json &object, std::initializer_list<std::string_view> keys)
{
    return firstOf(ObjectFields(object), keys);
}

const Json *firstOf(const Fields &fields, std::initializer_list<std::string_view> keys)
{
    // Presence decides, not content: with a null first value and a 0 second, the 0 is returned.
    for (const auto key : keys) {
        if (const Json *value = fields.valueOf(key))
            return value;
    }
    return nullptr;
}

qint64 toInt(const Json *value)
{
    if (value == nullptr)
        return 0;
    switch (value->type()) {
    case Json::value_t::number_integer:
        return value->get<qint64>();
    case Json::value_t::number_unsigned: {
        const auto n = value->get<quint64>();
        // Clamped before the cast, which would otherwise turn a larger value negative.
        return n > static_cast<quint64>(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : static_cast<qint64>(n);
    }
    case Json::value_t::number_float:
        return truncateToInt(value->get<double>());
    // The text must be an integer throughout: "12.7" gives 0, while the JSON number 12.7 gives 12.
    case Json::value_t::string:
        return parseIntText(value->get_ref<const std::string &>()).value_or(0);
    default:
        return 0;
    }
}

double toDouble(const Json *value)
{
    if (value == nullptr)
        return 0;
    switch (value->type()) {
    case Json::value_t::number_integer:
        // Integers beyond 2^53 may be rounded, as a double cannot hold them all exactly.
        return static_cast<double>(value->get<qint64>());
    case Json::value_t::number_unsigned:
        return static_cast<double>(value->get<quint64>());
    case Json::value_t::number_float:
        return value->get<double>();
    case Json::value_t::string:
        return parseDoubleText(value->get_ref<const std::string &>()).value_or(0);
    default:
        return 0;
    }
}

std::optional<double> figureOf(const Json *value)
{
    if (value == nullptr)
        return std::nullopt;
    if (value->is_number())
        return toDouble(value);
    if (value->is_string())
        return parseDoubleText(value->get_ref<const std::string &>());
    return std::nullopt;
}

bool toBool(const Json *value)
{
    return toBoolWith(value, false);
}

bool toBoolLenient(const Json *value)
{
    return toBoolWith(value, true);
}

// Reads left to right, with the cursor moving past what is accepted. "2024-03-05T10:20:30.5+02:00"
// gives 10:20:30.500 and an offset of 7200 seconds, returned as 08:20:30.500 UTC. Text left over
// at the end makes the result invalid.
QDateTime parseIsoDateTime(std::string_view text)
{
    IsoReader in(text);
    int sign = 1;
    if (in.accept('-'))
        sign = -1;
    else
        in.accept('+');

    // The year has 4 to 6 digits; without separators it is what precedes MMDD.
    const size_t run = in.digitRun();
    // "20240305" is a run of 8, so its first 4 digits are the year; in "2024-03-05" the run of 4
    // is all year. A bare "202403" is taken as a six-digit year and fails for want of a month.
    const bool compact = run >= 8;
    const size_t yearDigits = compact ? run - 4 : run;
    if (yearDigits < 4 || yearDigits > 6)
        return {};
    const int year = sign * in.number(yearDigits);
    if (!compact)
        in.accept('-');
    const auto month = in.twoDigits();
    if (!compact)
        in.accept('-');
    const auto day = in.twoDigits();
    if (!month || !day)
        return {};
    const QDate date(year, *month, *day);
    if (!date.isValid())
        return {};
    // A date alone means midnight in the local zone.
    if (in.atEnd())
        return localDateTime(date, QTime(0, 0));

    if (!in.accept('T') && !in.accept(' '))
        return {};
    const auto hour = in.twoDigits();
    if (!hour)
        return {};
    int minute = 0;
    int second = 0;
    int msec = 0;
    bool malformed = false;
    // Minutes, seconds and fraction may each be left out from the right: "T10" is 10:00:00.
    if (const auto m = in.nextField(malformed)) {
        minute = *m;
        if (const auto s = in.nextField(malformed)) {
            second = *s;
            if (in.accept('.') || in.accept(',')) {
                const size_t digits = in.digitRun();
                if (digits == 0)
                    return {};
                // Milliseconds are kept; finer digits are passed over.
                const size_t kept = std::min<size_t>(digits, 3);
                // ".5" reads 5 and is padded to 500; ".123456" reads 123, and the skip passes 456
                // so that the zone comes next.
                msec = in.number(kept);
                for (size_t i = kept; i < 3; ++i)
                    msec *= 10;
                in.skip(digits - kept);
            }
        }
    }
    if (malformed)
        return {};
    const QTime time(*hour, minute, second, msec);
    if (!time.isValid())
        return {};
    if (in.atEnd())
        return localDateTime(date, time);

    in.accept(' ');
    int offsetSeconds = 0;
    if (in.accept('Z') || in.accept('z')) {
        offsetSeconds = 0;
    } else if (in.peek() == '+' || in.peek() == '-') {
        const int offsetSign = in.accept('-') ? -1 : 1;
        in.accept('+');
        const auto offsetHours = in.twoDigits();
        if (!offsetHours)
            return {};
        // malformed was tested above and is still false here, so it now reports on the offset
        // alone.
        const int offsetMinutes = in.nextField(malformed).value_or(0);
        if (malformed || *offsetHours > 23 || offsetMinutes > 59)
            return {};
        offsetSeconds = offsetSign * (*offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return {};
    }
    if (!in.atEnd())
        return {};
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QDateTime parseDate(const Json *value, const Clock &clock)
{
    if (value == nullptr)
        return clock.now();
    switch (value->type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
        // nlohmann counts unsigned numbers as integers too: test that kind first.
        const bool inRange = value->is_number_unsigned()
                                 ? value->get<quint64>() <= static_cast<quint64>(kMaxEpochSeconds)
                                 : value->get<qint64>() >= -kMaxEpochSeconds
                                       && value->get<qint64>() <= kMaxEpochSeconds;
        // The test also keeps the multiplication below from overflowing: the limit of 8.64e12
        // seconds becomes 8.64e15 milliseconds, well within a qint64.
        if (!inRange)
            throw RecordRangeError("Date value out of range: " + value->dump() + " seconds since 1970");
        return QDateTime::fromMSecsSinceEpoch(value->get<qint64>() * 1000, Qt::UTC);
    }
    case Json::value_t::string: {
        const QDateTime parsed = parseIsoDateTime(value->get_ref<const std::string &>());
        return parsed.isValid() ? parsed : clock.now();
    }
    // Reals end here too, so 1700000000.0 is not read as seconds.
    default:
        return clock.now();
    }
}

QString textField(const Json &object, std::initializer_list<std::string_view> keys, const QString &fallback)
{
    return textField(ObjectFields(object), keys, fallback);
}

QString textField(const Fields &fields, std::initializer_list<std::string_view> keys, const QString &fallback)
{
    // The first key present settles the result: an empty text is returned as it is, not replaced
    // by the fallback, and a wrong kind throws without trying later keys.
    for (const auto key : keys) {
        const Json *value = fields.valueOf(key);
        if (value == nullptr)
            continue;
        if (!value->is_string()) {
            throw RecordTypeError("Expected text for \"" + std::string(key) + "\", got "
                                  + value->type_name());
        }
        return toQString(value->get_ref<const std::string &>());
    }
    return fallback;
}

// A string is returned without the quotes dump would add, and 42 becomes "42". The replace handler
// keeps dump from throwing on invalid UTF-8.
QString textForm(const Json &value)
{
    if (value.is_string())
        return toQString(value.get_ref<const std::string &>());
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void requireObject(const Json &value, std::string_view what)
{
    if (!value.is_object()) {
        throw RecordTypeError("Expected an object for " + std::string(what) + ", got "
                              + value.type_name());
    }
}
