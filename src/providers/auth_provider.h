#pragma once

// Whether a user is signed in: restores a stored session at start, runs the
// sign-in attempts, and signs out, discarding every data store.

#include "api_service.h"
#include "auth_service.h"
#include "loading_status.h"
#include "notifier.h"
#include "provider_container.h"
#include "records_to_qml.h"

struct AuthState
{
    Q_GADGET
    Q_PROPERTY(StateEnums::AuthStatus status MEMBER status CONSTANT)
    Q_PROPERTY(QVariant token READ tokenValue CONSTANT)
    Q_PROPERTY(QVariant error READ errorText CONSTANT)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated CONSTANT)

public:
    AuthStatus status = AuthStatus::Initial;
    std::optional<QString> token;
    std::optional<QString> error;

    [[nodiscard]] bool isAuthenticated() const { return status == AuthStatus::Authenticated; }
    // A new status, the token kept and the error dropped.
    [[nodiscard]] AuthState copyWith(AuthStatus newStatus) const { return {newStatus, token, std::nullopt}; }

    [[nodiscard]] QVariant tokenValue() const { return toVariant(token); }
    [[nodiscard]] QVariant errorText() const { return toVariant(error); }
};

class AuthNotifier : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(AuthState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString vaultError READ vaultError NOTIFY vaultErrorChanged)

public:
    // Starts the stored-session check at once.
    explicit AuthNotifier(ProviderContainer &container, QObject *parent = nullptr);

    [[nodiscard]] const AuthState &state() const { return m_state; }
    // Why the stored session could not be read at start; empty otherwise.
    [[nodiscard]] QString vaultError() const { return m_vaultError; }

    QCoro::Task<> checkAuth();
    QCoro::Task<> login(QString email, QString password);
    QCoro::Task<> registerAccount(QString name, QString email, QString username, QString password);
    QCoro::Task<AuthResult> googleLogin(QString idToken);
    void authenticateWithToken(const QString &token);
    // Tells the portal, clears the vault, discards the eight data stores and
    // ends unauthenticated. A failing vault throws and changes nothing.
    QCoro::Task<> logout();

    // Runs the stored-session check again after the vault failed.
    Q_INVOKABLE void retryCheck();

signals:
    void vaultErrorChanged();

private:
    void setState(AuthState state);
    void setVaultError(const QString &error);
    void settleAttempt(const AuthResult &result);

    QPointer<ProviderContainer> m_container;
    AuthService m_auth;
    ApiService m_api;
    AuthState m_state;
    QString m_vaultError;
};
