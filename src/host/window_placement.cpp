#include "window_placement.h"

#include <algorithm>

namespace {

// The strip along the top of the frame that a person takes hold of to move it.
constexpr int kTitleBarHeight = 30;
// How much of that strip must lie on a screen to be taken hold of there.
constexpr int kGrabWidth = 100;
// No desktop reaches this far; a saved value beyond it was not written by us,
// and keeping to it keeps the arithmetic below clear of overflow.
constexpr int kFarthest = 1 << 20;

bool withinReason(const QRect &rect)
{
    // The edges themselves, not width(): that subtracts and may overflow.
    const auto near = [](int edge) { return edge >= -kFarthest && edge <= kFarthest; };
    return near(rect.left()) && near(rect.right()) && near(rect.top()) && near(rect.bottom());
}

// How much of the frame's title bar the screen shows; 0 when it cannot be
// taken hold of there.
int grabbableWidth(const QRect &frame, const QRect &screen)
{
    const QRect titleBar(frame.left(), frame.top(), frame.width(), std::min(kTitleBarHeight, frame.height()));
    const QRect shown = titleBar.intersected(screen);
    if (shown.height() < titleBar.height() || shown.width() < std::min(kGrabWidth, titleBar.width()))
        return 0;
    return shown.width();
}

// The frame shrunk to the screen's size where larger, and moved as little as
// it takes to lie wholly on it.
QRect fitInto(const QRect &frame, const QRect &screen)
{
    QRect fitted(frame.topLeft(), frame.size().boundedTo(screen.size()));
    fitted.moveLeft(std::clamp(fitted.left(), screen.left(), screen.left() + screen.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), screen.top(), screen.top() + screen.height() - fitted.height()));
    return fitted;
}

} // namespace

namespace WindowPlacement {

QRect place(const QRect &savedFrame, const QList<QRect> &screens)
{
    if (!savedFrame.isValid() || !withinReason(savedFrame))
        return kFirstRunFrame;
    QList<QRect> present;
    std::copy_if(screens.cbegin(), screens.cend(), std::back_inserter(present),
        [](const QRect &screen) { return screen.isValid() && withinReason(screen); });
    if (present.isEmpty())
        return savedFrame;

    // The screen that shows most of its title bar; the first of equals.
    const QRect *home = nullptr;
    int mostShown = 0;
    for (const QRect &screen : std::as_const(present)) {
        const int shown = grabbableWidth(savedFrame, screen);
        if (shown > mostShown) {
            mostShown = shown;
            home = &screen;
        }
    }
    if (home) {
        const bool fits = savedFrame.width() <= home->width() && savedFrame.height() <= home->height();
        return fits ? savedFrame : fitInto(savedFrame, *home);
    }
    const QRect &primary = present.front();
    return fitInto(QRect(primary.topLeft() + kFirstRunFrame.topLeft(), savedFrame.size()), primary);
}

} // namespace WindowPlacement
