#include "portal_request.h"

#include "off_thread.h"
#include "record_error.h"
#include "request_errors.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply != nullptr)
            reply->deleteLater();
    }
};

// A body is taken from the reply as it arrives, into one buffer as long as
// the reply says it is: the network's own pieces are given back as they come
// instead of being held until the end and then copied together. A claimed
// length beyond this is not trusted that far.
constexpr qint64 kLargestReservedBody = 32 * 1024 * 1024;

// The buffer's pages made at once, rather than one fault at a time as the
// pieces are copied in: the body fills them all.
void makePages(QByteArray &body)
{
#ifdef MADV_POPULATE_WRITE
    const auto pageSize = static_cast<quintptr>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<quintptr>(body.data());
    const auto from = (begin + pageSize - 1) & ~(pageSize - 1);
    const auto to = (begin + static_cast<quintptr>(body.capacity())) & ~(pageSize - 1);
    // Older kernels refuse it; the pages are then made as they are written.
    if (to > from)
        static_cast<void>(::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE));
#else
    Q_UNUSED(body);
#endif
}

void takeArrived(QNetworkReply &reply, QByteArray &body)
{
    if (body.isEmpty()) {
        const qint64 claimed = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
        body.reserve(std::clamp<qint64>(claimed, 0, kLargestReservedBody));
        if (claimed >= kWorkerReplyBytes)
            makePages(body);
    }
    // Straight into the buffer: readAll() would copy each piece once more.
    const qsizetype at = body.size();
    body.resize(at + reply.bytesAvailable());
    const qint64 read = reply.read(body.data() + at, body.size() - at);
    body.resize(at + std::max<qint64>(read, 0));
}

} // namespace

QByteArray encodeForm(const FormFields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

Json decodeReply(const QByteArray &body)
{
    return replyObject(readJson(body));
}

Json replyObject(std::optional<Json> decoded)
{
    if (!decoded)
        throw ReplyFormatError("The portal's reply is not valid JSON.");
    if (!decoded->is_object())
        throw RecordTypeError(std::string("The portal's reply is not an object, it is ") + decoded->type_name() + ".");
    return std::move(*decoded);
}

QCoro::Task<Json> postForm(PortalEnvironmentPtr environment, FormFields fields, QString token,
                           std::chrono::milliseconds timeLimit, ReplyDecoder decoder)
{
    QNetworkRequest request(environment->settings().endpoint());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    if (!token.isEmpty())
        request.setRawHeader(QByteArrayLiteral("X-HV-TOKEN"), token.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        environment->network().post(request, encodeForm(fields)));
    // Shared with the connection: a request given up while the reply still
    // arrives leaves the connection a buffer to write into until the reply goes.
    const auto arrived = std::make_shared<QByteArray>();
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [arrived, from = reply.get()] { takeArrived(*from, *arrived); });
    // The limit is on the whole reply, not on a pause between its bytes.
    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeLimit);
    if (!finished) {
        reply->abort();
        throw TimeoutError("The portal did not answer in time.");
    }
    // Any HTTP status is read alike; a missing or cut-off reply is a
    // connection error (network-layer codes lie below the HTTP ones).
    const bool networkFailed = reply->error() != QNetworkReply::NoError
                               && reply->error() < QNetworkReply::ContentAccessDenied;
    if (networkFailed || !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        throw ConnectionError("Could not connect to the portal (" + reply->errorString().toStdString() + ").");
    }
    takeArrived(*reply, *arrived);
    const QByteArray body = std::move(*arrived);
    auto decode = [body, decoder = std::move(decoder)] { return decoder(body); };
    // Not a conditional expression: GCC 12 mishandles a co_await inside one.
    if (body.size() >= kWorkerReplyBytes)
        co_return co_await runOffThread(std::move(decode));
    co_return decode();
}
