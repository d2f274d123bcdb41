#include "portal_request.h"

#include "off_thread.h"
#include "record_error.h"
#include "request_errors.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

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
void makePages(char *data, std::size_t length)
{
#ifdef MADV_POPULATE_WRITE
    const auto pageSize = static_cast<quintptr>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<quintptr>(data);
    const auto from = (begin + pageSize - 1) & ~(pageSize - 1);
    const auto to = (begin + static_cast<quintptr>(length)) & ~(pageSize - 1);
    // Older kernels refuse it; the pages are then made as they are written.
    if (to > from)
        static_cast<void>(::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE));
#else
    Q_UNUSED(data);
    Q_UNUSED(length);
#endif
}

// Memory of its own for a body of at least one large page, laid out in large
// pages where the system offers them (transparent huge pages): the body is
// written once here and read again by the workers that decode it, and each
// small page costs a fault the first time it is touched, which on a virtual
// machine costs more than copying the page. 2.5 MB are some 600 small pages,
// or one large page and a few small ones. One area is kept for the next such
// body (the client list is reloaded whole), so a reload makes no pages at all.
struct BodyArea
{
    char *data = nullptr;
    std::size_t length = 0;
};

class BodyMemory
{
public:
    static constexpr std::size_t kLargePage = 2 * 1024 * 1024;

    // An area of at least `length` bytes; none when the system has none.
    static BodyArea take(std::size_t length)
    {
#ifdef Q_OS_LINUX
        {
            const std::lock_guard lock(s_mutex);
            if (s_spare.length >= length)
                return std::exchange(s_spare, BodyArea{});
        }
        const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t wanted = (length + pageSize - 1) & ~(pageSize - 1);
        // Mapped with a large page to spare, so that it can start on one.
        void *mapped = ::mmap(nullptr, wanted + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return {};
        const auto begin = reinterpret_cast<quintptr>(mapped);
        const quintptr start = (begin + kLargePage - 1) & ~quintptr(kLargePage - 1);
        const quintptr end = begin + wanted + kLargePage;
        if (start > begin)
            ::munmap(mapped, start - begin);
        if (end > start + wanted)
            ::munmap(reinterpret_cast<void *>(start + wanted), end - (start + wanted));
        const BodyArea area {reinterpret_cast<char *>(start), wanted};
        // Large pages only where the body fills them: its end stays in small ones.
        static_cast<void>(::madvise(area.data, wanted & ~(kLargePage - 1), MADV_HUGEPAGE));
        makePages(area.data, wanted);
        return area;
#else
        Q_UNUSED(length);
        return {};
#endif
    }

    static void give(BodyArea area)
    {
#ifdef Q_OS_LINUX
        BodyArea unused = area;
        if (area.data != nullptr && area.length <= kLargestSpare) {
            const std::lock_guard lock(s_mutex);
            if (s_spare.length < area.length)
                unused = std::exchange(s_spare, area);
        }
        if (unused.data != nullptr)
            ::munmap(unused.data, unused.length);
#else
        Q_UNUSED(area);
#endif
    }

private:
    // A spare beyond this is given back: few bodies are that long.
    static constexpr std::size_t kLargestSpare = 8 * 1024 * 1024;
    static inline std::mutex s_mutex;
    static inline BodyArea s_spare;
};

// The body of one reply, as it arrives.
class ArrivingBody
{
public:
    ArrivingBody() = default;
    ~ArrivingBody() { BodyMemory::give(std::exchange(m_area, BodyArea{})); }
    ArrivingBody(const ArrivingBody &) = delete;
    ArrivingBody &operator=(const ArrivingBody &) = delete;

    void take(QNetworkReply &reply)
    {
        if (!m_started) {
            m_started = true;
            const qint64 claimed = std::clamp<qint64>(reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(),
                                                      0, kLargestReservedBody);
            if (claimed >= static_cast<qint64>(BodyMemory::kLargePage))
                m_area = BodyMemory::take(static_cast<std::size_t>(claimed));
            if (m_area.data == nullptr) {
                m_grown.reserve(claimed);
                if (claimed >= kWorkerReplyBytes)
                    makePages(m_grown.data(), static_cast<std::size_t>(m_grown.capacity()));
            }
        }
        const qint64 available = reply.bytesAvailable();
        if (m_area.data != nullptr && static_cast<std::size_t>(m_size + available) > m_area.length) {
            // More than the reply announced: on in an ordinary buffer.
            m_grown = QByteArray(m_area.data, m_size);
            BodyMemory::give(std::exchange(m_area, BodyArea{}));
        }
        if (m_area.data != nullptr) {
            m_size += std::max<qint64>(reply.read(m_area.data + m_size, available), 0);
            return;
        }
        // Straight into the buffer: readAll() would copy each piece once more.
        const qsizetype at = m_grown.size();
        m_grown.resize(at + available);
        const qint64 read = reply.read(m_grown.data() + at, available);
        m_grown.resize(at + std::max<qint64>(read, 0));
    }

    // The body so far, not copied: read it only while this lives.
    [[nodiscard]] QByteArray bytes() const
    {
        return m_area.data != nullptr ? QByteArray::fromRawData(m_area.data, m_size) : m_grown;
    }

private:
    bool m_started = false;
    QByteArray m_grown;
    BodyArea m_area;
    qsizetype m_size = 0;
};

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
    const auto arrived = std::make_shared<ArrivingBody>();
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [arrived, from = reply.get()] { arrived->take(*from); });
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
    arrived->take(*reply);
    const QByteArray body = arrived->bytes();
    // The decoding holds the buffer it reads.
    auto decode = [arrived, body, decoder = std::move(decoder)] { return decoder(body); };
    // Not a conditional expression: GCC 12 mishandles a co_await inside one.
    if (body.size() >= kWorkerReplyBytes)
        co_return co_await runOffThread(std::move(decode));
    co_return decode();
}
