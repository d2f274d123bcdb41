#pragma once

// The one place a request to the portal is built: a form-encoded POST to the
// portal endpoint, answered by a JSON object.

#include "json_coercion.h"
#include "portal_environment.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

using FormFields = QList<std::pair<QString, QString>>;

// The body: every field percent-encoded ("+" too, which a form reader would
// take for a space), in the order given.
[[nodiscard]] QByteArray encodeForm(const FormFields &fields);

// The reply step: the body read as a JSON object. Throws ReplyFormatError
// (not JSON, or nested too deeply to read) or RecordTypeError (JSON, but not
// an object).
[[nodiscard]] Json decodeReply(const QByteArray &body);
// The same step for a body already read: decoded is nullopt when it was not
// JSON or nested too deeply.
[[nodiscard]] Json replyObject(std::optional<Json> decoded);

// How a request reads its reply's body; a large body is read on a worker.
// The body may be a view of memory the request owns: read it during the
// call and keep nothing that points into it (a copy of the QByteArray does).
using ReplyDecoder = std::function<Json(const QByteArray &body)>;

// Posts the form, with the session header when token is not empty, and
// answers the reply's JSON object whatever the HTTP status. Throws
// ConnectionError, TimeoutError (after timeLimit for the whole reply),
// ReplyFormatError or RecordTypeError (a reply that is not an object).
[[nodiscard]] QCoro::Task<Json> postForm(PortalEnvironmentPtr environment, FormFields fields, QString token,
                                         std::chrono::milliseconds timeLimit, ReplyDecoder decoder = decodeReply);
