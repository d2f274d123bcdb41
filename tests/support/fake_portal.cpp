/*
 * Serves scripted replies over a loopback TCP server and records what clients send. Bytes collect
 * per socket until a whole request has arrived; it is then parsed, recorded, announced by a signal
 * and answered, and the connection is closed after the reply. Replies are plain values that can be
 * adjusted by chaining. Script a reply before its request arrives, because the choice is made when
 * the request is complete, even if sending is delayed.
 */
#include "fake_portal.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

FakeReply FakeReply::success(const QByteArray &dataJson)
{
    // The data is pasted in unparsed, so malformed JSON reaches the client exactly as given.
    return raw(R"({"success": true, "data": )" + dataJson + "}");
}

FakeReply FakeReply::failure(const QString &message)
{
    const QJsonObject reply{{QStringLiteral("success"), false},
                            {QStringLiteral("data"), QJsonObject{{QStringLiteral("message"), message}}}};
    // Serialized rather than concatenated, so quotes or backslashes in the message are escaped.
    return raw(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

FakeReply FakeReply::raw(const QByteArray &body, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

FakeReply FakeReply::redirect(const QByteArray &location, int status)
{
    FakeReply reply = raw({}, status);
    reply.headers.append({"Location", location});
    return reply;
}

FakeReply FakeReply::withStatus(int code) const
{
    FakeReply copy = *this;
    copy.status = code;
    return copy;
}

FakeReply FakeReply::after(std::chrono::milliseconds wait) const
{
    FakeReply copy = *this;
    copy.delay = wait;
    return copy;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString RecordedRequest::field(const QString &name) const
{
    for (const auto &[key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

QStringList RecordedRequest::fieldNames() const
{
    QStringList names;
    for (const auto &field : fields)
        names.append(field.first);
    return names;
}

FakePortal::FakePortal(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakePortal::onNewConnection);
    // Port 0 lets the system pick a free port, so several portals can run side by side; origin()
    // reads the chosen one back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("FakePortal: cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
}

FakePortal::~FakePortal() = default;

QUrl FakePortal::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

FakePortal &FakePortal::on(const QString &action, FakeReply reply)
{
    m_byAction.insert(action, std::move(reply));
    return *this;
}

FakePortal &FakePortal::next(FakeReply reply)
{
    m_queue.push_back(std::move(reply));
    return *this;
}

QList<RecordedRequest> FakePortal::requestsFor(const QString &action) const
{
    QList<RecordedRequest> matching;
    for (const auto &request : m_requests) {
        if (request.action() == action)
            matching.append(request);
    }
    return matching;
}

void FakePortal::clear()
{
    // A delayed reply already under way holds its own copy: it is still sent after this and raises
    // the count again.
    m_repliesSent = 0;
    m_byAction.clear();
    m_queue.clear();
    m_requests.clear();
}

void FakePortal::onNewConnection()
{
    // One signal may stand for several waiting connections, so take them until none is left.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Buffers are keyed by address, which a later socket may reuse; leftover bytes would
            // then precede its request.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

namespace {

QList<std::pair<QString, QString>> decodeForm(const QByteArray &body)
{
    QList<std::pair<QString, QString>> fields;
    // Splitting an empty body would give one empty part, and so a nameless field.
    if (body.isEmpty())
        return fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // Plus signs become spaces before percent-decoding, so an encoded plus survives: "a%2Bb+c"
        // gives "a+b c".
        auto decode = [](QByteArray part) { return QUrl::fromPercentEncoding(part.replace('+', ' ')); };
        // Only the first "=" separates, so "a=b=c" is "a" with "b=c"; a part without one is a name
        // with a null value.
        fields.append({decode(pair.left(eq < 0 ? pair.size() : eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1))});
    }
    return fields;
}

} // namespace

void FakePortal::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // The 4 is the blank-line separator: with headerEnd 100 and a length of 20, 124 bytes are
    // needed. Until then nothing is consumed, and the next read parses the headers again.
    if (buffer.size() < headerEnd + 4 + contentLength)
        return;
    request.body = buffer.mid(headerEnd + 4, contentLength);
    buffer.remove(0, headerEnd + 4 + contentLength);
    if (request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        request.fields = decodeForm(request.body);

    // Recorded before the signal, so a directly connected slot finds the request in the list and
    // can still script its reply.
    m_requests.append(request);
    emit requestReceived();
    answer(socket, request);
}

void FakePortal::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    FakeReply reply;
    if (const auto it = m_byAction.constFind(request.action()); it != m_byAction.constEnd()) {
        reply = *it;
    } else if (!m_queue.empty()) {
        reply = m_queue.front();
        m_queue.pop_front();
    } else {
        // This goes out with status 200, so the client meets a portal failure, not an HTTP error.
        reply = FakeReply::failure(QStringLiteral("Unscripted request"));
    }

    // A delay can outlast the socket or the portal, so both are checked again when sending.
    QPointer<QTcpSocket> target(socket);
    QPointer<FakePortal> portal(this);
    auto send = [target, portal, reply] {
        if (!target || !portal)
            return;
        ++portal->m_repliesSent;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        head += "Content-Type: application/json\r\n";
        // A scripted length may claim more than the body holds.
        if (!std::any_of(reply.headers.cbegin(), reply.headers.cend(), [](const auto &header) {
                return header.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
            }))
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n";
        for (const auto &[name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        target->write(head + "\r\n" + reply.body);
        // Closes only after the pending bytes are written, so the reply is not cut off.
        target->disconnectFromHost();
    };
    if (reply.delay.count() > 0)
        QTimer::singleShot(reply.delay, socket, send);
    else
        send();
}
