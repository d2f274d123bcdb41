#pragma once

// Loopback helpers for the tests of the browser sign-in: a port nothing
// listens on, and an ID token that carries a given nonce.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>

// A port that was free a moment ago; the listener under test binds it next.
[[nodiscard]] inline quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free loopback port");
    return probe.serverPort();
}

[[nodiscard]] inline QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// An unsigned JWT with this payload: the client only reads the nonce.
[[nodiscard]] inline QString jwt(const QByteArray &payload)
{
    return QString::fromLatin1(base64Url(R"({"alg":"RS256","typ":"JWT"})") + '.' + base64Url(payload) + ".sig");
}

[[nodiscard]] inline QString idTokenFor(const QString &nonce, const QString &subject = QStringLiteral("1"))
{
    return jwt(QStringLiteral(R"({"sub":"%1","nonce":"%2"})").arg(subject, nonce).toUtf8());
}
