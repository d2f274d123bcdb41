#pragma once

// Asks the portal to e-mail a password-reset link. The screen keeps its own
// progress: sending, sent (the confirmation box) or an error line.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class ForgotPasswordController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit ForgotPasswordController(QObject *parent = nullptr);

    // False when the field check failed or a request is already on its way.
    Q_INVOKABLE bool sendResetLink(const QString &email);

    [[nodiscard]] QString emailError() const { return m_emailError; }
    [[nodiscard]] bool sending() const { return m_sending; }
    [[nodiscard]] bool sent() const { return m_sent; }
    [[nodiscard]] QString error() const { return m_error; }

signals:
    void changed();

private:
    QCoro::Task<> request(QString email);

    QPointer<AppContext> m_app;
    QString m_emailError;
    bool m_sending = false;
    bool m_sent = false;
    QString m_error;
};
