// The host's start (src/host/main.cpp), step for step, for bench_startup:
// it reports the first frame of the login screen and the peak memory then.
// With --idle-ms N it also counts the frames drawn over N ms on the idle
// login screen; with --port P it then signs in to portal-sim on that port
// through the login screen and reports the idle frames of the settled home
// screen and the peak memory after signing in.
//
//   startup_app [--idle-ms N] [--port P --email E --password W]
//
// It reads the real vault: run it in a session bus of its own with a
// Secret Service (tests/support/with-keyring.sh), as bench_startup does.

#include "app_context.h"
#include "app_theme.h"
#include "auth_provider.h"
#include "halvane_application.h"
#include "startup_probe.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQuickView>

#include <cstring>

namespace {

struct Options
{
    int idleMs = 0;
    quint16 port = 0;
    QString email;
    QString password;
};

Options readOptions(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--idle-ms") == 0)
            options.idleMs = value.toInt();
        else if (std::strcmp(argv[i], "--port") == 0)
            options.port = value.toUShort();
        else if (std::strcmp(argv[i], "--email") == 0)
            options.email = value;
        else if (std::strcmp(argv[i], "--password") == 0)
            options.password = value;
    }
    return options;
}

QQuickItem *currentScreen(QQuickView &window)
{
    QObject *stack = window.rootObject() ? window.rootObject()->property("stack").value<QObject *>() : nullptr;
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

bool showing(QQuickView &window, const QString &name)
{
    const QQuickItem *screen = currentScreen(window);
    return screen && screen->objectName() == name;
}

int fail(QQuickView &window, const char *what)
{
    const QQuickItem *screen = currentScreen(window);
    std::fprintf(stderr, "startup_app: %s (showing %s)\n", what, screen ? qPrintable(screen->objectName()) : "nothing");
    if (const auto *failure = window.rootObject()->findChild<QQuickItem *>(QStringLiteral("vaultFailure"));
        failure && failure->isVisible())
        std::fprintf(
            stderr, "startup_app: the vault could not be read; it needs a session bus with a Secret Service\n");
    return 1;
}

// Through the login screen's own fields and action, as a person would.
bool signIn(QQuickView &window, const Options &options)
{
    QQuickItem *login = currentScreen(window);
    QObject *email = login->findChild<QObject *>(QStringLiteral("emailField"));
    QObject *password = login->findChild<QObject *>(QStringLiteral("passwordField"));
    if (!email || !password)
        return false;
    email->setProperty("text", options.email);
    password->setProperty("text", options.password);
    return QMetaObject::invokeMethod(login, "login");
}

} // namespace

int main(int argc, char *argv[])
{
    // Where the time goes: each step's moment is reported as "at-<step>-ns".
    const long long mainNs = startup::monotonicNs();
    const Options options = readOptions(argc, argv);

    HalvaneApplication::prepare();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("halvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("halvane"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/Halvane/assets/logo.png")));
    const long long applicationNs = startup::monotonicNs();

    HalvaneApplication application(options.port != 0 ? demoConfig(options.port) : productionConfig());
    QQuickView window;
    window.setTitle(QStringLiteral("halvane"));
    window.setColor(AppTheme::background());
    window.create();
    const QMargins frame = window.frameMargins();
    window.resize(1280 - frame.left() - frame.right(), 720 - frame.top() - frame.bottom());
    window.setFramePosition(QPoint(10, 10));

    startup::FrameProbe probe(window, [&window] { return showing(window, QStringLiteral("loginScreen")); });
    if (!application.start(window))
        return 1;
    const long long loadedNs = startup::monotonicNs();
    // The splash waits for the vault's answer, then the login screen is made.
    long long vaultNs = 0;
    QObject::connect(AppContext::current()->stores()->auth(), &Notifier::stateChanged, &window,
        [&vaultNs] { vaultNs = vaultNs != 0 ? vaultNs : startup::monotonicNs(); });
    window.show();

    if (!startup::runFor(20'000, [&] { return probe.shown(); }))
        return fail(window, "no login screen within 20 s");
    startup::report("at-main-ns", mainNs);
    startup::report("at-application-ns", applicationNs);
    startup::report("at-loaded-ns", loadedNs);
    startup::report("at-frame-ns", probe.anyFirstFrameNs());
    startup::report("at-vault-ns", vaultNs);
    startup::report("first-frame-ns", probe.firstFrameNs());
    startup::report("peak-kib", probe.firstFramePeakKiB());
    if (options.idleMs > 0) {
        // Its email field has the focus: a blinking caret never lets it settle.
        startup::reportIdleFrames(probe, window, QStringLiteral("login"), options.idleMs, 0, 2'000);
    }
    if (options.port == 0)
        return 0;

    if (!signIn(window, options))
        return fail(window, "the login screen has no email or password field");
    if (!startup::runFor(20'000, [&] { return showing(window, QStringLiteral("homeScreen")); }))
        return fail(window, "no home screen within 20 s of signing in");
    // Settled once its first loads and the update check (two seconds in) are done.
    startup::reportIdleFrames(probe, window, QStringLiteral("home"), options.idleMs, 2'500, 15'000);
    startup::report("signed-in-peak-kib", startup::peakMemoryKiB());
    return 0;
}
