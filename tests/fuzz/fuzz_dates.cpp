// The lenient date reader: any text as an ISO-8601 date, and any JSON value
// as a record's date field (seconds, text or anything else).

#include "fuzz_input.h"
#include "record_error.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const FixedClock clock(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    static_cast<void>(parseIsoDateTime(text));
    const Json asText = std::string(text);
    static_cast<void>(parseDate(&asText, clock));
    if (const auto value = jsonOf(data, size)) {
        try {
            static_cast<void>(parseDate(&*value, clock));
        } catch (const RecordRangeError &) {
        }
    }
    return 0;
}
