#pragma once

// The fixed tables of the store screens (currencies, colour presets) and the
// loose readings of portal values they share: product entries and colour
// texts.

#include "json_coercion.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>

struct Currency
{
    QString code;
    QString symbol;
};

struct ColourPreset
{
    QString name;
    QString primary;
    QString secondary;
};

struct ProductEntry
{
    QString key;
    QString name;
    bool active = false;
};

namespace StorePresets {

[[nodiscard]] const QList<Currency> &currencies();
[[nodiscard]] const QList<ColourPreset> &colourPresets();
// For QML: {name, primary, secondary, colour} per preset.
[[nodiscard]] QVariantList colourPresetVariants();

// "#rrggbb" (or "#aarrggbb") as a colour; any other text is not a colour the
// portal should have sent and draws as the fallback instead of failing.
[[nodiscard]] QColor hexColour(const QString &text, const QColor &fallback = QColor(0x75, 0x75, 0x75));

// How the active flag is read: the store card accepts true, 1 and "1"; the
// setup wizard only the JSON value true.
enum class ActiveReading { Loose, StrictTrue };
// A product entry; anything but an object reads as an empty entry.
[[nodiscard]] ProductEntry readProduct(const Json &entry, ActiveReading reading);

} // namespace StorePresets
