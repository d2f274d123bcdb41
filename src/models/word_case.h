#pragma once

#include <QString>

// Splits at single spaces, upper-cases the first character of each word and
// joins with single spaces; empty words stay empty ("a  b" gives "A  B").
[[nodiscard]] QString capitalizeWords(const QString &text);
