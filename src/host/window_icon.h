#pragma once

// The program's icon from one file per size, each read only when a size is
// first asked for. Qt's own file icons read every file when the icon is made,
// a cost on the way to the first frame for sizes most platforms never ask:
// the offscreen and Wayland platforms ask for none, Windows for two.

#include <QIcon>
#include <QList>
#include <QString>

namespace WindowIcon {

// pattern holds "%1" where the size goes, e.g. ":/icons/%1.png"; sizes are
// those files' (square) sizes.
[[nodiscard]] QIcon fromSizes(const QString &pattern, QList<int> sizes);

} // namespace WindowIcon
