// A store with 10,000 clients: how long from the portal's answer to the
// first frame of the rows in the Clients tab, how long the UI thread stalls
// until the list has settled (its delegates made and drawn, no frame for a
// while), where the time between the answer and that first frame goes, and
// the peak memory the answer costs.
//
// The first run is cold: the portal holds its answer to the home screen's own
// first load until the Clients tab is open, so the answer meets a program that
// has never read a client nor made a row. The other runs are warm reloads of
// the same list. The portal answers from a thread of its own (cpp-httplib),
// streaming from the one copy of the reply it holds, so sending the 2.5 MB
// costs the UI thread nothing and the memory figures are the program's.
//
// A process meets a cold program once: the cold figure is the median of one
// cold load in each of several processes (this one and --cold - 1 more, run
// one after another once this one has measured).
//
// Targets: the first frame within 50 ms of the answer (median, cold and
// warm); no UI-thread stall over 16 ms in any load.
//
//   bench_clients_tab [--runs N] [--cold N] [--clients N]

#include "app_context.h"
#include "bench_figures.h"
#include "clients_notifier.h"
#include "event_wait.h"
#include "halvane_application.h"
#include "memory_secure_store.h"
#include "portal_environment.h"

#include <httplib.h>

#include <QFile>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using bench::median;
using bench::verdict;
using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;

constexpr double kFirstFrameTargetMs = 50;
constexpr double kStallTargetMs = 16;
// The list has settled once no frame was drawn for this long.
constexpr int kSettledAfterMs = 300;

double millisecondsBetween(TimePoint from, TimePoint to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string clientsReply(int count)
{
    std::string reply = R"({"success": true, "data": {"clients": [)";
    reply.reserve(static_cast<std::size_t>(count) * 260);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            reply += ',';
        reply += R"({"id": )" + std::to_string(i) + R"(, "name": "Client number )" + std::to_string(i)
            + R"( of the reseller's store", "email": "client)" + std::to_string(i)
            + R"(@example-reseller-domain.com", "active_services_count": )" + std::to_string(i % 9)
            + R"(, "created_at": "2024-05-01 14:30:00", "company": "Company )" + std::to_string(i)
            + R"( Limited", "phone": "+1 555 0100 )" + std::to_string(i) + R"("})";
    }
    reply += "]}}";
    return reply;
}

// The portal: the big reply for the client list, an empty success for the
// home screen's other loads. The client list's answer waits while the portal
// is held.
class Portal
{
public:
    explicit Portal(std::string clients)
        : m_clients(std::move(clients))
    {
        // A content type the server does not compress: the time measured is
        // the client's, not the server's compressor.
        m_server.Post(".*", [this](const httplib::Request &request, httplib::Response &response) {
            if (request.get_param_value("action") != "halvane_mobile_clients") {
                response.set_content(R"({"success": true, "data": {}})", "application/x-portal-reply");
                return;
            }
            {
                std::unique_lock lock(m_mutex);
                ++m_asked;
                m_released.wait(lock, [this] { return !m_held || m_stopping; });
            }
            // Streamed from the one copy held here: the server makes none per answer.
            response.set_content_provider(m_clients.size(), "application/x-portal-reply",
                [this](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                    sink.write(m_clients.data() + offset, std::min<std::size_t>(length, 65536));
                    return true;
                });
            m_answeredAt.store(SteadyClock::now().time_since_epoch().count());
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~Portal()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_released.notify_all();
        m_server.stop();
        m_thread.join();
    }
    Portal(const Portal &) = delete;
    Portal &operator=(const Portal &) = delete;

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] std::size_t replySize() const { return m_clients.size(); }
    [[nodiscard]] std::optional<TimePoint> answeredAt() const
    {
        const auto ticks = m_answeredAt.load();
        return ticks == 0 ? std::nullopt : std::optional(TimePoint(SteadyClock::duration(ticks)));
    }
    void forgetAnswer() { m_answeredAt.store(0); }
    // Whether the client list was asked for while the portal was held.
    [[nodiscard]] bool asked()
    {
        const std::lock_guard lock(m_mutex);
        return m_asked > 0;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_released.notify_all();
    }

private:
    std::string m_clients;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<SteadyClock::rep> m_answeredAt { 0 };
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = true;
    bool m_stopping = false;
    int m_asked = 0;
};

double memoryMiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

// From now on VmHWM is the peak since this moment.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The page faults of this process so far (minor ones, all threads, the
// portal's included): a fault may bring in more than one page.
long pageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What touching a fresh 4 KiB page costs on this machine now, in
// microseconds (median of three passes over 8 MiB): the cold load touches
// thousands of them, and on a virtual machine the figure varies from hour to
// hour with the host.
double firstTouchMicroseconds()
{
    constexpr std::size_t kBytes = 8 * 1024 * 1024;
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<double> passes;
    for (int pass = 0; pass < 3; ++pass) {
        void *area = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED)
            return -1;
        madvise(area, kBytes, MADV_NOHUGEPAGE);
        auto *bytes = static_cast<volatile char *>(area);
        const TimePoint start = SteadyClock::now();
        for (std::size_t at = 0; at < kBytes; at += pageSize)
            bytes[at] = 1;
        passes.push_back(millisecondsBetween(start, SteadyClock::now()) * 1000.0 / double(kBytes / pageSize));
        munmap(area, kBytes);
    }
    return median(passes);
}

// Runs the event loop until done() holds or the limit passes.
bool waitFor(const std::function<bool()> &done, int limitMs = 20'000)
{
    return bench::waitUntil(done, limitMs, std::chrono::milliseconds(5));
}

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The moments of one answer's way to the screen, each the first after the
// answer. All observed from outside: the network's finished signal, the
// store's change and the window's frames.
struct Moments
{
    std::optional<TimePoint> received; // the reply finished on the UI thread
    std::optional<TimePoint> stored; // the store's change has been handled (its screens' bindings included)
    std::optional<TimePoint> syncing; // the first frame with the rows begins (polish and bindings done)
    int delegates = 0;
    // Frames may be swapped on the render thread.
    std::atomic<bool> armed { false };
    std::atomic<SteadyClock::rep> firstFrame { 0 }; // that frame is on screen
    std::atomic<SteadyClock::rep> lastFrame { 0 };

    void clear()
    {
        received.reset();
        stored.reset();
        syncing.reset();
        delegates = 0;
        armed = false;
        firstFrame = 0;
        lastFrame = SteadyClock::now().time_since_epoch().count();
    }
    [[nodiscard]] static TimePoint at(SteadyClock::rep ticks) { return TimePoint(SteadyClock::duration(ticks)); }
};

// What the UI thread was doing at a moment: the stretch between the two
// heartbeat ticks around it, as (start, end).
using Stretch = std::pair<TimePoint, TimePoint>;
using Ticks = std::vector<std::pair<TimePoint, double>>;

std::optional<Stretch> stretchAround(const Ticks &ticks, TimePoint moment)
{
    for (const auto &[at, gap] : ticks) {
        if (at >= moment)
            return Stretch { at
                    - std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double, std::milli>(gap)),
                at };
    }
    return std::nullopt;
}

struct Run
{
    double firstFrameMs = 0;
    double longestStallMs = 0;
    double settledMs = 0;
    double memoryBefore = 0;
    double peakDuring = 0;
    double memoryAfter = 0;
    long pageFaults = 0;
    int delegates = 0;
    // The steps between the answer and the first frame, in ms (-1: not seen).
    std::vector<double> steps;
};

// The answer's way to the first frame: the transfer; the UI thread's work
// right after the reply finished; the request handing the body it took as it
// arrived (its coroutine resumes later) to a worker decoding it into records; the UI
// thread handling the store's change (the tab's controller giving the model
// its rows, the bindings); the turns until the frame begins (the view taking
// the model and making the rows in sight, then the frame's polish); and the
// frame's synchronisation and render.
std::vector<double> stepsOf(const Ticks &ticks, TimePoint answered, const Moments &moments, TimePoint firstFrame)
{
    const auto ms = [](std::optional<TimePoint> from, std::optional<TimePoint> to) {
        return from && to ? millisecondsBetween(*from, *to) : -1.0;
    };
    const std::optional<Stretch> reading = moments.received ? stretchAround(ticks, *moments.received) : std::nullopt;
    const std::optional<Stretch> storing = moments.stored ? stretchAround(ticks, *moments.stored) : std::nullopt;
    const std::optional<TimePoint> readStart
        = reading ? std::optional(std::max(reading->first, *moments.received)) : std::nullopt;
    const std::optional<TimePoint> readEnd = reading ? std::optional(reading->second) : std::nullopt;
    const std::optional<TimePoint> storeStart = storing ? std::optional(storing->first) : std::nullopt;
    const std::optional<TimePoint> storeEnd = storing ? std::optional(storing->second) : std::nullopt;
    return { ms(answered, moments.received), ms(readStart, readEnd), ms(readEnd, storeStart), ms(storeStart, storeEnd),
        ms(storeEnd, moments.syncing), ms(moments.syncing, firstFrame) };
}

constexpr const char *kColdOnly = "--cold-only";

// A cold load's figures, passed from another process in one line.
struct ColdLoad
{
    double firstFrameMs = 0;
    double longestStallMs = 0;
    std::vector<double> steps;

    static ColdLoad of(const Run &run) { return { run.firstFrameMs, run.longestStallMs, run.steps }; }

    [[nodiscard]] QString line() const
    {
        QStringList fields { QStringLiteral("cold-load"), QString::number(firstFrameMs),
            QString::number(longestStallMs) };
        for (const double step : steps)
            fields << QString::number(step);
        return fields.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }

    static std::optional<ColdLoad> parse(const QByteArray &output)
    {
        for (const QByteArray &line : output.split('\n')) {
            const QList<QByteArray> fields = line.trimmed().split(' ');
            if (fields.size() < 3 || fields.front() != "cold-load")
                continue;
            ColdLoad load { fields[1].toDouble(), fields[2].toDouble(), {} };
            for (qsizetype i = 3; i < fields.size(); ++i)
                load.steps.push_back(fields[i].toDouble());
            return load;
        }
        return std::nullopt;
    }
};

// This program once more, for its cold load alone.
std::optional<ColdLoad> coldLoadInAnotherProcess(int clientCount)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(kColdOnly), QStringLiteral("--clients"), QString::number(clientCount) });
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return ColdLoad::parse(process.readAllStandardOutput());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 5;
    int clientCount = 10'000;
    int coldLoads = 1;
    // Set for the other processes of --cold: only the cold load, reported in
    // one line for the first process to read.
    bool coldOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == kColdOnly) {
            coldOnly = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (argument == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (argument == "--clients")
            clientCount = std::max(1, std::atoi(argv[i + 1]));
        else if (argument == "--cold")
            coldLoads = std::max(1, std::atoi(argv[i + 1]));
        ++i;
    }
    if (coldOnly)
        runs = 0;

    HalvaneApplication::prepare();
    QGuiApplication app(argc, argv);
    Portal portal(clientsReply(clientCount));

    PortalSettings settings;
    settings.origin = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(portal.port()));
    settings.storefrontBaseDomain = QStringLiteral("halvane.store");
    auto vault = std::make_shared<MemorySecureStore>();
    static_cast<void>(vault->write(QStringLiteral("auth_token"), QStringLiteral("bench-token")));
    AppContext context(std::make_shared<PortalEnvironment>(settings, vault));

    QQuickView view;
    view.resize(1280, 720);
    if (!HalvaneApplication::loadRoot(view))
        return 1;
    view.show();

    auto *stack = view.rootObject()->property("stack").value<QObject *>();
    auto currentScreen = [&] { return stack->property("currentItem").value<QQuickItem *>(); };
    if (!waitFor([&] { return currentScreen() && currentScreen()->objectName() == QLatin1String("homeScreen"); })) {
        std::fprintf(stderr, "the home screen did not open\n");
        return 1;
    }
    // The home screen has started its loads; the client list's waits at the
    // portal while the Clients tab opens.
    auto *home = currentScreen()->property("controller").value<QObject *>();
    QMetaObject::invokeMethod(home, "selectTab", Q_ARG(int, 1));
    QQuickItem *rows = nullptr;
    const bool opened = waitFor([&] {
        QQuickItem *tab = findItem(currentScreen(), QStringLiteral("clientsTab"));
        rows = tab ? findItem(tab, QStringLiteral("listRows")) : nullptr;
        return rows && portal.asked();
    });
    if (!opened) {
        std::fprintf(stderr, "the Clients tab did not open, or did not ask for its clients\n");
        return 1;
    }
    // Let the home screen's other loads settle.
    waitFor([] { return false; }, 500);

    // The UI thread's heartbeat: the longest gap between two ticks is the
    // longest time it could not answer anything.
    TimePoint lastTick = SteadyClock::now();
    std::vector<std::pair<TimePoint, double>> gaps;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const auto now = SteadyClock::now();
        gaps.emplace_back(now, millisecondsBetween(lastTick, now));
        lastTick = now;
    });

    Moments moments;
    const auto mark = [&portal](std::optional<TimePoint> &moment) {
        if (!moment && portal.answeredAt())
            moment = SteadyClock::now();
    };
    ClientsNotifier *store = context.stores()->clients();
    QObject::connect(&context.environment()->network(), &QNetworkAccessManager::finished, [&](QNetworkReply *reply) {
        // The client list's reply, not one of the home screen's small ones
        // (its body has been taken as it arrived).
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > 100'000)
            mark(moments.received);
    });
    QObject::connect(store, &Notifier::stateChanged, [&] {
        if (store->state().status == LoadingStatus::Loaded)
            mark(moments.stored);
    });
    // On the UI thread, once the frame's items are polished and before it is
    // synchronised: the frame that follows is the first to show the rows.
    QObject::connect(&view, &QQuickWindow::afterAnimating, [&] {
        if (moments.armed || !portal.answeredAt() || !rows->isVisible()
            || rows->property("count").toInt() != clientCount)
            return;
        mark(moments.syncing);
        if (auto *content = rows->property("contentItem").value<QQuickItem *>())
            moments.delegates = int(content->childItems().size());
        moments.armed = true;
    });
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&] {
            const auto now = SteadyClock::now().time_since_epoch().count();
            moments.lastFrame = now;
            if (moments.armed && moments.firstFrame == 0)
                moments.firstFrame = now;
        },
        Qt::DirectConnection);

    std::vector<Run> results;
    for (int run = 0; run <= runs; ++run) {
        const bool cold = run == 0;
        moments.clear();
        gaps.clear();
        const double memoryBefore = memoryMiB("VmRSS:");
        const long faultsBefore = pageFaults();
        resetPeakMemory();
        lastTick = SteadyClock::now();
        heartbeat.start();
        if (cold)
            portal.release();
        else
            static_cast<void>(store->load());
        if (!waitFor([&] { return moments.firstFrame != 0; })) {
            std::fprintf(stderr, "run %d: the list did not show\n", run);
            return 1;
        }
        // Settled: no frame for a while.
        waitFor(
            [&] { return millisecondsBetween(Moments::at(moments.lastFrame), SteadyClock::now()) >= kSettledAfterMs; });
        heartbeat.stop();
        const TimePoint answered = *portal.answeredAt();
        const TimePoint firstFrame = Moments::at(moments.firstFrame);
        Run result;
        result.firstFrameMs = millisecondsBetween(answered, firstFrame);
        result.settledMs = millisecondsBetween(answered, Moments::at(moments.lastFrame));
        for (const auto &[at, gap] : gaps) {
            if (at >= answered)
                result.longestStallMs = std::max(result.longestStallMs, gap);
        }
        result.memoryBefore = memoryBefore;
        result.peakDuring = memoryMiB("VmHWM:");
        result.memoryAfter = memoryMiB("VmRSS:");
        result.pageFaults = pageFaults() - faultsBefore;
        result.delegates = moments.delegates;
        result.steps = stepsOf(gaps, answered, moments, firstFrame);
        results.push_back(result);
        portal.forgetAnswer();
        waitFor([] { return false; }, 200);
    }

    if (coldOnly) {
        std::printf("%s", qPrintable(ColdLoad::of(results.front()).line()));
        return 0;
    }
    // The other processes' cold loads, each after the one before has ended.
    std::vector<ColdLoad> cold { ColdLoad::of(results.front()) };
    for (int load = 1; load < coldLoads; ++load) {
        std::optional<ColdLoad> measured = coldLoadInAnotherProcess(clientCount);
        if (!measured) {
            std::fprintf(stderr, "cold load %d: its process gave no figures\n", load + 1);
            return 1;
        }
        cold.push_back(*measured);
    }

    std::printf("clients tab, %d clients, reply %.2f MB: %d cold loads (the home screen's first load, one in each "
                "process), %d warm (load average %s)\n",
        clientCount, portal.replySize() / 1e6, coldLoads, runs, qPrintable(bench::loadAverage()));
    std::printf("  a fresh page's first touch costs %.1f us on this machine now\n", firstTouchMicroseconds());
    const char *stepNames[]
        = { "answer sent -> reply finished on the UI thread", "UI thread, right after the reply finished",
              "the body handed to a worker, decoded into records, back",
              "UI thread: the store's change (model rows, bindings)",
              "-> the first frame begins (the view's rows in sight, polish)", "first frame: synchronise and render" };
    std::vector<double> warmFrames;
    double worstStall = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Run &r = results[i];
        std::printf("  %s: answer to first frame %.1f ms (%d rows made), settled %.0f ms, longest UI-thread stall "
                    "%.1f ms\n",
            i == 0 ? "cold  " : qPrintable(QStringLiteral("warm %1").arg(i)), r.firstFrameMs, r.delegates, r.settledMs,
            r.longestStallMs);
        std::printf("          memory %.1f MiB before the answer, peak %.1f MiB until settled (+%.1f), %.1f MiB "
                    "after; %ld page faults\n",
            r.memoryBefore, r.peakDuring, r.peakDuring - r.memoryBefore, r.memoryAfter, r.pageFaults);
        if (i > 0)
            warmFrames.push_back(r.firstFrameMs);
        worstStall = std::max(worstStall, r.longestStallMs);
    }
    std::vector<double> coldFrames;
    for (const ColdLoad &load : cold) {
        coldFrames.push_back(load.firstFrameMs);
        worstStall = std::max(worstStall, load.longestStallMs);
    }
    if (cold.size() > 1) {
        QStringList frames;
        QStringList stalls;
        for (std::size_t i = 1; i < cold.size(); ++i) {
            frames << QString::number(cold[i].firstFrameMs, 'f', 1);
            stalls << QString::number(cold[i].longestStallMs, 'f', 1);
        }
        std::printf("  cold in %zu more processes: answer to first frame %s ms, longest UI-thread stall %s ms\n",
            cold.size() - 1, qPrintable(frames.join(QStringLiteral(", "))),
            qPrintable(stalls.join(QStringLiteral(", "))));
    }
    std::printf("  where the time between the answer and the first frame goes (median of the cold loads | of the "
                "warm runs, ms):\n");
    for (std::size_t step = 0; step < std::size(stepNames); ++step) {
        std::vector<double> coldSteps;
        for (const ColdLoad &load : cold)
            coldSteps.push_back(load.steps[step]);
        std::vector<double> warm;
        for (std::size_t i = 1; i < results.size(); ++i)
            warm.push_back(results[i].steps[step]);
        std::printf("    %-72s %6.1f | %6.1f\n", stepNames[step], median(coldSteps), median(warm));
    }
    const double warmMedian = median(warmFrames);
    std::printf("  answer to first frame, warm: median %.1f ms, target %.0f ms  %s\n", warmMedian, kFirstFrameTargetMs,
        verdict(warmMedian <= kFirstFrameTargetMs));
    const double coldMedian = median(coldFrames);
    std::printf("  answer to first frame, cold: median %.1f ms of %zu processes, target %.0f ms  %s\n", coldMedian,
        coldFrames.size(), kFirstFrameTargetMs, verdict(coldMedian <= kFirstFrameTargetMs));
    std::printf("  longest UI-thread stall until the list settled, in any load: %.1f ms, target %.0f ms  %s\n",
        worstStall, kStallTargetMs, verdict(worstStall <= kStallTargetMs));
    return 0;
}
