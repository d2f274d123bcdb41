#pragma once

// The whole UI in an offscreen window over a fake portal and an in-memory
// vault: the program's root component on the program's own context, so a
// test drives the screens as a user would and reads where the stack is.

#include "app_context.h"
#include "halvane_application.h"
#include "portal_fixture.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

struct ShellFixture
{
    explicit ShellFixture(ShellTimings timings = {}) { context.emplace(portal.environment, timings); }

    ~ShellFixture()
    {
        // The screens go before the stores they read.
        window.reset();
        context.reset();
    }

    // Loads the root component and shows the window; the splash starts the
    // stored-session check.
    [[nodiscard]] bool open()
    {
        window = std::make_unique<QQuickView>();
        window->resize(1280, 720);
        if (!HalvaneApplication::loadRoot(*window))
            return false;
        window->show();
        window->requestActivate();
        return QTest::qWaitForWindowExposed(window.get());
    }

    [[nodiscard]] QObject *stack() const { return window->rootObject()->property("stack").value<QObject *>(); }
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

    template<typename T = QObject>
    [[nodiscard]] T *find(const QString &name) const
    {
        return window->rootObject()->findChild<T *>(name);
    }

    // Items made by a Repeater have no QObject parent: walk the item tree.
    [[nodiscard]] QQuickItem *findItem(const QString &name) const { return findItemBelow(window->rootObject(), name); }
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

    [[nodiscard]] QObject *homeController() const { return screen()->property("controller").value<QObject *>(); }

    PortalFixture portal;
    std::optional<AppContext> context;
    std::unique_ptr<QQuickView> window;
};
