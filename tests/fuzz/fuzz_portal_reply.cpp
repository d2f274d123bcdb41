// Arbitrary bytes as a portal's answer, through the reply step: decoding,
// success or failure, and the lists the screens ask for. Every malformed
// answer must end in one of the errors the screens show.

#include "client.h"
#include "fuzz_input.h"
#include "portal_request.h"
#include "reply_reading.h"
#include "request_errors.h"
#include "ticket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const PortalReply reply = readPortalReply(decodeReply(bytesOf(data, size)));
        if (!reply.data)
            return 0;
        static_cast<void>(recordsFrom<Client>(*reply.data, "clients", true));
        static_cast<void>(recordsFrom<Ticket>(*reply.data, "tickets", true));
    } catch (const ReplyFormatError &) {
    } catch (const RecordTypeError &) {
    } catch (const RecordRangeError &) {
    }
    return 0;
}
