/*
 * Reads the system clock and turns epoch seconds into text, in UTC or in the time zone of the
 * machine. The three text functions share format and differ in pattern and zone.
 */
#include "time_util.h"

#include <chrono>
#include <ctime>

namespace {

std::string format(std::int64_t epochSeconds, const char *pattern, bool utc)
{
    const std::time_t time = static_cast<std::time_t>(epochSeconds);
    std::tm parts {};
    if (utc) {
        gmtime_r(&time, &parts);
    } else {
        localtime_r(&time, &parts);
    }
    char buffer[64];
    // strftime returns 0 when the text does not fit, which yields an empty string, so a much
    // longer pattern needs a larger buffer.
    const std::size_t length = std::strftime(buffer, sizeof buffer, pattern, &parts);
    return { buffer, length };
}

} // namespace

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t nowMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string isoUtc(std::int64_t epochSeconds)
{
    // The Z is a literal in the pattern, so it is true only together with the UTC flag.
    return format(epochSeconds, "%Y-%m-%dT%H:%M:%SZ", true);
}

std::string localDateTime(std::int64_t epochSeconds)
{
    return format(epochSeconds, "%Y-%m-%d %H:%M:%S", false);
}

std::string localDate(std::int64_t epochSeconds)
{
    return format(epochSeconds, "%Y-%m-%d", false);
}

std::int64_t startOfLocalMonth(std::int64_t epochSeconds)
{
    const std::time_t time = static_cast<std::time_t>(epochSeconds);
    std::tm parts {};
    localtime_r(&time, &parts);
    parts.tm_mday = 1;
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    // Lets mktime decide whether daylight saving applies on the 1st. Keeping the flag of the given
    // day would be an hour off when the clocks changed during the month, as for 31 March in much
    // of Europe.
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}
