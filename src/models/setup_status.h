#pragma once

// The setup status object as the portal sent it, read the way the home
// screen, the dashboard's progress card and the setup wizard need it. QML
// hands it on as a map; JSON booleans stay booleans there, so "the JSON value
// true" can still be told apart from 1 or "true".

#include "json_coercion.h"

#include <QVariant>
#include <QVariantMap>

namespace SetupStatus {

[[nodiscard]] QVariant toVariant(const Json &value);
// Only a boolean true counts.
[[nodiscard]] bool isTrue(const QVariant &value);
[[nodiscard]] bool isFalse(const QVariant &value);

// The wizard's first step: the first of the four steps not done, or Brand.
[[nodiscard]] int startStep(const QVariantMap &status);
// "store_settings", or an empty map when missing or not an object.
[[nodiscard]] QVariantMap storeSettings(const QVariantMap &status);
// The initial margin: 20 when missing or not a number, then kept within 20…200.
[[nodiscard]] double initialMargin(const QVariantMap &status);
// A text value of store_settings, or the fallback when missing or not text.
[[nodiscard]] QString settingText(const QVariantMap &status, const QString &key, const QString &fallback = {});

// The progress card shows unless onboarding is complete (a boolean true).
[[nodiscard]] bool progressCardShown(const QVariantMap &status);
// progress_percent / 100, truncated to whole percent; not a number counts as 0.
[[nodiscard]] double progressFraction(const QVariantMap &status);

} // namespace SetupStatus
