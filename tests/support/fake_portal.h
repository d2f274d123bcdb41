#pragma once

// A scripted portal on real loopback HTTP: it records every request (method,
// path, headers, form fields in their order) and answers each with a scripted
// status, body and delay.
//
//   FakePortal portal;
//   portal.on("halvane_mobile_clients", FakeReply::success(R"({"clients": []})"));
//   portal.next(FakeReply::failure("Nope").withStatus(500).after(50ms));
//
// A reply for an action answers every request with that action; other requests
// take the queued replies in order, then an unscripted failure.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <deque>
#include <utility>

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct FakeReply
{
    int status = 200;
    QByteArray body;
    std::chrono::milliseconds delay{0};
    HeaderList headers;

    // {"success": true, "data": <data>}
    static FakeReply success(const QByteArray &dataJson = "{}");
    // {"success": false, "data": {"message": <message>}}
    static FakeReply failure(const QString &message);
    static FakeReply raw(const QByteArray &body, int status = 200);
    static FakeReply redirect(const QByteArray &location, int status = 307);

    FakeReply withStatus(int code) const;
    FakeReply after(std::chrono::milliseconds wait) const;
};

struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    HeaderList headers;
    QList<std::pair<QString, QString>> fields;
    QByteArray body;

    // The header's value (names compare case-insensitively), or a null array.
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
    [[nodiscard]] bool hasHeader(const QByteArray &name) const { return !header(name).isNull(); }
    // The first field of that name, or a null string.
    [[nodiscard]] QString field(const QString &name) const;
    [[nodiscard]] QStringList fieldNames() const;
    [[nodiscard]] QString action() const { return field(QStringLiteral("action")); }
};

class FakePortal : public QObject
{
    Q_OBJECT

public:
    explicit FakePortal(QObject *parent = nullptr);
    ~FakePortal() override;

    // http://127.0.0.1:PORT
    [[nodiscard]] QUrl origin() const;

    FakePortal &on(const QString &action, FakeReply reply);
    FakePortal &next(FakeReply reply);

    [[nodiscard]] const QList<RecordedRequest> &requests() const { return m_requests; }
    [[nodiscard]] QList<RecordedRequest> requestsFor(const QString &action) const;
    // How many replies have been written so far (a delayed one counts once sent).
    [[nodiscard]] int repliesSent() const { return m_repliesSent; }
    void clear();

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(class QTcpSocket *socket);
    void answer(class QTcpSocket *socket, const RecordedRequest &request);

    QTcpServer m_server;
    QHash<QString, FakeReply> m_byAction;
    std::deque<FakeReply> m_queue;
    QList<RecordedRequest> m_requests;
    int m_repliesSent = 0;
    QHash<class QTcpSocket *, QByteArray> m_buffers;
};
