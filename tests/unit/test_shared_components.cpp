// The shared display components' rules: the figure text, the placeholders,
// the status presets, the pulsing badge's life, the message bar, the
// confirm dialog and when a list makes its rows.

#include "app_context.h"
#include "display_format.h"
#include "halvane_application.h"
#include "memory_secure_store.h"
#include "status_presets.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Qt Test runs init() before and cleanup() after every test function, and for each data row of the
// table-driven ones, so each run has its own context and window. The QML tests build a snippet
// with show() and then read it from outside, through properties and object names. The message test
// uses the context's object directly, and the text and preset tables only compare values.
class TestSharedComponents : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void countText_data();
    void countText();
    void animatedCountShowsNewValueAtOnce();
    void shimmerListDrawsOneCardPerItem_data();
    void shimmerListDrawsOneCardPerItem();
    void statusPresets_data();
    void statusPresets();
    void pulsingBadgeLivesWithItsBadge();
    void messageCenterShowsOneMessageForItsTime();
    void confirmDialogAsksFirst();
    void tapScaleRunsItsActionWithoutEffect();
    void listMakesNewRowsBeforeTheirFrame();
    void loadedListTakesItsRowsInATurnOfTheirOwn();

private:
    // A component written in QML over the program's module, shown in a window.
    QQuickItem *show(const QByteArray &qml);

    // Optional, because the context is built in init() and not with the test object. Declared
    // before the window, so that the window goes first also when the members are destroyed.
    std::optional<AppContext> m_context;
    std::unique_ptr<QQuickView> m_window;
};

void TestSharedComponents::init()
{
    // The origin is on the local machine, so a request to it would not leave the computer.
    PortalSettings settings;
    settings.origin = QUrl(QStringLiteral("http://127.0.0.1:9"));
    m_context.emplace(std::make_shared<PortalEnvironment>(settings, std::make_shared<MemorySecureStore>()));
    m_window = std::make_unique<QQuickView>();
    // Needed before show() compiles anything: the engine looks here for the module that each
    // snippet imports.
    m_window->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_window->resize(600, 400);
}

void TestSharedComponents::cleanup()
{
    // The reverse of init(): the window takes its engine along, so no binding is left to run
    // against a context that is gone.
    m_window.reset();
    m_context.reset();
}

// Returns null when the snippet does not compile, when its root is no QQuickItem, or when the
// window is not exposed in time; callers check the result before they use it.
QQuickItem *TestSharedComponents::show(const QByteArray &qml)
{
    m_window->setSource({});
    // Owned by the window, so the component stays until cleanup() resets the window.
    auto *component = new QQmlComponent(m_window->engine(), m_window.get());
    component->setData("import QtQuick\nimport QtQuick.Controls\nimport Halvane\n" + qml, QUrl());
    if (!component->isReady()) {
        qWarning() << component->errorString();
        return nullptr;
    }
    auto *item = qobject_cast<QQuickItem *>(component->create());
    if (!item)
        return nullptr;
    // Without a parent item the root would belong to no scene and never be drawn. The size is
    // copied once, 600 by 400 from init(), and does not follow a later resize.
    item->setParentItem(m_window->contentItem());
    item->setSize(m_window->size());
    m_window->show();
    // Frames and the animations they drive need an exposed window, so tests that wait for either
    // can start as soon as this returns.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return item;
}

void TestSharedComponents::countText_data()
{
    // The type of a column must match the data streamed into it, which is why whole numbers below
    // are written 0.0 and -3.0.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "$" << "$0.00";
    QTest::newRow("negative keeps its sign after the prefix") << -3.0 << "$" << "$-3.00";
    QTest::newRow("no grouping") << 1234.5 << "$" << "$1234.50";
    QTest::newRow("rounds to two decimals") << 19.999 << "$" << "$20.00";
    // Rounding alone would leave a negative zero, "$-0.00"; the sign has to go once no digit is
    // left to carry it.
    QTest::newRow("a tiny negative is zero") << -0.001 << "$" << "$0.00";
    QTest::newRow("no prefix") << 7.25 << "" << "7.25";
}

void TestSharedComponents::countText()
{
    QFETCH(double, value);
    QFETCH(QString, prefix);
    QFETCH(QString, text);
    // The leading :: picks the free function. Inside the class the plain name finds the test slot,
    // which takes no arguments.
    QCOMPARE(::countText(value, prefix), text);
}

void TestSharedComponents::animatedCountShowsNewValueAtOnce()
{
    QQuickItem *count = show(R"(AnimatedCount { value: 12.5; prefix: "$" })");
    QVERIFY(count);
    QCOMPARE(count->property("text").toString(), QStringLiteral("$12.50"));
    // The event loop does not turn between this and the comparison, so a text that counted towards
    // its value would still read $12.50.
    count->setProperty("value", -3);
    // No intermediate values: the new text is there before any frame.
    QCOMPARE(count->property("text").toString(), QStringLiteral("$-3.00"));
}

void TestSharedComponents::shimmerListDrawsOneCardPerItem_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("cards");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("negative draws nothing") << -2 << 0;
    QTest::newRow("three") << 3 << 3;
}

void TestSharedComponents::shimmerListDrawsOneCardPerItem()
{
    QFETCH(int, count);
    QFETCH(int, cards);
    QQuickItem *list = show("ShimmerList { itemCount: " + QByteArray::number(count) + "; itemHeight: 70 }");
    QVERIFY(list);
    int shown = 0;
    // A Repeater is itself a child item next to the cards it makes. Counted along, three cards
    // would read as four.
    for (QQuickItem *child : list->childItems())
        shown += child->inherits("QQuickRepeater") ? 0 : 1;
    QCOMPARE(shown, cards);
    // Each card is its height plus the gap of 12 under it.
    QCOMPARE(list->implicitHeight(), cards * (70 + 12));
}

void TestSharedComponents::statusPresets_data()
{
    // The presets are computed while the table is built; the test itself only compares their
    // fields.
    QTest::addColumn<StatusPreset>("preset");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("color");
    QTest::addColumn<bool>("pulse");
    QTest::newRow("active") << servicePreset(ServiceStatus::Active) << "Active" << "#22c55e" << false;
    QTest::newRow("suspended") << servicePreset(ServiceStatus::Suspended) << "Suspended" << "#ef4444" << false;
    QTest::newRow("installing") << servicePreset(ServiceStatus::Installing) << "Installing" << "#f59e0b" << true;
    QTest::newRow("on hold") << servicePreset(ServiceStatus::OnHold) << "On Hold" << "#f97316" << false;
    QTest::newRow("open") << ticketPreset(TicketStatus::Open) << "Open" << "#3b82f6" << false;
    QTest::newRow("admin reply") << ticketPreset(TicketStatus::AdminReply) << "Admin Reply" << "#f97316" << false;
    QTest::newRow("closed") << ticketPreset(TicketStatus::Closed) << "Closed" << "#64748b" << false;
}

void TestSharedComponents::statusPresets()
{
    QFETCH(StatusPreset, preset);
    QFETCH(QString, label);
    QFETCH(QString, color);
    QFETCH(bool, pulse);
    QCOMPARE(preset.label, label);
    // QColor::name() writes lower-case #rrggbb, so the expected colors must be in lower case too.
    QCOMPARE(preset.color.name(), color);
    QCOMPARE(preset.pulse, pulse);
}

void TestSharedComponents::pulsingBadgeLivesWithItsBadge()
{
    // The badge sits in a Loader so that the test can remove it later by switching the Loader off.
    QQuickItem *holder = show(R"(Item {
        property alias badge: loader.item
        Loader { id: loader; sourceComponent: StatusBadge { label: "Installing"; badgeColor: "#F59E0B"; pulse: true } }
    })");
    QVERIFY(holder);
    auto *badge = holder->property("badge").value<QQuickItem *>();
    QVERIFY(badge);
    auto *pulseLoader = badge->findChild<QObject *>(QStringLiteral("pulse"));
    QVERIFY(pulseLoader);
    // A QPointer turns null when its object is deleted, which is how the test sees the animation
    // go.
    QPointer<QObject> animation = pulseLoader->property("item").value<QObject *>();
    QVERIFY(animation);
    QVERIFY(animation->property("running").toBool());
    // Running is not enough: the opacity has to drop, which shows that the animation acts on the
    // badge itself.
    QTRY_VERIFY(badge->opacity() < 1.0);

    // Pulsing switched off: the animation goes and the pill is fully opaque.
    badge->setProperty("pulse", false);
    // Retried, because a Loader may delete its item only in a later turn of the event loop.
    QTRY_VERIFY(!animation);
    QCOMPARE(badge->opacity(), 1.0);

    // Removed while pulsing: its animation goes with it.
    badge->setProperty("pulse", true);
    // The first animation is gone and its pointer null, so the new one has to be fetched again.
    animation = pulseLoader->property("item").value<QObject *>();
    QVERIFY(animation);
    QPointer<QQuickItem> watched = badge;
    // The Loader is the only item declared in the holder, so it is the first child.
    auto *loader = holder->childItems().front();
    loader->setProperty("active", false);
    QTRY_VERIFY(!watched);
    QTRY_VERIFY(!animation);
}

void TestSharedComponents::messageCenterShowsOneMessageForItsTime()
{
    MessageCenter *center = m_context->messages();
    // What the bar showed, change by change.
    QStringList seen;
    // Each change adds one entry, so a change too many or a short hiding between two messages
    // would show up in the final comparison.
    connect(center, &MessageCenter::changed, this,
            [&] { seen.append(center->shown() ? center->text() : QStringLiteral("<hidden>")); });
    center->show(QStringLiteral("Saved"), MessageCenter::Kind::Success, 50);
    QVERIFY(center->shown());
    QCOMPARE(center->kind(), MessageCenter::Kind::Success);

    // A newer message takes the place of the one shown, with its own time:
    // the first one's end does not take it away.
    center->show(QStringLiteral("Could not save"), MessageCenter::Kind::Error, 60'000);
    QCOMPARE(center->text(), QStringLiteral("Could not save"));
    // Three times the 50 ms of the first message and far below the minute of the second: a timer
    // left over from the first would have hidden the bar by now.
    QTest::qWait(150);
    QVERIFY(center->shown());
    center->dismiss();
    QVERIFY(!center->shown());

    center->show(QStringLiteral("Copied"), MessageCenter::Kind::Neutral, 50);
    QTRY_VERIFY(!center->shown());
    // "Could not save" follows "Saved" directly, as replacing is one change. The first "<hidden>"
    // comes from dismiss(), the second from the 50 ms running out.
    QCOMPARE(seen, (QStringList{"Saved", "Could not save", "<hidden>", "Copied", "<hidden>"}));
}

void TestSharedComponents::confirmDialogAsksFirst()
{
    QQuickItem *holder = show(R"(Item {
        property alias dialog: dialog
        property int confirmations: 0
        ConfirmDialog { id: dialog; title: "Delete card?"; message: "This cannot be undone."
                        confirmText: "Delete"; onConfirmed: parent.confirmations += 1 }
    })");
    QVERIFY(holder);
    QObject *dialog = holder->property("dialog").value<QObject *>();
    // Key events need an active window; without this wait the Escape below could get lost.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // Escape closes the dialog and must not count as a confirmation.
    QCOMPARE(holder->property("confirmations").toInt(), 0);

    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto *confirm = dialog->findChild<QObject *>(QStringLiteral("confirmButton"));
    QVERIFY(confirm);
    // Emits the button's signal directly, so the test does not depend on where the button lies.
    // The handlers run within the call, and the count can be read right after it.
    QMetaObject::invokeMethod(confirm, "clicked");
    QCOMPARE(holder->property("confirmations").toInt(), 1);
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

// The content keeps its size while pressed: on the desktop a tap has no
// shrinking effect.
void TestSharedComponents::tapScaleRunsItsActionWithoutEffect()
{
    QQuickItem *tap = show(R"(TapScale {
        property int taps: 0
        accessibleName: "Open card"
        focus: true
        onTapped: taps += 1
        Rectangle { objectName: "content"; width: 100; height: 40; color: "red" }
    })");
    QVERIFY(tap);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *content = tap->findChild<QQuickItem *>(QStringLiteral("content"));
    // Measured in scene coordinates, so that a scale on the content or on an item around it would
    // change the rectangle.
    const QRectF before = content->mapRectToScene(content->boundingRect());
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(20, 20));
    // Gives a press effect time to show before the rectangle is compared.
    QTest::qWait(100);
    QCOMPARE(content->mapRectToScene(content->boundingRect()), before);
    // The press alone is no tap; the action runs on release.
    QCOMPARE(tap->property("taps").toInt(), 0);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(20, 20));
    QTRY_COMPARE(tap->property("taps").toInt(), 1);
    tap->forceActiveFocus();
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    // One tap by mouse and one by the Return key.
    QCOMPARE(tap->property("taps").toInt(), 2);
}

// Rows for new records are made once the view has taken the change, while
// the window waits to draw: the frame that follows only lays them out.
void TestSharedComponents::listMakesNewRowsBeforeTheirFrame()
{
    QQuickItem *states = show(R"(ListStates {
        status: StateEnums.LoadingStatus.Loaded
        model: ListModel { id: records; ListElement { name: "first" } }
        delegate: Rectangle { width: 100; height: 20 }
        function add(count) { for (let i = 0; i < count; ++i) records.append({ name: "more" }) }
    })");
    QVERIFY(states);
    auto *list = states->property("list").value<QQuickItem *>();
    // itemAtIndex() gives null for a row that has no item yet, so the result tells whether the row
    // has been made.
    const auto rowAt = [list](int index) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
        return row;
    };
    QTRY_VERIFY(rowAt(0));
    QVERIFY(!rowAt(1));

    // afterAnimating comes once per frame, so a count of 0 below proves that the rows were there
    // before any frame.
    QSignalSpy frames(m_window.get(), &QQuickWindow::afterAnimating);
    QMetaObject::invokeMethod(states, "add", Q_ARG(QVariant, 3));
    // Posted events only: the window's next frame waits on a timer.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(frames.count(), 0);
    for (int index = 1; index <= 3; ++index)
        QVERIFY2(rowAt(index), qPrintable(QString::number(index)));
    QCOMPARE(list->property("count").toInt(), 4);
}

// A list that has just loaded shows its rows from the next turn of the event
// loop: the turn that loaded it makes none. One that stops being loaded shows
// the placeholders at once, and no row is current until the keyboard comes.
void TestSharedComponents::loadedListTakesItsRowsInATurnOfTheirOwn()
{
    // No status is set here, and the list starts out as loading.
    QQuickItem *states = show(R"(ListStates {
        model: ListModel { ListElement { name: "first" } ListElement { name: "second" } }
        delegate: Rectangle { width: 100; height: 20 }
        function load() { status = StateEnums.LoadingStatus.Loaded }
        function reload() { status = StateEnums.LoadingStatus.Loading }
    })");
    QVERIFY(states);
    auto *list = states->property("list").value<QQuickItem *>();
    const auto shown = [states] { return states->property("shown").toString(); };
    const auto rowAt = [list](int index) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
        return row;
    };
    QCOMPARE(shown(), QStringLiteral("loading"));

    QMetaObject::invokeMethod(states, "load");
    // Still the same turn: the status is already Loaded, but the placeholders stay and no row
    // exists.
    QCOMPARE(shown(), QStringLiteral("loading"));
    QVERIFY(!rowAt(0));
    QTRY_COMPARE(shown(), QStringLiteral("rows"));
    QVERIFY(rowAt(0) && rowAt(1));
    QCOMPARE(list->property("currentIndex").toInt(), -1);

    QMetaObject::invokeMethod(states, "reload");
    // Compared without a retry: going back to the placeholders, unlike showing rows, must not wait
    // for a later turn.
    QCOMPARE(shown(), QStringLiteral("loading"));
    QVERIFY(!rowAt(0));
}

// Supplies a main() that creates the application object before the tests run; the windows made in
// init() cannot exist without one.
QTEST_MAIN(TestSharedComponents)
#include "test_shared_components.moc"
