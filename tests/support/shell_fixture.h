#pragma once

// The whole UI in an offscreen window over the program's own context, so a
// test drives the screens as a user would and reads where the stack is.
// ShellWindow is the window alone (for a context pointed anywhere, such as a
// started portal-sim); ShellFixture adds a fake portal and an in-memory vault.

#include "app_context.h"
#include "halvane_application.h"
#include "portal_fixture.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

// Where a click on the item lands, in window coordinates.
[[nodiscard]] inline QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Waits until the item stays put for 100 ms: a page that is still filling
// in moves what lies below, and a click aimed before that misses.
[[nodiscard]] inline bool waitUntilAtRest(const QQuickItem *item, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    QPoint last = centreOf(item);
    while (timer.elapsed() < timeoutMs) {
        QTest::qWait(100);
        const QPoint now = centreOf(item);
        if (now == last)
            return true;
        last = now;
    }
    return false;
}

// What a screen reader hears as the item's name.
[[nodiscard]] inline QString accessibleName(QObject *item)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// A click on the item where it is drawn: items placed by a layout or a
// positioner (rows just made, a header that grew) take their places in the
// next frame's polish, which is waited for.
inline void click(QQuickView *view, const QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    static_cast<void>(QQuickTest::qWaitForPolish(view));
    QTest::mouseClick(view, button, {}, centreOf(item));
}

// Every visible item of that name below root (rows made by a view included).
[[nodiscard]] inline QList<QQuickItem *> visibleItems(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root || !root->isVisible())
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += visibleItems(child, name);
    return found;
}

class ShellWindow
{
public:
    // Loads the root component and shows the window; the splash starts the
    // stored-session check.
    [[nodiscard]] bool open()
    {
        m_view = std::make_unique<QQuickView>();
        m_view->resize(1280, 720);
        if (!HalvaneApplication::loadRoot(*m_view))
            return false;
        m_view->show();
        m_view->requestActivate();
        return QTest::qWaitForWindowExposed(m_view.get());
    }
    void close() { m_view.reset(); }

    [[nodiscard]] QQuickView *view() const { return m_view.get(); }
    [[nodiscard]] QObject *stack() const { return m_view->rootObject()->property("stack").value<QObject *>(); }
    [[nodiscard]] int depth() const { return stack()->property("depth").toInt(); }
    [[nodiscard]] QQuickItem *screen() const { return stack()->property("currentItem").value<QQuickItem *>(); }
    [[nodiscard]] QString screenName() const
    {
        QQuickItem *current = screen();
        return current ? current->objectName() : QString();
    }
    [[nodiscard]] bool waitForScreen(const QString &name, int timeoutMs = 5000) const
    {
        return QTest::qWaitFor([&] { return screenName() == name; }, timeoutMs);
    }

    // On the current screen first: the screens under it keep their own
    // fields of the same names.
    template<typename T = QObject>
    [[nodiscard]] T *find(const QString &name) const
    {
        if (QQuickItem *current = screen()) {
            if (T *found = current->findChild<T *>(name))
                return found;
        }
        return m_view->rootObject()->findChild<T *>(name);
    }
    // Items made by a Repeater have no QObject parent: walk the item tree.
    [[nodiscard]] QQuickItem *findItem(const QString &name) const { return findItemBelow(m_view->rootObject(), name); }
    [[nodiscard]] static QQuickItem *findItemBelow(QQuickItem *item, const QString &name)
    {
        if (!item || item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItemBelow(child, name))
                return found;
        }
        return nullptr;
    }

    // Types into a field of the current screen by its object name.
    void type(const QString &field, const QString &text) const { find(field)->setProperty("text", text); }
    // Runs a function of the current screen's root, as its button would.
    [[nodiscard]] bool press(const char *function) const { return QMetaObject::invokeMethod(screen(), function); }

    [[nodiscard]] QObject *homeController() const { return screen()->property("controller").value<QObject *>(); }

private:
    std::unique_ptr<QQuickView> m_view;
};

struct ShellFixture
{
    explicit ShellFixture(ShellSettings settings = {}) { context.emplace(portal.environment, settings); }

    ~ShellFixture()
    {
        // The screens go before the stores they read.
        shell.close();
        context.reset();
    }

    [[nodiscard]] bool open() { return shell.open(); }
    // With a stored session the splash leads home: shown, and with the keyboard.
    [[nodiscard]] bool openSignedIn(const QString &token = QStringLiteral("tok-1"))
    {
        portal.runWrite(QStringLiteral("auth_token"), token);
        return open() && shell.waitForScreen(QStringLiteral("homeScreen"))
            && QTest::qWaitForWindowActive(shell.view());
    }

    PortalFixture portal;
    std::optional<AppContext> context;
    ShellWindow shell;
};
