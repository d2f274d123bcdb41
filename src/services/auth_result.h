#pragma once

// What an account operation answers instead of raising: the outcome, the text
// to show when it failed, and the operation's values.

#include <QString>
#include <QVariantMap>

#include <optional>

struct AuthResult
{
    bool success = false;
    QString error;                    // when !success
    std::optional<QString> token;     // login, register, googleAuth, changePassword
    std::optional<QString> name;      // login, register, googleAuth; may be empty
    std::optional<bool> isNewUser;    // googleAuth
    std::optional<QString> message;   // forgotPassword: data "message"

    [[nodiscard]] static AuthResult failure(QString error)
    {
        AuthResult result;
        result.error = std::move(error);
        return result;
    }

    // The result as a map: "success", "error", "token", "name", "is_new_user",
    // and "data" = {"message"}, each present only when set.
    [[nodiscard]] QVariantMap toMap() const
    {
        QVariantMap map{{QStringLiteral("success"), success}};
        if (!success)
            map.insert(QStringLiteral("error"), error);
        if (token)
            map.insert(QStringLiteral("token"), *token);
        if (name)
            map.insert(QStringLiteral("name"), *name);
        if (isNewUser)
            map.insert(QStringLiteral("is_new_user"), *isNewUser);
        if (message)
            map.insert(QStringLiteral("data"), QVariantMap{{QStringLiteral("message"), *message}});
        return map;
    }
};
