// The store's settings read from an arbitrary JSON value, as the dashboard
// answer carries them.

#include "fuzz_input.h"
#include "record_error.h"
#include "store_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto value = jsonOf(data, size);
    if (!value)
        return 0;
    const Json *chosen = value->is_object() ? firstOf(*value, {"store_settings", "store"}) : nullptr;
    try {
        static_cast<void>(StoreSettings::parse(chosen == nullptr ? *value : *chosen, QStringLiteral("shop.example")));
    } catch (const RecordTypeError &) {
    }
    return 0;
}
