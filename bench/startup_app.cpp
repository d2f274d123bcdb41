// The host's start (HostStart::run, the same function the program runs) for
// bench_startup: it reports the first frame of the splash and of the login
// screen, the peak memory and the CPU time then. With --idle-ms N it also
// counts the frames drawn over N ms on the idle login screen; with --port P
// it then signs in to portal-sim on that port through the login screen and
// reports how long the home screen takes to settle after its last load
// answered, its idle frames and the peak memory after signing in.
//
//   startup_app [--idle-ms N] [--port P --email E --password W]
//   startup_app --vault-only      the vault's own answer to the stored-session
//                                 check, in a process that does nothing else
//
// It reads the real vault: run it in a session bus of its own with a
// Secret Service (tests/support/with-keyring.sh), as bench_startup does.

#include "app_context.h"
#include "auth_provider.h"
#include "auth_service.h"
#include "host_start.h"
#include "startup_probe.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickView>

#include <cstring>
#include <memory>

namespace {

struct Options
{
    int idleMs = 0;
    quint16 port = 0;
    QString email;
    QString password;
    bool vaultOnly = false;
};

Options readOptions(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vault-only") == 0) {
            options.vaultOnly = true;
            continue;
        }
        if (i + 1 == argc)
            break;
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--idle-ms") == 0)
            options.idleMs = value.toInt();
        else if (std::strcmp(argv[i], "--port") == 0)
            options.port = value.toUShort();
        else if (std::strcmp(argv[i], "--email") == 0)
            options.email = value;
        else if (std::strcmp(argv[i], "--password") == 0)
            options.password = value;
        ++i;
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

QCoro::Task<> checkStoredSession(PortalEnvironmentPtr environment, long long &answeredNs)
{
    try {
        static_cast<void>(co_await AuthService(environment).isLoggedIn());
    } catch (...) {
        // Timed all the same: a failing vault is what the user waits for too.
    }
    answeredNs = startup::monotonicNs();
}

// What the stored-session check of a signed-out user asks the vault, from a
// cold start of the vault's client, timed on its own.
int timeVault(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const PortalEnvironmentPtr environment = createPortalEnvironment(productionConfig());
    long long answeredNs = 0;
    const long long askedNs = startup::monotonicNs();
    const auto check = checkStoredSession(environment, answeredNs);
    if (!startup::runFor(20'000, [&answeredNs] { return answeredNs != 0; })) {
        std::fprintf(stderr, "startup_app: the vault did not answer within 20 s\n");
        return 1;
    }
    startup::report("vault-asked-ns", askedNs);
    startup::report("vault-answered-ns", answeredNs);
    return 0;
}

// From the login screen's first frame on: its idle frames, then signing in
// and the home screen settling.
int measure(QQuickView &window, startup::FrameProbe &probe, const Options &options)
{
    if (!startup::runFor(20'000, [&] { return probe.shown(); }))
        return fail(window, "no login screen within 20 s");
    probe.reportFirstFrames();
    if (options.idleMs > 0) {
        // Its email field has the focus: a blinking caret never lets it settle.
        startup::reportIdleFrames(probe, window, QStringLiteral("login"), options.idleMs, {});
    }
    if (options.port == 0)
        return 0;

    // Every portal request of the home screen goes through this one network
    // access: the last answer to a portal action (a POST; the update check
    // reads a file) is when the home screen's loads were done.
    long long lastAnswerNs = 0;
    QObject::connect(&AppContext::current()->environment()->network(), &QNetworkAccessManager::finished, &window,
        [&lastAnswerNs](QNetworkReply *reply) {
            if (reply->operation() == QNetworkAccessManager::PostOperation)
                lastAnswerNs = startup::monotonicNs();
        });
    if (!signIn(window, options))
        return fail(window, "the login screen has no email or password field");
    if (!startup::runFor(20'000, [&] { return showing(window, QStringLiteral("homeScreen")); }))
        return fail(window, "no home screen within 20 s of signing in");
    const long long homeShownNs = startup::monotonicNs();
    startup::report("home-shown-ns", homeShownNs);
    // Its first loads, the setup check and the update check (two seconds in)
    // have all answered by 2.5 s. The bell's badge bounces out and back
    // (1.2 s) when a new bell first shows unread notifications: timed apart.
    const startup::Settling settling { .minMs = 2'500,
        .maxMs = 15'000,
        .lastAnswerNs = &lastAnswerNs,
        .sinceNs = homeShownNs,
        .apart = QStringLiteral("bellBadge") };
    startup::reportIdleFrames(probe, window, QStringLiteral("home"), options.idleMs, settling);
    startup::report("signed-in-peak-kib", startup::peakMemoryKiB());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Where the time goes: each step's moment is reported as "at-<step>-ns".
    const long long mainNs = startup::monotonicNs();
    const Options options = readOptions(argc, argv);
    if (options.vaultOnly)
        return timeVault(argc, argv);

    long long applicationNs = 0;
    long long loadedNs = 0;
    long long vaultNs = 0;
    std::unique_ptr<startup::FrameProbe> probe;
    HostStart::Steps steps;
    steps.applicationMade = [&applicationNs] { applicationNs = startup::monotonicNs(); };
    steps.windowMade = [&probe](QQuickView &window) {
        probe = std::make_unique<startup::FrameProbe>(
            window, [&window] { return showing(window, QStringLiteral("loginScreen")); });
    };
    steps.contentMade = [&loadedNs, &vaultNs](QQuickView &window) {
        loadedNs = startup::monotonicNs();
        // The splash waits for the stored-session check to settle.
        QObject::connect(AppContext::current()->stores()->auth(), &Notifier::stateChanged, &window,
            [&vaultNs] { vaultNs = vaultNs != 0 ? vaultNs : startup::monotonicNs(); });
    };
    steps.run = [&](QQuickView &window) {
        const int result = measure(window, *probe, options);
        startup::report("at-main-ns", mainNs);
        startup::report("at-application-ns", applicationNs);
        startup::report("at-loaded-ns", loadedNs);
        startup::report("at-vault-ns", vaultNs);
        return result;
    };
    return HostStart::run(argc, argv, options.port != 0 ? demoConfig(options.port) : productionConfig(), steps);
}
