#pragma once

// Opening the portal's addresses in the system browser: the store cards
// share these so that one rule decides what may be opened.

#include <QString>

class AppContext;

namespace StoreLinks {

// Opens the address only when the opener accepts it (web addresses with a
// host); anything else is ignored as an address the system cannot open.
bool open(AppContext *app, const QString &address);
// "https://" in front of an address that does not start with "http".
[[nodiscard]] QString withScheme(const QString &address);

} // namespace StoreLinks
