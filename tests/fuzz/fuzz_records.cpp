// Every record read from an arbitrary JSON value through the entries the
// request procedure uses: as a list under its key, and as the single record
// under a key or the data itself. A value of the wrong shape must end in the
// record errors the screens show, never in anything else.

#include "app_notification.h"
#include "client.h"
#include "dashboard_data.h"
#include "fuzz_input.h"
#include "reply_reading.h"
#include "service.h"
#include "ticket.h"
#include "ticket_message.h"
#include "transaction.h"

namespace {

template<typename Record>
void readAsListAndRecord(const Json &value)
{
    const Json data = {{"list", value}};
    try {
        static_cast<void>(recordsFrom<Record>(data, "list", true));
    } catch (const RecordTypeError &) {
    } catch (const RecordRangeError &) {
    }
    if constexpr (!std::is_same_v<Record, Json>) {
        try {
            static_cast<void>(recordFrom<Record>(value.is_object() ? value : data, "record"));
        } catch (const RecordTypeError &) {
        } catch (const RecordRangeError &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto value = jsonOf(data, size);
    if (!value)
        return 0;
    readAsListAndRecord<Client>(*value);
    readAsListAndRecord<Service>(*value);
    readAsListAndRecord<Ticket>(*value);
    readAsListAndRecord<TicketMessage>(*value);
    readAsListAndRecord<Transaction>(*value);
    readAsListAndRecord<AppNotification>(*value);
    readAsListAndRecord<Json>(*value);
    if (value->is_object()) {
        try {
            static_cast<void>(DashboardData::fromJson(*value, QStringLiteral("Stored"), std::nullopt));
        } catch (const RecordTypeError &) {
        } catch (const RecordRangeError &) {
        }
    }
    return 0;
}
