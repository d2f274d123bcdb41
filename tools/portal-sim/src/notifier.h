#pragma once

// A background thread that adds a life event to every account at a fixed
// period, so toasts and the bell can be watched working.

#include <condition_variable>
#include <mutex>
#include <thread>

class Database;

class Notifier
{
public:
    Notifier(Database &db, double periodSeconds);
    ~Notifier();
    Notifier(const Notifier &) = delete;
    Notifier &operator=(const Notifier &) = delete;

private:
    void run();
    void tick();

    Database &m_db;
    std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
