#pragma once

// How a benchmark waits for something the program does: an event loop of its
// own runs until done() holds or the limit passes, sleeping between events as
// the program's loop does. It is a running loop, not processEvents() from
// main: objects given to deleteLater() (a list's rows after a reload, say)
// are deleted only once a loop runs, and a benchmark that never runs one
// keeps every released row and counts its memory. (processEvents with a time
// limit also ignores WaitForMoreEvents and spins: that takes a core from the
// threads waited for.) done() is looked at whenever the loop is about to
// sleep, and the tick wakes it to look when done() turns true without an
// event on this thread.

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace bench {

inline bool waitUntil(const std::function<bool()> &done, int limitMs, std::chrono::milliseconds tick)
{
    if (done())
        return true;
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    bool reached = false;
    const auto look = [&] {
        reached = reached || done();
        if (reached || timer.elapsed() >= limitMs)
            loop.quit();
    };
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, look);
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, &loop, look);
    wake.start(tick);
    loop.exec();
    return reached;
}

} // namespace bench
