#pragma once

// The sign-in form: its field checks on submit, then the authentication
// store's login with the trimmed e-mail address and the password as typed.

#include "account_form_controller.h"

class LoginController : public AccountFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString emailError READ emailError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldErrorsChanged)

public:
    explicit LoginController(QObject *parent = nullptr);

    // False when a check failed (the messages show under the fields) or the
    // form is busy.
    Q_INVOKABLE bool submit(const QString &email, const QString &password);

    [[nodiscard]] QString emailError() const { return m_emailError; }
    [[nodiscard]] QString passwordError() const { return m_passwordError; }

signals:
    void fieldErrorsChanged();

private:
    QString m_emailError;
    QString m_passwordError;
};
