/*
 * Holds the currency and colour tables and turns loosely typed portal values into plain ones.
 * Colour texts go through hexColour, which the preset list for QML also uses. Product entries go
 * through readProduct, which picks texts with textOf and the switch state with isActive. Bad input
 * gives a fallback or empty value.
 */
#include "store_presets.h"

#include <QVariantMap>

#include <algorithm>
#include <cctype>

namespace StorePresets {

const QList<Currency> &currencies()
{
    // Built on the first call and kept, so the returned reference stays valid. The settings card
    // sends a row number of this table back to pickCurrency, so both must see the same order.
    static const QList<Currency> table{
        {QStringLiteral("USD"), QStringLiteral("$")},
        {QStringLiteral("EUR"), QStringLiteral("\u20AC")},
        {QStringLiteral("GBP"), QStringLiteral("\u00A3")},
        {QStringLiteral("CAD"), QStringLiteral("CA$")},
        {QStringLiteral("AUD"), QStringLiteral("A$")},
        {QStringLiteral("NGN"), QStringLiteral("\u20A6")},
        {QStringLiteral("BRL"), QStringLiteral("R$")},
        {QStringLiteral("INR"), QStringLiteral("\u20B9")},
        {QStringLiteral("AED"), QStringLiteral("\u062F.\u0625")},
        {QStringLiteral("JOD"), QStringLiteral("\u062F.\u0627")},
    };
    return table;
}

const QList<ColourPreset> &colourPresets()
{
    static const QList<ColourPreset> table{
        {QStringLiteral("Default"), QStringLiteral("#111827"), QStringLiteral("#1e293b")},
        {QStringLiteral("Ocean"), QStringLiteral("#0369a1"), QStringLiteral("#075985")},
        {QStringLiteral("Purple"), QStringLiteral("#7c3aed"), QStringLiteral("#6d28d9")},
        {QStringLiteral("Emerald"), QStringLiteral("#059669"), QStringLiteral("#047857")},
        {QStringLiteral("Blue"), QStringLiteral("#2563eb"), QStringLiteral("#1d4ed8")},
        {QStringLiteral("Rose"), QStringLiteral("#e11d48"), QStringLiteral("#be123c")},
        {QStringLiteral("Sunset"), QStringLiteral("#ea580c"), QStringLiteral("#c2410c")},
        {QStringLiteral("Indigo"), QStringLiteral("#4f46e5"), QStringLiteral("#4338ca")},
    };
    return table;
}

QVariantList colourPresetVariants()
{
    QVariantList list;
    for (const ColourPreset &preset : colourPresets()) {
        list.append(QVariantMap{{QStringLiteral("name"), preset.name},
                                {QStringLiteral("primary"), preset.primary},
                                {QStringLiteral("secondary"), preset.secondary},
                                {QStringLiteral("colour"), hexColour(preset.primary)}});
    }
    return list;
}

QColor hexColour(const QString &text, const QColor &fallback)
{
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    // Six digits carry no alpha, so an opaque one goes in front: "#0369a1" becomes "FF0369a1" and
    // is read as 0xFF0369A1. Without it the length test below would refuse the text.
    if (digits.size() == 6)
        digits.prepend(QStringLiteral("FF"));
    if (digits.size() != 8)
        return fallback;
    bool ok = false;
    const uint argb = digits.toUInt(&ok, 16);
    // toUInt accepts a sign or "0x"; only plain hex digits are a colour.
    const bool plain = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return isxdigit(c.toLatin1()) != 0; });
    if (!ok || !plain)
        return fallback;
    return QColor::fromRgba(argb);
}

namespace {

QString textOf(const Json &entry, const char *first, const char *second)
{
    // The first key that holds a string wins, even an empty one. A value of another type is passed
    // over: {"key": 5, "product_key": "a"} gives "a".
    for (const char *key : {first, second}) {
        const auto found = entry.find(key);
        if (found != entry.end() && found->is_string())
            return QString::fromStdString(found->get<std::string>());
    }
    return {};
}

bool isActive(const Json &value, ActiveReading reading)
{
    if (value.is_boolean())
        return value.get<bool>();
    // A real boolean has been answered above, so the strict reading still accepts true and refuses
    // the rest here.
    if (reading == ActiveReading::StrictTrue)
        return false;
    // In the loose reading 1 and "1" are active, while 2, 1.0 and "true" are not.
    if (value.is_number_integer())
        return value.get<std::int64_t>() == 1;
    return value.is_string() && value.get<std::string>() == "1";
}

} // namespace

ProductEntry readProduct(const Json &entry, ActiveReading reading)
{
    if (!entry.is_object())
        return {};
    ProductEntry product;
    product.key = textOf(entry, "key", "product_key");
    product.name = textOf(entry, "name", "product_name");
    // An entry without a name shows its key; with neither, both stay empty.
    if (product.name.isEmpty())
        product.name = product.key;
    const auto active = entry.find("is_active");
    // A missing flag reads as inactive.
    product.active = active != entry.end() && isActive(*active, reading);
    return product;
}

} // namespace StorePresets
