#pragma once

// The sign-in form's rules: the field checks on submit, the busy and spinner
// flags derived from the authentication store, the shared error line, and
// the move home once the store reports the user signed in.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AuthNotifier;

class LoginController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString emailError READ emailError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY statusChanged)
    Q_PROPERTY(bool showSpinner READ showSpinner NOTIFY statusChanged)
    Q_PROPERTY(QString errorLine READ errorLine NOTIFY statusChanged)
    Q_PROPERTY(bool googleInProgress READ googleInProgress NOTIFY statusChanged)

public:
    explicit LoginController(QObject *parent = nullptr);

    // Checks the fields; when they pass, signs in with the trimmed e-mail
    // address and the password as typed. False when a check failed.
    Q_INVOKABLE bool submit(const QString &email, const QString &password);

    [[nodiscard]] QString emailError() const { return m_emailError; }
    [[nodiscard]] QString passwordError() const { return m_passwordError; }
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool showSpinner() const;
    [[nodiscard]] QString errorLine() const;
    [[nodiscard]] bool googleInProgress() const { return m_googleInProgress; }

signals:
    void fieldErrorsChanged();
    void statusChanged();
    // The user is signed in: the home screen takes the whole stack.
    void authenticated();

private:
    void onAuthChanged();

    QPointer<AuthNotifier> m_auth;
    QString m_emailError;
    QString m_passwordError;
    bool m_googleInProgress = false;
};
