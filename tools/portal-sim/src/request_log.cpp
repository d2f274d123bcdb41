/*
 * Prints timestamped lines to standard output, one at a time under a lock shared by all threads,
 * and measures elapsed time on a steady clock that wall-clock changes do not disturb.
 */
#include "request_log.h"

#include "time_util.h"

#include <cstdio>
#include <mutex>

void logLine(std::string_view line)
{
    static std::mutex mutex;
    const std::string stamp = localDateTime(nowSeconds());
    std::scoped_lock lock(mutex);
    // A string_view need not end in a zero byte, so the precision bounds the read.
    std::fprintf(stdout, "%s %.*s\n", stamp.c_str(), static_cast<int>(line.size()), line.data());
    // Tests and the demo script read the log through a pipe, line by line.
    std::fflush(stdout);
}

RequestTimer::RequestTimer()
    : m_start(std::chrono::steady_clock::now())
{
}

std::string RequestTimer::elapsed() const
{
    const auto micros
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_start).count();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f ms", static_cast<double>(micros) / 1000.0);
    return buffer;
}
