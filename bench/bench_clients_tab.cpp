// A store with 10,000 clients: how long from the portal's answer to the
// first frame of the list in the Clients tab, how long the UI thread stalls
// meanwhile, and the peak memory. The portal answers from a thread of its
// own (cpp-httplib), so sending the 2.5 MB reply costs the UI thread nothing.
//
// Targets: the first frame within 50 ms of the answer; no UI-thread stall
// over 16 ms.
//
//   bench_clients_tab [--runs N] [--clients N]

#include "app_context.h"
#include "clients_notifier.h"
#include "halvane_application.h"
#include "memory_secure_store.h"
#include "portal_environment.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

double millisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to)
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
// home screen's other loads.
class Portal
{
public:
    explicit Portal(std::string clients)
        : m_clients(std::move(clients))
    {
        // A content type the server does not compress: the time measured is
        // the client's, not the server's compressor.
        m_server.Post(".*", [this](const httplib::Request &request, httplib::Response &response) {
            if (request.get_param_value("action") == "halvane_mobile_clients") {
                response.set_content(m_clients, "application/x-portal-reply");
                m_answeredAt.store(SteadyClock::now().time_since_epoch().count());
                return;
            }
            response.set_content(R"({"success": true, "data": {}})", "application/x-portal-reply");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~Portal()
    {
        m_server.stop();
        m_thread.join();
    }

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] std::size_t replySize() const { return m_clients.size(); }
    [[nodiscard]] std::optional<SteadyClock::time_point> answeredAt() const
    {
        const auto ticks = m_answeredAt.load();
        return ticks == 0 ? std::nullopt : std::optional(SteadyClock::time_point(SteadyClock::duration(ticks)));
    }
    void forgetAnswer() { m_answeredAt.store(0); }

private:
    std::string m_clients;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<SteadyClock::rep> m_answeredAt{0};
};

// The peak resident memory of this process so far, in MiB.
double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

// Runs the event loop until done() holds or the limit passes.
bool waitFor(const std::function<bool()> &done, int limitMs = 20'000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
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

struct Run
{
    double firstFrameMs = 0;
    double longestStallMs = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 5;
    int clientCount = 10'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--clients")
            clientCount = std::max(1, std::atoi(argv[i + 1]));
    }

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
    auto *home = currentScreen()->property("controller").value<QObject *>();
    QMetaObject::invokeMethod(home, "selectTab", Q_ARG(int, 1));
    QQuickItem *rows = nullptr;
    const bool listed = waitFor([&] {
        QQuickItem *tab = findItem(currentScreen(), QStringLiteral("clientsTab"));
        rows = tab ? findItem(tab, QStringLiteral("listRows")) : nullptr;
        return rows && rows->property("count").toInt() == clientCount;
    });
    if (!listed) {
        std::fprintf(stderr, "the first load of the list did not arrive\n");
        return 1;
    }
    // Let the home screen's other loads settle.
    waitFor([] { return false; }, 500);
    const double memoryBefore = peakMemoryMiB();

    // The UI thread's heartbeat: the longest gap between two ticks is the
    // longest time it could not answer anything.
    SteadyClock::time_point lastTick = SteadyClock::now();
    std::vector<std::pair<SteadyClock::time_point, double>> gaps;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const auto now = SteadyClock::now();
        gaps.emplace_back(now, millisecondsBetween(lastTick, now));
        lastTick = now;
    });

    std::optional<SteadyClock::time_point> firstFrame;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
        if (!firstFrame && portal.answeredAt() && rows->isVisible() && rows->property("count").toInt() == clientCount)
            firstFrame = SteadyClock::now();
    });

    ClientsNotifier *store = context.stores()->clients();
    std::vector<Run> results;
    for (int run = 0; run < runs; ++run) {
        portal.forgetAnswer();
        firstFrame.reset();
        gaps.clear();
        lastTick = SteadyClock::now();
        heartbeat.start();
        static_cast<void>(store->load());
        if (!waitFor([&] { return firstFrame.has_value(); })) {
            std::fprintf(stderr, "run %d: the list did not show\n", run + 1);
            return 1;
        }
        heartbeat.stop();
        const SteadyClock::time_point answered = *portal.answeredAt();
        Run result;
        result.firstFrameMs = millisecondsBetween(answered, *firstFrame);
        for (const auto &[at, gap] : gaps) {
            if (at >= answered)
                result.longestStallMs = std::max(result.longestStallMs, gap);
        }
        // The stall that ends the first frame counts too.
        result.longestStallMs = std::max(result.longestStallMs, millisecondsBetween(lastTick, *firstFrame));
        results.push_back(result);
        waitFor([] { return false; }, 200);
    }

    std::printf("clients tab, %d clients, reply %.2f MB, %d runs\n", clientCount, portal.replySize() / 1e6, runs);
    double worstFrame = 0;
    double worstStall = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        std::printf("  run %zu: answer to first frame %.1f ms, longest UI-thread stall %.1f ms\n", i + 1,
                    results[i].firstFrameMs, results[i].longestStallMs);
        worstFrame = std::max(worstFrame, results[i].firstFrameMs);
        worstStall = std::max(worstStall, results[i].longestStallMs);
    }
    std::vector<double> frames;
    for (const Run &r : results)
        frames.push_back(r.firstFrameMs);
    std::sort(frames.begin(), frames.end());
    std::printf("  answer to first frame: median %.1f ms, worst %.1f ms (target 50 ms)\n", frames[frames.size() / 2],
                worstFrame);
    std::printf("  longest UI-thread stall: %.1f ms (target 16 ms)\n", worstStall);
    std::printf("  peak memory: %.1f MiB after the first load, %.1f MiB after the runs\n", memoryBefore,
                peakMemoryMiB());
    return 0;
}
