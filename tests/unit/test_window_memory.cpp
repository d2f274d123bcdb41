// The main window's size, place and maximised state between runs: where a
// saved frame comes back on the screens present, what counts as nothing
// saved, and the values kept through a real window's close.

#include "window_memory.h"
#include "window_placement.h"

#include <QQuickView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

namespace {

// The primary screen of 1920 x 1080 less a 40 px taskbar, and its neighbours.
const QRect kPrimary(0, 0, 1920, 1040);
// Starts at x = 1920, the first column after kPrimary's 0 to 1919, so the two screens touch
// without overlapping.
const QRect kRightOfPrimary(1920, 0, 2560, 1400);
const QRect kLeftOfPrimary(-1920, 0, 1920, 1040);

// IniFormat keeps the values in the named file instead of the platform's own store, so a test can
// write that file by hand and read it back. The unique_ptr hands the settings over to the
// WindowMemory under test.
std::unique_ptr<QSettings> settingsAt(const QString &file)
{
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

// Qt Test runs the slot ending in _data first and then calls its partner once per row. QFETCH
// finds a column by its name and type, so both must match the addColumn call.
class TestWindowMemory : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void unsoundValuesLeaveTheFirstRun_data();
    void unsoundValuesLeaveTheFirstRun();
    void keptThroughAClose_data();
    void keptThroughAClose();
};

void TestWindowMemory::placement_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");

    const QRect firstRun = WindowPlacement::kFirstRunFrame;
    const QList<QRect> one { kPrimary };
    const QList<QRect> sideBySide { kPrimary, kRightOfPrimary };

    QTest::newRow("one screen, within it") << QRect(100, 100, 1200, 700) << one << QRect(100, 100, 1200, 700);
    // The window spans x 1500 to 2700 on a screen ending at 1920, which leaves 420 px of title bar
    // to grab, so the place is kept.
    QTest::newRow("hanging off the right edge, title bar still in reach")
        << QRect(1500, 200, 1200, 700) << one << QRect(1500, 200, 1200, 700);
    // 1920 - 1850 leaves 70 px, too little to count as reachable. The window keeps its size and
    // goes 10 px in from the screen's top left corner.
    QTest::newRow("only 70 px of title bar on the screen: back onto it")
        << QRect(1850, 100, 800, 600) << one << QRect(10, 10, 800, 600);
    // Nearly the whole window is visible here, but its top edge at y = -20 puts the title bar out
    // of reach.
    QTest::newRow("title bar above the top edge: back onto the screen")
        << QRect(100, -20, 1200, 700) << one << QRect(10, 10, 1200, 700);
    QTest::newRow("below the bottom edge: back onto the screen")
        << QRect(100, 1100, 800, 600) << one << QRect(10, 10, 800, 600);
    // Too large in both directions, so the result is the screen itself, without the 10 px inset.
    QTest::newRow("larger than its screen: shrunk onto it") << QRect(50, 50, 2500, 1200) << one << kPrimary;

    QTest::newRow("on the second screen") << QRect(2200, 100, 1600, 900) << sideBySide << QRect(2200, 100, 1600, 900);
    // Of the 800 px from x = 1800, 120 lie on the primary screen and 680 on the second. Spanning
    // two screens is no reason to move the window.
    QTest::newRow("across both, more of its title bar on the second")
        << QRect(1800, 100, 800, 600) << sideBySide << QRect(1800, 100, 800, 600);
    // Only the height is too large: 1600 is cut to 1400 and y goes from 50 to 0, while x and the
    // width stay as saved.
    QTest::newRow("taller than the second screen: shrunk and moved up within it")
        << QRect(2000, 50, 1000, 1600) << sideBySide << QRect(2000, 0, 1000, 1400);
    QTest::newRow("second screen gone: onto the primary one")
        << QRect(2200, 100, 1600, 900) << one << QRect(10, 10, 1600, 900);
    QTest::newRow("second screen gone, larger than the primary one") << QRect(2200, 100, 2400, 1300) << one << kPrimary;

    // The window covers x -1500 to -300, inside the left monitor's -1920 to -1, so a negative
    // position alone must not count as off the screen.
    QTest::newRow("negative coordinates on a monitor to the left")
        << QRect(-1500, 100, 1200, 700) << QList<QRect> { kPrimary, kLeftOfPrimary } << QRect(-1500, 100, 1200, 700);
    QTest::newRow("the monitor to the left gone") << QRect(-1500, 100, 1200, 700) << one << QRect(10, 10, 1200, 700);
    // The inset is counted from the screen's own corner, not from the origin: 1920 + 10 gives
    // 1930.
    QTest::newRow("onto a primary screen away from the origin")
        << QRect(-1500, 100, 1200, 700) << QList<QRect> { kRightOfPrimary } << QRect(1930, 10, 1200, 700);

    QTest::newRow("empty") << QRect() << one << firstRun;
    QTest::newRow("negative width") << QRect(100, 100, -5, 300) << one << firstRun;
    QTest::newRow("beyond any desktop") << QRect(5'000'000, 0, 800, 600) << one << firstRun;
    // Built from its corners, this rectangle would be 2^32 wide, more than an int can hold, so
    // sums on its edges can overflow before it is rejected.
    QTest::newRow("edges at the ends of int")
        << QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)) << one << firstRun;
    // With no screen to compare against, a sound frame is passed through unchanged.
    QTest::newRow("no screen known: as saved")
        << QRect(100, 100, 800, 600) << QList<QRect> {} << QRect(100, 100, 800, 600);
}

void TestWindowMemory::placement()
{
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    QCOMPARE(WindowPlacement::place(saved, screens), placed);
}

// What the settings file holds, written by hand; the window starts at its
// first-run place, on the offscreen platform's one 800 x 600 screen.
void TestWindowMemory::unsoundValuesLeaveTheFirstRun_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximized");

    const QRect firstRun = WindowPlacement::kFirstRunFrame;
    QTest::newRow("nothing saved") << QByteArray() << firstRun << false;
    // The geometry lies inside the frame: 2 px in from the left, right and bottom edges and 22 px
    // below the top, as with a title bar and thin borders.
    QTest::newRow("sound values, for contrast")
        << QByteArray("[window]\nframe=@Rect(100 80 504 404)\ngeometry=@Rect(102 102 500 380)\nmaximized=true\n")
        << QRect(102, 102, 500, 380) << true;
    // The geometry is sound here, but it is not used without a readable frame.
    QTest::newRow("frame is text") << QByteArray("[window]\nframe=wide\ngeometry=@Rect(102 102 500 380)\n") << firstRun
                                   << false;
    QTest::newRow("geometry missing") << QByteArray("[window]\nframe=@Rect(100 80 504 404)\n") << firstRun << false;
    // The geometry reaches x = 800 while the frame ends at 604, so the two cannot belong to the
    // same window.
    QTest::newRow("geometry outside its frame")
        << QByteArray("[window]\nframe=@Rect(100 80 504 404)\ngeometry=@Rect(300 300 500 380)\n") << firstRun << false;
    QTest::newRow("empty rectangles") << QByteArray("[window]\nframe=@Rect(0 0 0 0)\ngeometry=@Rect(0 0 0 0)\n")
                                      << firstRun << false;
    // The flag is valid in this row and still expected to be false: it is dropped together with
    // the unreadable rectangles.
    QTest::newRow("a rectangle of text") << QByteArray(
        "[window]\nframe=@Rect(a b c d)\ngeometry=@Rect(a b c d)\nmaximized=true\n")
                                         << firstRun << false;
    QTest::newRow("beyond any desktop: the first-run frame")
        << QByteArray("[window]\nframe=@Rect(9000000 0 500 400)\ngeometry=@Rect(9000000 0 500 400)\n") << firstRun
        << false;
    // Only the flag is ignored and the rectangles still apply. QVariant turns text other than an
    // empty string, "0" and "false" into true, so a plain toBool() would read this as maximised.
    QTest::newRow("maximised is not a flag")
        << QByteArray("[window]\nframe=@Rect(100 80 504 404)\ngeometry=@Rect(102 102 500 380)\nmaximized=sometimes\n")
        << QRect(102, 102, 500, 380) << false;
}

void TestWindowMemory::unsoundValuesLeaveTheFirstRun()
{
    QFETCH(QByteArray, file);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximized);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("window.conf"));
    QFile written(path);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(file);
    // Closed before QSettings opens the same path, so that the bytes are in the file by then.
    written.close();

    QWindow window;
    // Set before restore(), so a row that expects the first-run frame passes when restore() leaves
    // the window alone.
    window.setGeometry(WindowPlacement::kFirstRunFrame);
    WindowMemory memory(window, settingsAt(path));
    memory.restore();
    QCOMPARE(window.geometry(), geometry);
    QCOMPARE(window.windowStates().testFlag(Qt::WindowMaximized), maximized);
}

void TestWindowMemory::keptThroughAClose_data()
{
    QTest::addColumn<bool>("maximized");

    QTest::newRow("normal") << false;
    QTest::newRow("maximised") << true;
}

// A real window, moved and resized, perhaps maximised, then closed; the next
// one opens where it was, and un-maximising goes back to the normal size.
void TestWindowMemory::keptThroughAClose()
{
    QFETCH(bool, maximized);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("window.conf"));
    const QRect normal(120, 90, 500, 380);
    {
        // This block is the first run. The view and its memory are gone at its end, so the second
        // run below has only the settings file to go by.
        QQuickView view;
        view.create();
        WindowMemory memory(view, settingsAt(path));
        memory.restore();
        // Placed after restore(), which could otherwise move the window again.
        view.setGeometry(normal);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        if (maximized) {
            view.showMaximized();
            QTRY_VERIFY(view.windowStates().testFlag(Qt::WindowMaximized));
            // Without this difference the check of the saved geometry below would also pass if the
            // maximised size had been stored.
            QVERIFY(view.geometry() != normal);
        }
        QVERIFY(view.close());
    }
    const QSettings saved(path, QSettings::IniFormat);
    // The normal geometry is expected in both rows; being maximised is recorded only in the flag.
    QCOMPARE(saved.value(QStringLiteral("window/geometry")).toRect(), normal);
    QCOMPARE(saved.value(QStringLiteral("window/maximized")).toBool(), maximized);

    QQuickView view;
    view.create();
    WindowMemory memory(view, settingsAt(path));
    memory.restore();
    // The state must be in place before the window is shown, and it is checked again afterwards
    // because showing could reset it.
    QCOMPARE(view.windowStates().testFlag(Qt::WindowMaximized), maximized);
    // A maximised window has the screen's size at once.
    if (!maximized)
        QCOMPARE(view.geometry(), normal);
    memory.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.windowStates().testFlag(Qt::WindowMaximized), maximized);
    view.showNormal();
    // Retried because the window system may apply the new state after showNormal() has returned.
    QTRY_COMPARE(view.geometry(), normal);
}

QTEST_MAIN(TestWindowMemory)
#include "test_window_memory.moc"
