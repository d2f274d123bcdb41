// Arbitrary bytes as a portal's answer, through the reply step: decoding,
// success or failure, and the lists the screens ask for. Every malformed
// answer must end in one of the errors the screens show. The client list,
// read by its own reader while the text is read (whole, and in two halves
// wherever the text allows), must come out as it does from the document.

#include "client.h"
#include "client_list_outcome.h"
#include "fuzz_input.h"
#include "portal_request.h"
#include "reply_reading.h"
#include "request_errors.h"
#include "ticket.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void expectSameClients(const QByteArray &body)
{
    const FixedClock clock(QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC));
    const QString document = client_list_outcome::fromDocument(body, clock);
    for (const std::size_t inPartsFrom : {SIZE_MAX, std::size_t{0}}) {
        const QString read = client_list_outcome::fromReader(body, clock, inPartsFrom);
        if (read != document) {
            std::fprintf(stderr, "the client list reads otherwise (%s):\n  %s\nas a document:\n  %s\n",
                         inPartsFrom == 0 ? "in parts" : "whole", qPrintable(read), qPrintable(document));
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body = bytesOf(data, size);
    try {
        const PortalReply reply = readPortalReply(decodeReply(body));
        if (reply.data) {
            static_cast<void>(recordsFrom<Client>(*reply.data, "clients", true));
            static_cast<void>(recordsFrom<Ticket>(*reply.data, "tickets", true));
        }
    } catch (const ReplyFormatError &) {
    } catch (const RecordTypeError &) {
    } catch (const RecordRangeError &) {
    }
    expectSameClients(body);
    return 0;
}
