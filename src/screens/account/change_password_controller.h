#pragma once

// Changes the signed-in user's password and adopts the new session token the
// portal answers with. The screen keeps its own busy flag and error line.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppContext;

class ChangePasswordController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentError READ currentError NOTIFY changed)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY changed)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit ChangePasswordController(QObject *parent = nullptr);

    // False when a check failed or a change is already on its way.
    Q_INVOKABLE bool changePassword(const QString &current, const QString &newPassword,
                                    const QString &confirmation);

    [[nodiscard]] QString currentError() const { return m_currentError; }
    [[nodiscard]] QString newPasswordError() const { return m_newPasswordError; }
    [[nodiscard]] QString confirmationError() const { return m_confirmationError; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error; }

signals:
    void changed();
    // The password was changed: the screen closes.
    void done();

private:
    QCoro::Task<> request(QString current, QString newPassword);

    QPointer<AppContext> m_app;
    QString m_currentError;
    QString m_newPasswordError;
    QString m_confirmationError;
    bool m_busy = false;
    QString m_error;
};
