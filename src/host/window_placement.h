#pragma once

// Where the main window opens: the frame it had when it last closed, brought
// back within reach when the screens have changed since.

#include <QList>
#include <QRect>

namespace WindowPlacement {

// The frame the window opens at when nothing is remembered.
inline constexpr QRect kFirstRunFrame { 10, 10, 1280, 720 };

// The frame rectangle to open at, from the saved one and the available areas
// of the screens present, the primary screen's first. The saved frame stays
// as it was while its title bar can be taken hold of on a screen; it is
// shrunk into that screen when larger than it. A frame whose title bar is on
// no screen comes back onto the primary one, as the first run places it.
// An empty saved frame, or one beyond any desktop, gives the first-run frame.
[[nodiscard]] QRect place(const QRect &savedFrame, const QList<QRect> &screens);

} // namespace WindowPlacement
