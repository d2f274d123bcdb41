#pragma once

// The registration form: its five field checks on submit, then the
// authentication store's registration with the trimmed name, e-mail address
// and user name, and the password as typed.

#include "account_form_controller.h"

class RegisterController : public AccountFormController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nameError READ nameError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY fieldErrorsChanged)

public:
    explicit RegisterController(QObject *parent = nullptr);

    Q_INVOKABLE bool submit(const QString &name, const QString &email, const QString &username,
                            const QString &password, const QString &confirmation);

    [[nodiscard]] QString nameError() const { return m_nameError; }
    [[nodiscard]] QString emailError() const { return m_emailError; }
    [[nodiscard]] QString usernameError() const { return m_usernameError; }
    [[nodiscard]] QString passwordError() const { return m_passwordError; }
    [[nodiscard]] QString confirmationError() const { return m_confirmationError; }

signals:
    void fieldErrorsChanged();

private:
    QString m_nameError;
    QString m_emailError;
    QString m_usernameError;
    QString m_passwordError;
    QString m_confirmationError;
};
