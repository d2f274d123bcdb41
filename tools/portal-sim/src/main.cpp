// portal-sim: a local portal for the Halvane demo and end-to-end tests.

#include "database.h"
#include "demo_seed.h"
#include "notifier.h"
#include "options.h"
#include "request_log.h"
#include "schema.h"
#include "sim_server.h"
#include "sim_state.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// A database file that exists for one run only.
class TemporaryFile
{
public:
    // Reserves a unique name by creating the file, and throws if that fails, so path() always
    // names a file that was created here.
    TemporaryFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "portal-sim-XXXXXX.sqlite").string();
        // Replaces the six X's in place, which needs a writable buffer, and must be told that 7
        // characters follow them.
        const int fd = mkstemps(pattern.data(), static_cast<int>(std::string_view(".sqlite").size()));
        if (fd < 0) {
            throw std::runtime_error("cannot create a temporary database file");
        }
        // Only the name is needed from here on, since Database opens the file by path.
        close(fd);
        m_path = pattern;
    }
    ~TemporaryFile()
    {
        std::error_code ignored;
        // SQLite may leave these companion files beside the database. The error_code form of
        // remove keeps the destructor from throwing.
        for (const char *suffix : { "", "-journal", "-wal", "-shm" }) {
            std::filesystem::remove(m_path + suffix, ignored);
        }
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    [[nodiscard]] const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// Blocks the stop signals in every thread started from here on, so that one
// thread can wait for them with sigwait and stop the server cleanly.
sigset_t blockStopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A client that hangs up during a write would otherwise end the process through SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    return signals;
}

void printBanner(const SimState &sim, const std::string &dbPath)
{
    std::printf("portal-sim listening on %s\n", sim.origin.c_str());
    // Output to a pipe is buffered, so without this flush a program waiting for the address might
    // not see it.
    std::fflush(stdout);
    std::printf("demo account: %s  password: %s%s\n", sim.options.demoEmail.c_str(), sim.options.demoPassword.c_str(),
        sim.options.seed ? "  (seeded)" : "");
    std::printf("database: %s%s\n", dbPath.c_str(), sim.options.dbPath.empty() ? " (removed at exit)" : "");
    std::fflush(stdout);
}

// Runs the simulator until a stop signal arrives or the server ends, and answers the exit code.
// The objects are destroyed in reverse order, so the notifier's thread is joined while the
// database is still open.
int serve(const Options &options, const std::string &dbPath, const sigset_t &stopSignals)
{
    Database db(dbPath);
    createSchema(db);
    ensureDemoAccount(db, options);
    SimState sim { options, db, IdTokenIssuer {}, {} };
    SimServer server(sim);
    const int port = server.bind(options.port);
    if (port < 0) {
        std::fprintf(stderr, "portal-sim: cannot listen on 127.0.0.1:%d (is the port taken?)\n", options.port);
        return 1;
    }
    // Known only after bind, since port 0 lets the system choose. It must be set before listen, as
    // ID tokens name it as their issuer.
    sim.origin = "http://127.0.0.1:" + std::to_string(port);
    printBanner(sim, dbPath);
    const Notifier notifier(db, options.notifyEverySeconds);
    std::thread signalWaiter([&] {
        int received = 0;
        // Returns only for a signal from the blocked set, so the set must be blocked before this
        // thread starts.
        sigwait(&stopSignals, &received);
        server.stop();
    });
    server.listen();
    // If the server ended by itself, wake the waiter so it can be joined.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    logLine("portal-sim stopped");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const ParsedOptions parsed = parseOptions({ argv + 1, argv + argc });
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    // Must come before serve starts any thread, because threads inherit the signal mask.
    const sigset_t stopSignals = blockStopSignals();
    try {
        if (!parsed.options->dbPath.empty()) {
            return serve(*parsed.options, parsed.options->dbPath, stopSignals);
        }
        // Lives in this scope so that the file is removed after serve has closed the database.
        const TemporaryFile database;
        return serve(*parsed.options, database.path(), stopSignals);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "portal-sim: %s\n", error.what());
        return 1;
    }
}
