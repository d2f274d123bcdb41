#pragma once

// What every group of screenshots shares: waiting on the event loop, the
// shooter that finds items and writes PNG files, and a session (a window
// over a fresh context, signed in or not).

#include "app_context.h"
#include "halvane_application.h"
#include "memory_secure_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QThread>

#include <cstdio>
#include <functional>

inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10'000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

inline void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class Shooter
{
public:
    Shooter(QQuickView &view, QDir out)
        : m_view(view)
        , m_out(std::move(out))
    {
    }

    QQuickItem *currentScreen() const
    {
        QObject *stack = m_view.rootObject()->property("stack").value<QObject *>();
        return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }

    bool waitForScreen(const QString &name)
    {
        const bool shown = waitFor([&] {
            QQuickItem *screen = currentScreen();
            return screen && screen->objectName() == name;
        });
        if (!shown) {
            QQuickItem *screen = currentScreen();
            std::fprintf(stderr, "screenshots: %s did not appear (showing: %s)\n", qPrintable(name),
                         screen ? qPrintable(screen->objectName()) : "nothing");
        }
        return shown;
    }

    // On the current screen first: the screens under it have fields of the same names.
    QObject *find(const QString &name) const
    {
        if (QQuickItem *screen = currentScreen()) {
            if (QObject *found = screen->findChild<QObject *>(name))
                return found;
        }
        return m_view.rootObject()->findChild<QObject *>(name);
    }

    void click(const QString &name) const { QMetaObject::invokeMethod(find(name), "clicked"); }

    // Rows made by a view have no QObject parent: walk the item tree.
    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        if (!item || item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }


    bool shoot(const QString &name)
    {
        settle(300);
        const QString path = m_out.filePath(name + QStringLiteral(".png"));
        if (!m_view.grabWindow().save(path)) {
            std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    }

private:
    QQuickView &m_view;
    QDir m_out;
};

// The update check is shot once, in shootSession; elsewhere its dialog would
// cover the screen being shot.
inline ShellSettings withoutUpdateCheck()
{
    ShellSettings timings;
    timings.updateCheckDelay = std::chrono::hours(1);
    return timings;
}

// Opens a window over a fresh context whose vault holds `token` (empty: none).
struct Session
{
    Session(const PortalSettings &settings, const QDir &out, const QString &token = {})
        : vault(std::make_shared<MemorySecureStore>())
        , context(std::make_shared<PortalEnvironment>(settings, vault), withoutUpdateCheck())
        , shooter(view, out)
    {
        if (!token.isEmpty())
            static_cast<void>(vault->write(QStringLiteral("auth_token"), token));
        view.resize(1280, 720);
        loaded = HalvaneApplication::loadRoot(view);
        view.show();
    }

    // A tab of the home screen, once its list (by object name) has settled.
    bool openTab(int index, const QString &listName)
    {
        if (!loaded || !shooter.waitForScreen(QStringLiteral("homeScreen")))
            return false;
        QObject *controller = shooter.currentScreen()->property("controller").value<QObject *>();
        QMetaObject::invokeMethod(controller, "selectTab", Q_ARG(int, index));
        return waitFor([&] {
            QObject *list = shooter.find(listName);
            return list && list->property("shown").toString() != QStringLiteral("loading");
        });
    }
    bool openSupportTab() { return openTab(2, QStringLiteral("ticketList")); }

    // Signs in through the login screen.
    bool signIn(const QString &email, const QString &password)
    {
        if (!shooter.waitForScreen(QStringLiteral("loginScreen")))
            return false;
        shooter.find(QStringLiteral("emailField"))->setProperty("text", email);
        shooter.find(QStringLiteral("passwordField"))->setProperty("text", password);
        return QMetaObject::invokeMethod(shooter.currentScreen(), "login");
    }

    // Registers a fresh account, named after `prefix` and the time, and
    // skips its setup wizard.
    bool registerNew(const QString &prefix)
    {
        if (!shooter.waitForScreen(QStringLiteral("loginScreen")))
            return false;
        shooter.click(QStringLiteral("createAccountButton"));
        if (!shooter.waitForScreen(QStringLiteral("registerScreen")))
            return false;
        const QString name = prefix + QString::number(QDateTime::currentMSecsSinceEpoch());
        shooter.find(QStringLiteral("nameField"))->setProperty("text", QStringLiteral("New Reseller"));
        shooter.find(QStringLiteral("emailField"))->setProperty("text", name + QStringLiteral("@example.com"));
        shooter.find(QStringLiteral("usernameField"))->setProperty("text", name);
        shooter.find(QStringLiteral("passwordField"))->setProperty("text", QStringLiteral("new-pass-123"));
        shooter.find(QStringLiteral("confirmationField"))->setProperty("text", QStringLiteral("new-pass-123"));
        QMetaObject::invokeMethod(shooter.currentScreen(), "register");
        // A new account's setup wizard opens first.
        if (!shooter.waitForScreen(QStringLiteral("setupWizardScreen")))
            return false;
        shooter.click(QStringLiteral("skipButton"));
        return true;
    }

    std::shared_ptr<MemorySecureStore> vault;
    AppContext context;
    QQuickView view;
    Shooter shooter;
    bool loaded = false;
};

// The dashboard (loaded, loading, error), each store card, the currency
// sheet, the rename dialog and every step of the setup wizard.
bool shootStore(const PortalSettings &settings, const QDir &out, const QString &email, const QString &password);
