#pragma once

// The account operations that need no session, the password change, and the
// credential entries in the vault. Requesting operations never throw: they
// answer an AuthResult whose error text the screens show unchanged.

#include "auth_result.h"
#include "portal_environment.h"

#include <QCoroTask>

class AuthService
{
public:
    explicit AuthService(PortalEnvironmentPtr environment);

    [[nodiscard]] QCoro::Task<AuthResult> login(const QString &email, const QString &password) const;
    [[nodiscard]] QCoro::Task<AuthResult> registerAccount(const QString &name, const QString &email,
                                                          const QString &username, const QString &password) const;
    [[nodiscard]] QCoro::Task<AuthResult> googleAuth(const QString &idToken) const;
    [[nodiscard]] QCoro::Task<AuthResult> forgotPassword(const QString &email) const;
    [[nodiscard]] QCoro::Task<AuthResult> changePassword(const QString &currentPassword,
                                                         const QString &newPassword) const;

    // Vault reads throw SecureStoreError when the vault fails; the delete only
    // when it refuses the token's, and then all three entries stay.
    [[nodiscard]] QCoro::Task<std::optional<QString>> getToken() const;
    [[nodiscard]] QCoro::Task<std::optional<QString>> getName() const;
    [[nodiscard]] QCoro::Task<std::optional<QString>> getEmail() const;
    [[nodiscard]] QCoro::Task<bool> isLoggedIn() const;
    // Starts the vault's read of the token that isLoggedIn asks for next, so
    // that its answer is on its way while the first screens are built.
    void readTokenAhead() const;
    // Deletes the token, the name and the e-mail address, in that order, as
    // one (SecureStore::removeAll).
    [[nodiscard]] QCoro::Task<void> logout() const;

    static inline const QString kTokenKey = QStringLiteral("auth_token");
    static inline const QString kNameKey = QStringLiteral("auth_name");
    static inline const QString kEmailKey = QStringLiteral("auth_email");

private:
    PortalEnvironmentPtr m_environment;
};
