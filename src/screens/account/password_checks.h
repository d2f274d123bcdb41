#pragma once

// The password checks the registration and change-password forms share. Each
// answers the field's first failing message, or an empty text.

#include <QString>

inline constexpr int kMinimumPasswordLength = 6;

// Empty → emptyMessage; fewer than six characters → the length message.
[[nodiscard]] inline QString checkNewPassword(const QString &password, const QString &emptyMessage)
{
    if (password.isEmpty())
        return emptyMessage;
    if (password.size() < kMinimumPasswordLength)
        return QStringLiteral("Password must be at least 6 characters");
    return {};
}

// Empty → emptyMessage; any difference, letter case included → "Passwords do not match".
[[nodiscard]] inline QString checkConfirmation(const QString &confirmation, const QString &password,
                                               const QString &emptyMessage)
{
    if (confirmation.isEmpty())
        return emptyMessage;
    if (confirmation != password)
        return QStringLiteral("Passwords do not match");
    return {};
}
