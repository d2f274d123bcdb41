#pragma once

// What the start-up benchmark's two windows (the program's and the bare one)
// report to bench_startup: the moment of the first frame that shows what they
// wait for, the peak memory, and the frames drawn while nothing changes. One
// "key value" line each on standard output.

#include "event_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace startup {

// The monotonic clock is shared by every process, so bench_startup can
// subtract the moment it spawned the program from this.
inline long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The peak resident memory of this process so far (VmHWM), in KiB.
inline long long peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

// The CPU time this process has used so far, all its threads, in microseconds:
// steadier than the wall clock on a machine that is busy with other work.
inline long long cpuTimeUs()
{
    rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    const auto us = [](const timeval &t) { return static_cast<long long>(t.tv_sec) * 1'000'000 + t.tv_usec; };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

inline void report(const char *key, long long value)
{
    std::printf("%s %lld\n", key, value);
    std::fflush(stdout);
}

inline void report(const char *key, const QString &value)
{
    std::printf("%s %s\n", key, qPrintable(value));
    std::fflush(stdout);
}

// Runs the event loop for ms milliseconds, or until done() holds, looking
// at done() at least every millisecond.
inline bool runFor(
    int ms, const std::function<bool()> &done = [] { return false; })
{
    return bench::waitUntil(done, ms, std::chrono::milliseconds(1));
}

// Watches a window's frames. "ready" is checked on the UI thread before each
// frame is synchronised, so the frame that follows is the first to show it;
// frames may be swapped on the render thread.
class FrameProbe
{
public:
    FrameProbe(QQuickWindow &window, std::function<bool()> ready)
        : m_ready(std::move(ready))
    {
        QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [this] {
            if (!m_armed && m_ready())
                m_armed = true;
        });
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [this] {
                const long long now = monotonicNs();
                if (m_frames.fetch_add(1) == 0)
                    m_anyFirstFrameNs.store(now);
                m_lastFrameNs.store(now);
                if (m_armed && m_firstFrameNs.load() == 0) {
                    m_firstFramePeakKiB.store(peakMemoryKiB());
                    m_firstFrameCpuUs.store(cpuTimeUs());
                    m_firstFrameNs.store(now);
                }
            },
            Qt::DirectConnection);
    }

    [[nodiscard]] bool shown() const { return m_firstFrameNs.load() != 0; }
    [[nodiscard]] long long firstFrameNs() const { return m_firstFrameNs.load(); }
    // The first frame of all, whatever it showed.
    [[nodiscard]] long long anyFirstFrameNs() const { return m_anyFirstFrameNs.load(); }
    [[nodiscard]] long long firstFramePeakKiB() const { return m_firstFramePeakKiB.load(); }
    [[nodiscard]] long long lastFrameNs() const { return m_lastFrameNs.load(); }

    // The first frame of all, the first that showed what was waited for, and
    // the peak memory and CPU time then.
    void reportFirstFrames() const
    {
        report("at-frame-ns", anyFirstFrameNs());
        report("first-frame-ns", firstFrameNs());
        report("peak-kib", firstFramePeakKiB());
        report("cpu-us", m_firstFrameCpuUs.load());
    }

    // Frames drawn over the next ms milliseconds.
    [[nodiscard]] int framesDuring(int ms)
    {
        const int before = m_frames.load();
        runFor(ms);
        return m_frames.load() - before;
    }

private:
    std::function<bool()> m_ready;
    bool m_armed = false;
    std::atomic<int> m_frames { 0 };
    std::atomic<long long> m_firstFrameNs { 0 };
    std::atomic<long long> m_anyFirstFrameNs { 0 };
    std::atomic<long long> m_firstFramePeakKiB { 0 };
    std::atomic<long long> m_firstFrameCpuUs { 0 };
    std::atomic<long long> m_lastFrameNs { 0 };
};

// Where an item sits: the chain of named ancestors, innermost first.
inline QString placeOf(const QObject *object)
{
    QStringList names;
    for (const QObject *at = object; at && names.size() < 3; at = at->parent()) {
        if (!at->objectName().isEmpty())
            names << at->objectName();
    }
    return names.isEmpty() ? QStringLiteral("(unnamed)") : names.join(QStringLiteral(" < "));
}

// Every object under root: its QObject children and its child items (rows
// made by views have no QObject parent).
inline QList<QObject *> objectsUnder(QQuickItem *root)
{
    QList<QObject *> objects;
    QSet<QObject *> seen;
    QList<QObject *> pending { root };
    while (!pending.isEmpty()) {
        QObject *object = pending.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        objects << object;
        pending += object->children();
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems())
                pending << child;
        }
    }
    return objects;
}

// What can draw frames on its own: running animations, busy indicators and
// a blinking caret. Reported when a window that should be idle is not.
inline QStringList runningUnder(QQuickItem *root)
{
    const QList<QObject *> objects = objectsUnder(root);
    QStringList found;
    for (QObject *object : std::as_const(objects)) {
        const char *type = object->metaObject()->className();
        auto *item = qobject_cast<QQuickItem *>(object);
        if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool()) {
            // Animations held by other animations are reported through their group.
            if (object->parent() && object->parent()->inherits("QQuickAbstractAnimation"))
                continue;
            const QObject *target = object->property("target").value<QObject *>();
            QObject *owner = object->parent();
            auto *ownerItem = qobject_cast<QQuickItem *>(owner);
            found << QStringLiteral("running %1 in %2 (%3), target %4")
                         .arg(QString::fromLatin1(type), placeOf(owner),
                             ownerItem && !ownerItem->isVisible() ? QStringLiteral("invisible")
                                                                  : QStringLiteral("visible"),
                             target ? placeOf(target) : QStringLiteral("its owner"));
        } else if (object->inherits("QQuickBusyIndicator") && object->property("running").toBool()) {
            found << QStringLiteral("running busy indicator %1 (%2)")
                         .arg(placeOf(object),
                             item && item->isVisible() ? QStringLiteral("visible") : QStringLiteral("invisible"));
        } else if (object->inherits("QQmlTimer") && object->property("running").toBool()) {
            found << QStringLiteral("running timer every %1 ms in %2")
                         .arg(object->property("interval").toInt())
                         .arg(placeOf(object));
        } else if ((object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit")) && item
            && item->hasActiveFocus() && object->property("cursorVisible").toBool()) {
            found << QStringLiteral("blinking caret in %1").arg(placeOf(object));
        }
    }
    return found;
}

// Notes, frame by frame, which items change their look and in how many
// frames: what a window repaints when nothing should be happening, including
// what no running animation owns up to (a list's invisible highlight being
// resized, say).
class LookWatcher
{
public:
    explicit LookWatcher(QQuickWindow &window)
        : m_window(window)
        , m_last(take())
    {
        m_connection = QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [this] { compare(); });
    }
    ~LookWatcher() { QObject::disconnect(m_connection); }
    LookWatcher(const LookWatcher &) = delete;
    LookWatcher &operator=(const LookWatcher &) = delete;

    // Frames about to be drawn since the watcher was made, and of them those
    // in which nothing but a caret changed.
    [[nodiscard]] int frames() const { return m_framesSeen; }
    [[nodiscard]] int caretFrames() const { return m_caretFrames; }

    // Items with this name are timed apart: lastOtherChangeNs() is the last
    // frame about to be drawn for anything else, apartChangedNs() when they
    // changed first and last (0 if never).
    void setApart(const QString &name) { m_apart = name; }
    [[nodiscard]] long long lastOtherChangeNs() const { return m_lastOtherNs; }
    // What changed in that frame.
    [[nodiscard]] QString lastOtherChange() const { return m_lastOther; }
    [[nodiscard]] std::pair<long long, long long> apartChangedNs() const { return m_apartWhen; }

    // The items that changed in at least minFrames frames, most often first;
    // with sinceNs, when they changed first and last, in seconds after it.
    [[nodiscard]] QStringList changes(int minFrames, int most = 5, long long sinceNs = 0) const
    {
        QList<QObject *> items = m_changed.keys();
        std::sort(items.begin(), items.end(),
            [this](QObject *a, QObject *b) { return m_frames.value(a) > m_frames.value(b); });
        QStringList found;
        for (QObject *item : std::as_const(items)) {
            if (m_frames.value(item) < minFrames || found.size() == most || !m_last.contains(item))
                continue;
            QString change = QStringLiteral("%1 in %2 changes %3 in %4 frames")
                                 .arg(QString::fromLatin1(item->metaObject()->className()), placeOf(item),
                                     m_changed.value(item).join(QStringLiteral(", ")))
                                 .arg(m_frames.value(item));
            if (sinceNs != 0) {
                const auto [first, last] = m_when.value(item);
                change += QStringLiteral(", from %1 s to %2 s")
                              .arg((first - sinceNs) / 1e9, 0, 'f', 2)
                              .arg((last - sinceNs) / 1e9, 0, 'f', 2);
            }
            found << change;
        }
        return found;
    }

private:
    using Snapshot = QHash<QObject *, QVariantList>;
    static constexpr const char *kLooks[] = { "x", "y", "width", "height", "opacity", "visible", "scale", "rotation",
        "color", "text", "contentX", "contentY", "source" };

    [[nodiscard]] Snapshot take() const
    {
        const QList<QObject *> objects = objectsUnder(m_window.contentItem());
        Snapshot snapshot;
        for (QObject *object : std::as_const(objects)) {
            if (!qobject_cast<QQuickItem *>(object))
                continue;
            QVariantList looks;
            for (const char *name : kLooks)
                looks << object->property(name);
            snapshot.insert(object, looks);
        }
        return snapshot;
    }

    // The blinking caret of a focused field (the style's cursor delegate).
    static bool isCaret(QObject *item)
    {
        const QObject *field = item->parent();
        return field && (field->inherits("QQuickTextInput") || field->inherits("QQuickTextEdit"))
            && QByteArray(item->metaObject()->className()).contains("CursorDelegate");
    }

    void compare()
    {
        Snapshot now = take();
        bool caretChanged = false;
        bool otherChanged = false;
        bool apartChanged = false;
        bool notApartChanged = false;
        QStringList otherNames;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const QVariantList before = m_last.value(it.key());
            bool changed = false;
            for (qsizetype i = 0; i < it.value().size() && i < before.size(); ++i) {
                if (it.value()[i] == before[i])
                    continue;
                changed = true;
                if (!m_changed[it.key()].contains(QLatin1String(kLooks[i])))
                    m_changed[it.key()] << QLatin1String(kLooks[i]);
            }
            if (changed) {
                (isCaret(it.key()) ? caretChanged : otherChanged) = true;
                ++m_frames[it.key()];
                const long long now = monotonicNs();
                auto &[first, last] = m_when[it.key()];
                first = first == 0 ? now : first;
                last = now;
                if (!m_apart.isEmpty() && it.key()->objectName() == m_apart) {
                    apartChanged = true;
                    m_apartWhen.first = m_apartWhen.first == 0 ? now : m_apartWhen.first;
                    m_apartWhen.second = now;
                } else {
                    notApartChanged = true;
                    otherNames << placeOf(it.key());
                }
            }
        }
        ++m_framesSeen;
        // A frame for the item apart alone is its own; any other, even one
        // that shows no change, is not.
        if (notApartChanged || !apartChanged) {
            m_lastOtherNs = monotonicNs();
            otherNames.removeDuplicates();
            m_lastOther = otherNames.isEmpty() ? QStringLiteral("nothing watched")
                                               : otherNames.join(QStringLiteral(", "));
        }
        if (caretChanged && !otherChanged)
            ++m_caretFrames;
        m_last = std::move(now);
    }

    QQuickWindow &m_window;
    int m_framesSeen = 0;
    int m_caretFrames = 0;
    Snapshot m_last;
    QHash<QObject *, QStringList> m_changed;
    QHash<QObject *, int> m_frames;
    QHash<QObject *, std::pair<long long, long long>> m_when;
    QString m_apart;
    long long m_lastOtherNs = 0;
    QString m_lastOther;
    std::pair<long long, long long> m_apartWhen { 0, 0 };
    QMetaObject::Connection m_connection;
};

// How long a window may take to settle before its idle frames are counted.
struct Settling
{
    // Not looked at before this (work that is due to start later).
    int minMs = 0;
    // Given up after this: the window never went quiet.
    int maxMs = 2'000;
    // When the last answer the window waited for came, if that is watched.
    const long long *lastAnswerNs = nullptr;
    // What times in the report count from, if not 0.
    long long sinceNs = 0;
    // The name of an item whose changes are timed apart (an animation that
    // must run its set length), if any.
    QString apart;
};

// Waits until the window has drawn no frame for half a second (counted once
// settling.minMs have passed; at most settling.maxMs), then counts its frames
// over idleMs. Reports how long the settling took, what kept changing
// meanwhile, the moments of the last frame and the last answer, the idle
// frames, and what was running or changing in them.
inline void reportIdleFrames(
    FrameProbe &probe, QQuickWindow &window, const QString &key, int idleMs, const Settling &settling)
{
    constexpr int kQuietMs = 500;
    QElapsedTimer settlingFor;
    settlingFor.start();
    bool quiet = false;
    {
        LookWatcher watcher(window);
        watcher.setApart(settling.apart);
        for (;;) {
            quiet = probe.framesDuring(kQuietMs) == 0;
            if ((quiet && settlingFor.elapsed() >= settling.minMs + kQuietMs)
                || settlingFor.elapsed() >= settling.maxMs)
                break;
        }
        for (const QString &change : watcher.changes(10, 5, settling.sinceNs))
            report("settle-cause", key + QStringLiteral(": ") + change);
        if (!settling.apart.isEmpty()) {
            report(qPrintable(key + QStringLiteral("-last-other-change-ns")), watcher.lastOtherChangeNs());
            report(qPrintable(key + QStringLiteral("-last-other-change")), watcher.lastOtherChange());
            report(qPrintable(key + QStringLiteral("-apart-first-ns")), watcher.apartChangedNs().first);
            report(qPrintable(key + QStringLiteral("-apart-last-ns")), watcher.apartChangedNs().second);
        }
    }
    report(qPrintable(key + QStringLiteral("-settle-ms")), std::max<qint64>(0, settlingFor.elapsed() - kQuietMs));
    report(qPrintable(key + QStringLiteral("-quiet")), quiet ? 1 : 0);
    report(qPrintable(key + QStringLiteral("-last-frame-ns")), probe.lastFrameNs());
    if (settling.lastAnswerNs)
        report(qPrintable(key + QStringLiteral("-last-answer-ns")), *settling.lastAnswerNs);

    QStringList causes = runningUnder(window.contentItem());
    // Counted once no frame has come for a moment, so that the watcher starts
    // from what was drawn: one made between a change (a caret's blink) and
    // its frame would take that frame for one that changed nothing.
    constexpr long long kDrawnNs = 50'000'000;
    const long long waitFromNs = monotonicNs();
    runFor(settling.maxMs,
        [&] { return monotonicNs() - std::max(probe.lastFrameNs(), waitFromNs) >= kDrawnNs; });
    const LookWatcher watcher(window);
    const int frames = probe.framesDuring(idleMs);
    report(qPrintable(key + QStringLiteral("-idle-frames")), frames);
    // Counted by the watcher alone, so no frame at the edges of the count is
    // taken for one without a caret change.
    report(qPrintable(key + QStringLiteral("-beyond-caret-frames")), watcher.frames() - watcher.caretFrames());
    if (frames == 0)
        return;
    causes += watcher.changes(1);
    for (const QString &cause : std::as_const(causes))
        report("idle-cause", key + QStringLiteral(": ") + cause);
}

} // namespace startup
