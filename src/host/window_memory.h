#pragma once

// The main window's size, place and maximised state, kept between runs: put
// back before the window is shown, saved when it closes. What is kept is the
// normal (not maximised) frame with the maximised flag beside it, so a window
// that closed maximised comes back maximised and still un-maximises to the
// size it had.

#include <QMargins>
#include <QObject>
#include <QRect>

#include <memory>
#include <optional>

class QSettings;
class QWindow;

class WindowMemory : public QObject
{
public:
    // Follows the window from now on; the values live in settings.
    WindowMemory(QWindow &window, std::unique_ptr<QSettings> settings);
    ~WindowMemory() override;
    WindowMemory(const WindowMemory &) = delete;
    WindowMemory &operator=(const WindowMemory &) = delete;

    // Puts the window where it last closed, brought onto the screens present.
    // Nothing saved, or nothing sound, leaves the window as it is.
    void restore();
    // Shows the window in the state restored: a plain show() would take a
    // maximised window back to normal.
    void show();
    // Keeps the window's normal frame and whether it is maximised.
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Saved
    {
        QRect frame;
        // From the frame to the window's own area, as they were when saved.
        QMargins margins;
        bool maximized = false;
    };
    [[nodiscard]] std::optional<Saved> read() const;
    // While the window is neither maximised nor minimised, its geometry is
    // the one to come back to.
    void noteNormalGeometry();

    QWindow &m_window;
    std::unique_ptr<QSettings> m_settings;
    QRect m_normalFrame;
    QRect m_normalGeometry;
};
