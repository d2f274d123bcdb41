#pragma once

// How a benchmark waits for something the program does: the event loop runs
// until done() holds or the limit passes, sleeping between events as the
// program's own loop would. (processEvents with a time limit ignores
// WaitForMoreEvents and spins: that takes a core from the threads waited for,
// the decoding workers, the vault's, the renderer's, and counts as the
// program's CPU time.) The tick wakes the loop to look at done() when it
// turns true without an event on this thread.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <functional>

namespace bench {

inline bool waitUntil(const std::function<bool()> &done, int limitMs, std::chrono::milliseconds tick)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(tick);
    while (!done()) {
        if (timer.elapsed() >= limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace bench
