#pragma once

// The client list's reply read in one pass: the clients are built as the
// text is read, and only the rest of the reply becomes a JSON document. The
// list is the one large reply, and a document of ten thousand objects cost
// more to build and free than the clients made from it. A long list is read
// in two halves at once.

#include "client.h"
#include "json_coercion.h"

#include <QByteArray>
#include <QList>

#include <exception>
#include <optional>
#include <string_view>

// The clients of a list, in order, up to the first element that is not a
// client; why that one is not.
struct ClientList
{
    QList<Client> clients;
    std::exception_ptr error;
};

struct ClientListReply
{
    // The reply, with its list under "clients" in "data" left empty when it
    // is a list; the same document otherwise.
    Json reply;
    // That list's clients (of the last list, when the key is repeated).
    ClientList list;
};

// From this length on, a reply is read in parts at once, its list's second
// half on another worker.
inline constexpr std::size_t kClientListInPartsFrom = 256 * 1024;

// As readJson: nullopt when the text is not JSON or nests deeper than
// kMaxJsonDepth.
[[nodiscard]] std::optional<ClientListReply> readClientListReply(
    std::string_view text, const Clock &clock = systemClock(), std::size_t inPartsFrom = kClientListInPartsFrom);

// The same, read in parts: nullopt also when the reply has no list to split
// (no list, a list of one, a repeated or escaped key) or a part does not read.
[[nodiscard]] std::optional<ClientListReply> readClientListInParts(std::string_view text,
                                                                   const Clock &clock = systemClock());

// The reply step for the client list: the reply's object, as decodeReply
// answers and throws, with the list's clients set aside in `list`.
[[nodiscard]] Json decodeClientListReply(const QByteArray &body, ClientList &list,
                                         const Clock &clock = systemClock(),
                                         std::size_t inPartsFrom = kClientListInPartsFrom);

// The clients under "clients" in the reply's data, given what was set aside
// while it was read: what recordsFrom<Client>(data, "clients", true) answers
// and throws for the same reply read as a document.
[[nodiscard]] QList<Client> takeClients(const Json &data, ClientList list);
