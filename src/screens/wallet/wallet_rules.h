#pragma once

// The Wallet tab's rules as plain functions: the top-up amount and its
// minimum, the checkout address, the saved-card readings and the
// transaction texts. The tab's controllers and the tests share them.

#include "json_coercion.h"
#include "transaction.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <exception>
#include <optional>

namespace WalletRules {

inline constexpr int kPresetAmounts[] = { 25, 50, 100, 250 };

// The custom field's text as an amount: ASCII digits with at most one "."
// between digits, blanks around them allowed. Anything else is none: a
// thousands separator ("1,000"), a decimal comma, a sign, an exponent, hex,
// "5." or ".5", "inf", or digits beyond what a double holds.
[[nodiscard]] std::optional<double> parseAmount(const QString &text);
// The selected preset wins over the field; 0 means no preset.
[[nodiscard]] std::optional<double> currentAmount(int selectedPreset, const QString &customText);
// $10 once a top-up reply said it is not the first; $20 before that.
[[nodiscard]] double minimumAmount(std::optional<bool> isFirstTopUp);
[[nodiscard]] bool isValidAmount(std::optional<double> amount, double minimum);

// The hosted payment page. Each value is percent-encoded as a query value,
// so no value can add, end or change a parameter of the address.
[[nodiscard]] QUrl checkoutUrl(const QUrl &origin, const QString &clientSecret, double amount, const QString &token);

// The text shown for a failed top-up: a rate limit gets its own sentence.
[[nodiscard]] QString topUpErrorText(const std::exception_ptr &error);
inline const QString kRateLimitText = QStringLiteral("Too many failed attempts. Please wait 30 minutes and try again.");

// One saved card as the portal sends it, read for display.
struct CardReading
{
    QString id;
    QString brand; // upper-cased
    QColor brandColor;
    QString last4;
    QString expiry; // "03/27", "--/--"
    bool isDefault = false;
};
[[nodiscard]] CardReading readCard(const Json &card);
[[nodiscard]] QColor brandColor(const QString &brand);
[[nodiscard]] bool isDefaultValue(const Json *value);

// "+$12.50" for a top-up, "$12.50" for a purchase (never a sign).
[[nodiscard]] QString transactionAmountText(const Transaction &transaction);

} // namespace WalletRules
