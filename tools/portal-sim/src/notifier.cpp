/*
 * Runs one background thread that wakes at each period and gives every account a life event. The
 * constructor starts it and the destructor stops it through m_stopping, which m_mutex guards and
 * m_wake announces. The database must outlive the object.
 */
#include "notifier.h"

#include "database.h"
#include "life_events.h"
#include "request_log.h"

#include <cmath>
#include <vector>

Notifier::Notifier(Database &db, double periodSeconds)
    : m_db(db)
    , m_period(static_cast<std::int64_t>(std::llround(periodSeconds * 1000.0)))
{
    // A period that rounds to 0 milliseconds, such as 0.0004 seconds, starts no thread.
    if (m_period.count() > 0) {
        m_thread = std::thread([this] { run(); });
    }
}

Notifier::~Notifier()
{
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void Notifier::run()
{
    std::unique_lock lock(m_mutex);
    // Answers false when the period passes without a stop, which is the cue for a tick; a stop
    // ends the wait at once.
    while (!m_wake.wait_for(lock, m_period, [this] { return m_stopping; })) {
        // Released during the tick so that the destructor can set the flag meanwhile; its join
        // still waits for the tick to end.
        lock.unlock();
        try {
            tick();
        } catch (const std::exception &error) {
            logLine(std::string("notifier error (") + error.what() + ")");
        }
        lock.lock();
    }
}

void Notifier::tick()
{
    const RequestTimer timer;
    const auto types = m_db.transaction([&] {
        std::vector<std::string> added;
        Statement accounts = m_db.prepare("SELECT id FROM accounts ORDER BY id");
        std::vector<std::int64_t> ids;
        while (accounts.step()) {
            ids.push_back(accounts.integer(0));
        }
        // The ids are read to the end first, so the query is not being stepped while events are
        // written.
        for (const std::int64_t id : ids) {
            added.push_back(addLifeEvent(m_db, id));
        }
        return added;
    });
    std::string summary;
    for (const std::string &type : types) {
        summary += (summary.empty() ? "" : ",") + type;
    }
    logLine("notifier added " + std::to_string(types.size()) + " notification(s) [" + summary + "] " + timer.elapsed());
}
