#pragma once

// The splash's one decision: once the stored-session check settles, go home
// (a stored token) or to sign-in (none). When the vault cannot be read it says
// why and can try again, rather than wait for ever.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppContext;
class AuthNotifier;

class SplashController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString vaultError READ vaultError NOTIFY vaultErrorChanged)

public:
    explicit SplashController(QObject *parent = nullptr);

    // Reads the authentication store (creating it starts the check) and
    // follows it from now on.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();

    [[nodiscard]] QString vaultError() const;

signals:
    void showHome();
    void showLogin();
    void vaultErrorChanged();

private:
    void decide();

    QPointer<AuthNotifier> m_auth;
    bool m_decided = false;
};
