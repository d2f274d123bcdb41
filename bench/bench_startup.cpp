// Start-up, memory and idle frames of the program, each next to the same
// figure of a bare Qt Quick Controls window (startup_bare) measured in the
// same run:
//   - process start to the first frame of the login screen (startup_app
//     starts exactly as the host does), median of N runs;
//   - peak memory (VmHWM) at that frame, and after signing in to a seeded
//     portal-sim through the login screen;
//   - frames drawn over a few seconds of nothing happening, on the login
//     screen and on the settled home screen.
//
// Targets: start-up within 1.1x the bare window, peak memory at the login
// screen within 1.2x, no idle frames (on the login screen, none beyond the
// blinking caret of its focused field, which the bare window has too).
//
//   bench_startup [--runs N] [--idle-ms N]
//
// The program reads the vault, so everything runs in a private session bus
// with a fresh keyring (tests/support/with-keyring.sh) and private XDG
// folders: the user's own vault and settings are never touched.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr auto kPrivateVault = "HALVANE_BENCH_PRIVATE_VAULT";
constexpr double kStartTarget = 1.1;
constexpr double kMemoryTarget = 1.2;

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One run of a window program: when its first frame came, counted from the
// moment it was spawned, and everything it reported.
struct Run
{
    long long spawnedNs = 0;
    double startMs = 0;
    QMultiMap<QString, QString> reported;

    [[nodiscard]] long long number(const QString &key) const { return reported.value(key).toLongLong(); }
    // A moment the program reported, in ms after it was spawned.
    [[nodiscard]] double msAt(const QString &key) const { return static_cast<double>(number(key) - spawnedNs) / 1e6; }
    [[nodiscard]] double mebibytes(const QString &key) const { return number(key) / 1024.0; }
};

std::optional<Run> runWindow(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    const long long spawnedNs = monotonicNs();
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_startup: %s failed: %s%s\n", qPrintable(QFileInfo(program).fileName()),
            qPrintable(process.errorString()), process.readAllStandardError().constData());
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    Run run;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            run.reported.insert(QString::fromUtf8(line.left(space)), QString::fromUtf8(line.mid(space + 1)));
    }
    run.spawnedNs = spawnedNs;
    run.startMs = run.msAt(QStringLiteral("first-frame-ns"));
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const char *verdict(bool met)
{
    return met ? "PASS" : "MISS";
}

// portal-sim with the demo account's lived-in store, on a free port; its log
// goes to a file, so an unread pipe can never stall it.
class Portal
{
public:
    explicit Portal(const QString &folder)
        : m_log(folder + QStringLiteral("/portal-sim.log"))
    {
        m_process.setStandardOutputFile(m_log);
        m_process.setStandardErrorFile(m_log, QIODevice::Append);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start(QStringLiteral(PORTAL_SIM),
            { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                folder + QStringLiteral("/portal.sqlite"), QStringLiteral("--seed"), QStringLiteral("--notify-every"),
                QStringLiteral("0"), QStringLiteral("--staff-reply-after"), QStringLiteral("0") });
    }
    ~Portal()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5'000))
            m_process.kill();
        m_process.waitForFinished();
    }
    Portal(const Portal &) = delete;
    Portal &operator=(const Portal &) = delete;

    // The port from its first line; 0 when it did not say within 30 s.
    [[nodiscard]] quint16 port()
    {
        static const QRegularExpression kBanner(
            QStringLiteral("^portal-sim listening on http://127\\.0\\.0\\.1:(\\d+)"));
        for (int i = 0; i < 300 && m_process.state() != QProcess::NotRunning; ++i) {
            QFile log(m_log);
            if (log.open(QIODevice::ReadOnly)) {
                const auto match = kBanner.match(QString::fromUtf8(log.readLine()));
                if (match.hasMatch())
                    return match.captured(1).toUShort();
            }
            QThread::msleep(100);
        }
        return 0;
    }

private:
    QString m_log;
    QProcess m_process;
};

void printStartUp(const std::vector<Run> &app, const std::vector<Run> &bare)
{
    auto medianOf = [](const std::vector<Run> &runs, auto figure) {
        std::vector<double> values;
        for (const Run &run : runs)
            values.push_back(figure(run));
        return median(values);
    };
    const auto startMs = [](const Run &run) { return run.startMs; };
    const auto peak = [](const Run &run) { return run.mebibytes(QStringLiteral("peak-kib")); };
    const double appStart = medianOf(app, startMs);
    const double bareStart = medianOf(bare, startMs);
    const double appPeak = medianOf(app, peak);
    const double barePeak = medianOf(bare, peak);

    std::printf("start-up, median of %zu runs each    halvane   bare window   ratio   target\n", app.size());
    std::printf("  process start to first frame   %7.1f ms  %7.1f ms    %5.2fx   %.1fx  %s\n", appStart, bareStart,
        appStart / bareStart, kStartTarget, verdict(appStart <= kStartTarget * bareStart));
    std::printf("  peak memory at that frame      %6.1f MiB %6.1f MiB    %5.2fx   %.1fx  %s\n", appPeak, barePeak,
        appPeak / barePeak, kMemoryTarget, verdict(appPeak <= kMemoryTarget * barePeak));
    std::printf("  where the time goes, median ms after the spawn\n");
    const std::pair<const char *, const char *> steps[] = {
        { "main() entered (libraries loaded)", "at-main-ns" },
        { "QGuiApplication made", "at-application-ns" },
        { "root component made", "at-loaded-ns" },
        { "first frame (the program: splash)", "at-frame-ns" },
        { "the vault answered (the program)", "at-vault-ns" },
        { "first frame of the login screen", "first-frame-ns" },
    };
    for (const auto &[step, key] : steps) {
        const QString name = QString::fromLatin1(key);
        const auto at = [&name](const Run &run) { return run.msAt(name); };
        std::printf("    %-34s %7.1f ms", step, medianOf(app, at));
        if (bare.front().reported.contains(name))
            std::printf("  %7.1f ms", medianOf(bare, at));
        std::printf("\n");
    }
    std::printf("  each run, halvane | bare window:");
    for (std::size_t i = 0; i < app.size(); ++i)
        std::printf("%s%.0f | %.0f ms", i == 0 ? " " : ", ", app[i].startMs, bare[i].startMs);
    std::printf("\n");
}

void printCauses(const Run &run, const char *who, const QString &key)
{
    for (const QString &cause : run.reported.values(QStringLiteral("idle-cause"))) {
        if (cause.startsWith(key + QLatin1Char(':')))
            std::printf("    %s: %s\n", who, qPrintable(cause.mid(key.size() + 2)));
    }
}

void printIdle(const Run &app, const Run &bare, double seconds)
{
    const long long login = app.number(QStringLiteral("login-idle-frames"));
    const long long home = app.number(QStringLiteral("home-idle-frames"));
    const long long bareFrames = bare.number(QStringLiteral("bare-idle-frames"));
    std::printf("idle frames over %.1f s                halvane   bare window           target\n", seconds);
    // A focused field's caret blinks in both windows, a real repaint twice a
    // second: on the login screen the target is no frame beyond the floor's.
    std::printf("  login screen                   %7lld     %7lld       0 beyond the caret  %s\n", login, bareFrames,
        verdict(login <= bareFrames));
    printCauses(bare, "bare window", QStringLiteral("bare"));
    printCauses(app, "halvane", QStringLiteral("login"));
    std::printf(
        "  home screen, signed in         %7lld                                0  %s\n", home, verdict(home == 0));
    printCauses(app, "halvane", QStringLiteral("home"));
    std::printf("  the home screen was quiet %.1f s after it appeared (not looked at before 2.5 s);\n"
                "  what changed in 10 frames or more until then:\n",
        app.number(QStringLiteral("home-settle-ms")) / 1000.0);
    for (const QString &cause : app.reported.values(QStringLiteral("settle-cause"))) {
        if (cause.startsWith(QLatin1String("home:")))
            std::printf("    %s\n", qPrintable(cause.mid(6)));
    }
    std::printf("peak memory signed in to portal-sim: %.1f MiB\n", app.mebibytes(QStringLiteral("signed-in-peak-kib")));
}

// Runs this program again inside with-keyring.sh, which gives it a private
// session bus with an unlocked keyring and a throw-away HOME.
[[noreturn]] void reexecWithPrivateVault(int argc, char *argv[])
{
    ::setenv(kPrivateVault, "1", 1);
    std::vector<char *> arguments { const_cast<char *>("sh"), const_cast<char *>(WITH_KEYRING) };
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execv("/bin/sh", arguments.data());
    std::perror("bench_startup: cannot run with-keyring.sh");
    std::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet(kPrivateVault))
        reexecWithPrivateVault(argc, argv);
    int runs = 7;
    int idleMs = 3'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--idle-ms") == 0)
            idleMs = std::max(100, std::atoi(argv[i + 1]));
    }
    QCoreApplication app(argc, argv);

    QTemporaryDir scratch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME" }) {
        const QString folder = scratch.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        env.insert(QString::fromLatin1(name), folder);
    }
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::printf("platform %s\n", qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))));

    // One run of each first, unmeasured: the file cache and the QML disk cache warm up.
    const QString appProgram = QStringLiteral(STARTUP_APP);
    const QString bareProgram = QStringLiteral(STARTUP_BARE);
    if (!runWindow(appProgram, {}, env) || !runWindow(bareProgram, {}, env))
        return 1;
    // Taken in turns, so a change in the machine's load falls on both.
    std::vector<Run> appRuns;
    std::vector<Run> bareRuns;
    for (int i = 0; i < runs; ++i) {
        auto appRun = runWindow(appProgram, {}, env);
        auto bareRun = runWindow(bareProgram, {}, env);
        if (!appRun || !bareRun)
            return 1;
        appRuns.push_back(*appRun);
        bareRuns.push_back(*bareRun);
    }
    printStartUp(appRuns, bareRuns);

    Portal portal(scratch.path());
    const quint16 port = portal.port();
    if (port == 0) {
        std::fprintf(stderr, "bench_startup: portal-sim did not start\n");
        return 1;
    }
    const QString idle = QString::number(idleMs);
    const auto bareIdle = runWindow(bareProgram, { QStringLiteral("--idle-ms"), idle }, env);
    const auto appIdle = runWindow(appProgram,
        { QStringLiteral("--idle-ms"), idle, QStringLiteral("--port"), QString::number(port), QStringLiteral("--email"),
            QStringLiteral("demo@halvane.test"), QStringLiteral("--password"), QStringLiteral("demo-pass-2025") },
        env);
    if (!bareIdle || !appIdle)
        return 1;
    printIdle(*appIdle, *bareIdle, idleMs / 1000.0);
    return 0;
}
