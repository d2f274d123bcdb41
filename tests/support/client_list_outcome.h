#pragma once

// What the request procedure makes of a client list's reply, as one text to
// compare: the clients, the portal's failure, or the error with its kind.
// Read as a document, as every other list is read, or by the client list's
// own reader. Header-only: the fuzz targets use it too.

#include "client_list_reader.h"
#include "portal_request.h"
#include "record_error.h"
#include "reply_reading.h"
#include "request_errors.h"

#include <QString>
#include <QStringList>

#include <cstddef>

namespace client_list_outcome {

inline QString describe(const QList<Client> &clients)
{
    QStringList rows;
    for (const Client &client : clients) {
        // Joined, not substituted: a name may hold "%1".
        rows.append(QStringList{QString::number(client.id()), client.name(), client.email(),
                                QString::number(client.activeServicesCount()),
                                client.createdAt().toString(Qt::ISODateWithMs)}
                        .join(QLatin1Char('|')));
    }
    return QString::number(clients.size()) + QStringLiteral(" clients: ") + rows.join(QStringLiteral("; "));
}

inline QString failed(const PortalReply &reply)
{
    return QStringLiteral("failed: ") + reply.message + (reply.endsSession ? QStringLiteral(" (ends session)") : QString());
}

template<typename Read>
QString outcomeOf(Read read)
{
    try {
        return read();
    } catch (const ReplyFormatError &error) {
        return QStringLiteral("ReplyFormatError: ") + QString::fromUtf8(error.what());
    } catch (const RecordTypeError &error) {
        return QStringLiteral("RecordTypeError: ") + QString::fromUtf8(error.what());
    } catch (const RecordRangeError &error) {
        return QStringLiteral("RecordRangeError: ") + QString::fromUtf8(error.what());
    }
}

// As every list is read: the reply as a document, then the list from it.
inline QString fromDocument(const QByteArray &body, const Clock &clock)
{
    return outcomeOf([&] {
        const PortalReply reply = readPortalReply(decodeReply(body));
        return reply.data ? describe(recordsFrom<Client>(*reply.data, "clients", true, clock)) : failed(reply);
    });
}

// As the client list is read: its clients built while the text is read.
inline QString fromReader(const QByteArray &body, const Clock &clock, std::size_t inPartsFrom)
{
    return outcomeOf([&] {
        ClientList list;
        const PortalReply reply = readPortalReply(decodeClientListReply(body, list, clock, inPartsFrom));
        return reply.data ? describe(takeClients(*reply.data, std::move(list))) : failed(reply);
    });
}

} // namespace client_list_outcome
