// Start-up, memory and idle frames of the program, each next to the same
// figure of a bare Qt Quick Controls window (startup_bare) measured in the
// same run, with targets:
//   - process start to the first frame (the splash): within 1.1x the bare
//     window's first frame;
//   - process start to the first frame of the login screen: within 1.1x the
//     bare window plus the vault's own answer to the stored-session check,
//     timed in a process of its own (startup_app --vault-only);
//   - peak memory (VmHWM) at that frame: within 1.2x the bare window's;
//   - idle frames: on the login screen none beyond the blinking caret of its
//     focused field (which the bare window has too); the signed-in home screen
//     (portal-sim, signed in through the login screen) drawing no frame later
//     than 1 s after the last of its loads answered, but for the bell's bounce
//     (held to its own set length of 1.2 s instead), and none once quiet.
// Medians of N runs, taken in turns so a change in the machine's load falls
// on every program; the CPU time each used until its first frame is printed
// too, being steadier than the wall clock on a busy machine.
//
//   bench_startup [--runs N] [--idle-ms N] [--compare DIR]...
//
// --compare DIR runs the startup_app of another build (DIR holds it and its
// libhalvane_app.so) in the same turns and prints its figures alongside: the
// figures of one change before and after, from one run.
//
// The program reads the vault, so everything runs in a private session bus
// with a fresh keyring (tests/support/with-keyring.sh) and private XDG
// folders: the user's own vault and settings are never touched.

#include "bench_figures.h"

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
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

using bench::median;
using bench::verdict;

constexpr auto kPrivateVault = "HALVANE_BENCH_PRIVATE_VAULT";
constexpr double kStartTarget = 1.1;
constexpr double kMemoryTarget = 1.2;
constexpr double kQuietTargetMs = 1'000;
// The badge's bounce: 600 ms out to 1.3 and 600 ms back; two frames' slack.
constexpr double kBounceMs = 1'200;
constexpr double kBounceSlackMs = 33;

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One run of a window program: everything it reported, and when it was spawned.
struct Run
{
    long long spawnedNs = 0;
    QMultiMap<QString, QString> reported;

    [[nodiscard]] bool has(const QString &key) const { return reported.contains(key); }
    [[nodiscard]] long long number(const QString &key) const { return reported.value(key).toLongLong(); }
    // A moment the program reported, in ms after it was spawned.
    [[nodiscard]] double msAt(const QString &key) const { return static_cast<double>(number(key) - spawnedNs) / 1e6; }
    [[nodiscard]] double mebibytes(const QString &key) const { return number(key) / 1024.0; }
};

// A program to start: its path, and the folder of its own library if it is
// another build's.
struct Program
{
    QString label;
    QString path;
    QString libraryFolder;
};

std::optional<Run> runWindow(const Program &program, const QStringList &arguments, QProcessEnvironment env)
{
    if (!program.libraryFolder.isEmpty())
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), program.libraryFolder);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    const long long spawnedNs = monotonicNs();
    process.start(program.path, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_startup: %s failed: %s%s\n", qPrintable(program.label),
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
    return run;
}

double medianOf(const std::vector<Run> &runs, const std::function<double(const Run &)> &figure)
{
    std::vector<double> values;
    for (const Run &run : runs)
        values.push_back(figure(run));
    return median(values);
}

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

// The runs of one program, and its figures.
struct Series
{
    Program program;
    std::vector<Run> runs;

    [[nodiscard]] double splashMs() const
    {
        return medianOf(runs, [](const Run &r) { return r.msAt("at-frame-ns"); });
    }
    [[nodiscard]] double screenMs() const
    {
        return medianOf(runs, [](const Run &r) { return r.msAt("first-frame-ns"); });
    }
    [[nodiscard]] double peakMiB() const
    {
        return medianOf(runs, [](const Run &r) { return r.mebibytes("peak-kib"); });
    }
    [[nodiscard]] double cpuMs() const
    {
        return medianOf(runs, [](const Run &r) { return r.number("cpu-us") / 1000.0; });
    }
};

void printStartUp(const std::vector<Series> &apps, const Series &bare, double vaultMs)
{
    const double bareMs = bare.screenMs();
    const double barePeak = bare.peakMiB();
    std::printf(
        "start-up, median of %zu runs each (load average %s)\n", bare.runs.size(), qPrintable(bench::loadAverage()));
    std::printf("  %-44s %9s", "", "bare");
    for (const Series &app : apps)
        std::printf(" %16s", qPrintable(app.program.label.right(16)));
    std::printf("\n");
    const auto row = [&](const char *name, double bareFigure, const std::function<double(const Series &)> &figure,
                         const char *unit) {
        std::printf("  %-44s %6.1f %-2s", name, bareFigure, unit);
        for (const Series &app : apps)
            std::printf(" %13.1f %-2s", figure(app), unit);
        std::printf("\n");
    };
    row("process start to first frame (splash)", bare.splashMs(), &Series::splashMs, "ms");
    row("process start to first frame (login screen)", bareMs, &Series::screenMs, "ms");
    row("peak memory at the login screen's first frame", barePeak, &Series::peakMiB, "Mi");
    row("CPU time until then, all threads", bare.cpuMs(), &Series::cpuMs, "ms");
    std::printf(
        "  the vault's own answer to the stored-session check: %.1f ms (median, a process of its own)\n", vaultMs);

    const double screenLimit = kStartTarget * bareMs + vaultMs;
    for (const Series &app : apps) {
        const double splash = app.splashMs();
        const double screen = app.screenMs();
        const double peak = app.peakMiB();
        std::printf("%s\n", qPrintable(app.program.label));
        std::printf("  splash: %.1f ms = %.2fx the bare window, target %.1fx  %s\n", splash, splash / bareMs,
            kStartTarget, verdict(splash <= kStartTarget * bareMs));
        std::printf("  login screen: %.1f ms, target %.1fx the bare window + the vault = %.1f ms  %s\n", screen,
            kStartTarget, screenLimit, verdict(screen <= screenLimit));
        std::printf("  peak memory: %.1f MiB = %.2fx the bare window, target %.1fx  %s\n", peak, peak / barePeak,
            kMemoryTarget, verdict(peak <= kMemoryTarget * barePeak));
        std::printf("  where the time goes, median ms after the spawn (bare window | halvane)\n");
        const std::pair<const char *, const char *> steps[] = {
            { "main() entered (libraries loaded)", "at-main-ns" },
            { "QGuiApplication made", "at-application-ns" },
            { "root component in the window", "at-loaded-ns" },
            { "first frame (the program: splash)", "at-frame-ns" },
            { "the vault answered (the program)", "at-vault-ns" },
            { "first frame of the login screen", "first-frame-ns" },
        };
        for (const auto &[step, key] : steps) {
            const QString name = QString::fromLatin1(key);
            const auto at = [&name](const Run &run) { return run.msAt(name); };
            const bool inApp = app.runs.front().has(name);
            if (!inApp)
                continue;
            std::printf("    %-36s", step);
            if (bare.runs.front().has(name))
                std::printf(" %7.1f |", medianOf(bare.runs, at));
            else
                std::printf("         |");
            std::printf(" %7.1f\n", medianOf(app.runs, at));
        }
        std::printf("  each run, login screen (bare window):");
        for (std::size_t i = 0; i < app.runs.size(); ++i)
            std::printf("%s%.0f (%.0f)", i == 0 ? " " : ", ", app.runs[i].msAt("first-frame-ns"),
                bare.runs[i].msAt("first-frame-ns"));
        std::printf(" ms\n");
    }
}

void printCauses(const Run &run, const char *who, const QString &key, const char *what = "idle-cause")
{
    for (const QString &cause : run.reported.values(QString::fromLatin1(what))) {
        if (cause.startsWith(key + QLatin1Char(':')))
            std::printf("    %s%s\n", who, qPrintable(cause.mid(key.size() + 2)));
    }
}

void printIdle(const Run &app, const Run &bare, double seconds)
{
    const long long login = app.number(QStringLiteral("login-idle-frames"));
    const long long loginBeyond = app.number(QStringLiteral("login-beyond-caret-frames"));
    const long long home = app.number(QStringLiteral("home-idle-frames"));
    const long long bareFrames = bare.number(QStringLiteral("bare-idle-frames"));
    std::printf("idle frames over %.1f s of nothing happening\n", seconds);
    // A focused field's caret blinks in both windows, a real repaint twice a
    // second; the floor has the same odd frame of a blink that shows no change.
    const long long bareBeyond = bare.number(QStringLiteral("bare-beyond-caret-frames"));
    std::printf("  login screen: %lld frames (bare window %lld), %lld beyond the caret (bare window %lld), "
                "target none beyond the floor's  %s\n",
        login, bareFrames, loginBeyond, bareBeyond, verdict(loginBeyond <= bareBeyond));
    printCauses(bare, "bare window: ", QStringLiteral("bare"));
    printCauses(app, "halvane: ", QStringLiteral("login"));

    // The home screen settles once its loads have answered and what they
    // started has finished drawing.
    const bool quiet = app.number(QStringLiteral("home-quiet")) == 1;
    const double shownNs = app.number("home-shown-ns");
    const double lastFrameNs = app.number("home-last-frame-ns");
    const double lastLoadNs = app.number("home-last-answer-ns");
    const double afterLoadsMs = std::max(0.0, (lastFrameNs - lastLoadNs) / 1e6);
    // The bell's badge must bounce out and back in full when the new bell
    // first shows unread notifications, which come with the first loads:
    // everything else is held to the target, the bounce to its own length.
    const double otherNs = app.number("home-last-other-change-ns");
    const double otherAfterLoadsMs = std::max(0.0, (otherNs - lastLoadNs) / 1e6);
    std::printf("  home screen, signed in: quiet %s after its last load answered; but for the bell's bounce, "
                "%.0f ms, target %.0f ms  %s\n",
        quiet ? qPrintable(QStringLiteral("%1 ms").arg(afterLoadsMs, 0, 'f', 0)) : "never (15 s)", otherAfterLoadsMs,
        kQuietTargetMs, verdict(quiet && otherAfterLoadsMs <= kQuietTargetMs));
    if (otherAfterLoadsMs > 0) {
        std::printf("    (the last frame for anything else: %s)\n",
            qPrintable(app.reported.value(QStringLiteral("home-last-other-change"))));
    }
    const double bounceFirstNs = app.number("home-apart-first-ns");
    const double bounceLastNs = app.number("home-apart-last-ns");
    if (bounceFirstNs > 0) {
        const double bounceMs = (bounceLastNs - bounceFirstNs) / 1e6;
        std::printf("  the bell's bounce: %.0f ms (%.2f s to %.2f s after the screen appeared), its set length "
                    "%.0f ms, target at most that and %.0f ms  %s\n",
            bounceMs, (bounceFirstNs - shownNs) / 1e9, (bounceLastNs - shownNs) / 1e9, kBounceMs, kBounceSlackMs,
            verdict(bounceMs <= kBounceMs + kBounceSlackMs));
    } else {
        std::printf("  the bell's bounce: none (no unread notifications)\n");
    }
    std::printf("    (its loads answered by %.2f s and the last frame was drawn %.2f s after it appeared;\n"
                "    what changed in 10 frames or more until then, in seconds after it appeared:)\n",
        (lastLoadNs - shownNs) / 1e9, (lastFrameNs - shownNs) / 1e9);
    printCauses(app, "", QStringLiteral("home"), "settle-cause");
    std::printf("  home screen, once quiet: %lld frames, target 0  %s\n", home, verdict(home == 0));
    printCauses(app, "halvane: ", QStringLiteral("home"));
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
    const Program app { QStringLiteral("halvane"), QStringLiteral(STARTUP_APP), {} };
    const Program bare { QStringLiteral("bare window"), QStringLiteral(STARTUP_BARE), {} };
    std::vector<Program> apps { app };
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--idle-ms") == 0) {
            idleMs = std::max(100, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--compare") == 0) {
            const QDir folder(QString::fromLocal8Bit(argv[i + 1]));
            apps.push_back({ folder.dirName(), folder.filePath(QStringLiteral("startup_app")), folder.absolutePath() });
        }
    }
    QCoreApplication application(argc, argv);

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
    for (const Program &program : apps) {
        if (!runWindow(program, {}, env))
            return 1;
    }
    if (!runWindow(bare, {}, env))
        return 1;
    // Taken in turns, so a change in the machine's load falls on all of them.
    // Each round begins with the vault's own answer (a window started right
    // after it reaches main() some 5 ms later), and each round's windows
    // start one place further on, so every program comes after it, and
    // after each other program, equally often.
    std::vector<Series> series;
    for (const Program &program : apps)
        series.push_back({ program, {} });
    series.push_back({ bare, {} });
    std::vector<double> vaultMs;
    for (int i = 0; i < runs; ++i) {
        auto vault = runWindow(app, { QStringLiteral("--vault-only") }, env);
        if (!vault)
            return 1;
        vaultMs.push_back((vault->number("vault-answered-ns") - vault->number("vault-asked-ns")) / 1e6);
        for (std::size_t turn = 0; turn < series.size(); ++turn) {
            Series &next = series[(turn + static_cast<std::size_t>(i)) % series.size()];
            auto run = runWindow(next.program, {}, env);
            if (!run)
                return 1;
            next.runs.push_back(*run);
        }
    }
    const Series bareSeries = std::move(series.back());
    series.pop_back();
    const std::vector<Series> &appSeries = series;
    printStartUp(appSeries, bareSeries, median(vaultMs));

    Portal portal(scratch.path());
    const quint16 port = portal.port();
    if (port == 0) {
        std::fprintf(stderr, "bench_startup: portal-sim did not start\n");
        return 1;
    }
    const QString idle = QString::number(idleMs);
    const auto bareIdle = runWindow(bare, { QStringLiteral("--idle-ms"), idle }, env);
    const auto appIdle = runWindow(app,
        { QStringLiteral("--idle-ms"), idle, QStringLiteral("--port"), QString::number(port), QStringLiteral("--email"),
            QStringLiteral("demo@halvane.test"), QStringLiteral("--password"), QStringLiteral("demo-pass-2025") },
        env);
    if (!bareIdle || !appIdle)
        return 1;
    printIdle(*appIdle, *bareIdle, idleMs / 1000.0);
    return 0;
}
