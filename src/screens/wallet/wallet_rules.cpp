/*
 * Pure functions that turn raw input into wallet values: typed text into an amount, payment
 * details into an address, and portal JSON into display texts. An amount passes from parseAmount()
 * through currentAmount() to isValidAmount(), with minimumAmount() giving the limit. readCard()
 * relies on brandColor() and isDefaultValue(), and puts placeholders where a field is missing. No
 * state is kept between calls.
 */
#include "wallet_rules.h"

#include "api_exception.h"
#include "date_format.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace WalletRules {

std::optional<double> parseAmount(const QString &text)
{
    // The C locale alone would read "10,500" as ten thousand five hundred.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    // An infinite figure would pass "greater than the minimum".
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> currentAmount(int selectedPreset, const QString &customText)
{
    if (selectedPreset > 0)
        return selectedPreset;
    return parseAmount(customText);
}

double minimumAmount(std::optional<bool> isFirstTopUp)
{
    // An empty optional never equals false, so an unknown state takes the 20.0 branch together
    // with true.
    return isFirstTopUp == false ? 10.0 : 20.0;
}

bool isValidAmount(std::optional<double> amount, double minimum)
{
    // The test against zero stands apart from the minimum, so a minimum of 0 would still refuse an
    // amount of 0.
    return amount && *amount > 0 && *amount >= minimum;
}

QUrl checkoutUrl(const QUrl &origin, const QString &clientSecret, double amount, const QString &token)
{
    const auto value = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    const QString address = origin.toString(QUrl::StripTrailingSlash | QUrl::FullyEncoded)
        + QStringLiteral("/?hv_stripe_mobile_checkout=1&client_secret=") + value(clientSecret)
        + QStringLiteral("&amount=") + value(QString::number(amount, 'f', 2)) + QStringLiteral("&hv_token=")
        + value(token);
    // The text is already encoded and is parsed as such: a "%26" inside a value stays that and
    // does not turn into "&". StrictMode yields an invalid URL for a malformed address instead of
    // repairing it.
    return QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
}

QString topUpErrorText(const std::exception_ptr &error)
{
    // Rethrowing is how the stored exception's type is found. The pointer must not be null, which
    // std::rethrow_exception() does not allow.
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &portal) {
        const QString lower = portal.message().toLower();
        if (lower.contains(QLatin1String("too many")) || lower.contains(QLatin1String("rate")))
            return kRateLimitText;
        return portal.message();
    } catch (...) {
        return errorText(std::current_exception());
    }
}

QColor brandColor(const QString &brand)
{
    const QString lower = brand.toLower();
    if (lower == QLatin1String("visa"))
        return QColor(0x1A, 0x1F, 0x71);
    if (lower == QLatin1String("mastercard"))
        return QColor(0xEB, 0x00, 0x1B);
    if (lower == QLatin1String("amex"))
        return QColor(0x2E, 0x77, 0xBC);
    return QColor(0x75, 0x75, 0x75);
}

bool isDefaultValue(const Json *value)
{
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() == 1.0;
    return value->is_string() && value->get_ref<const std::string &>() == "1";
}

CardReading readCard(const Json &card)
{
    // A card that is not a JSON object reads as if each field were missing: "****" for the digits,
    // "--/--" for the expiry and no default mark.
    const auto text = [&card](std::string_view key) -> std::optional<QString> {
        const Json *value = card.is_object() ? valueOf(card, key) : nullptr;
        return value ? std::optional(textForm(*value)) : std::nullopt;
    };
    CardReading reading;
    reading.id = text("id").value_or(QString());
    reading.brand = text("brand").value_or(QString()).toUpper();
    reading.brandColor = brandColor(reading.brand);
    reading.last4 = text("last4").value_or(QStringLiteral("****"));
    QString month = text("exp_month").value_or(QStringLiteral("--"));
    // A month of "3" becomes "03"; the placeholder "--" is already two characters long and stays.
    if (month.size() < 2)
        month.prepend(QString(2 - month.size(), QLatin1Char('0')));
    QString year = text("exp_year").value_or(QStringLiteral("--"));
    // "2027" becomes "27", while a two-digit year is kept as it is.
    if (year.size() >= 4)
        year.remove(0, 2);
    reading.expiry = month + QLatin1Char('/') + year;
    reading.isDefault = isDefaultValue(card.is_object() ? valueOf(card, "is_default") : nullptr);
    return reading;
}

QString transactionAmountText(const Transaction &transaction)
{
    // The sign comes from the type alone, so a purchase stored as -12.5 shows no minus.
    const QString amount = DateFormat::money(std::abs(transaction.amount()));
    return transaction.type() == TransactionType::Topup ? QLatin1Char('+') + amount : amount;
}

} // namespace WalletRules
