#pragma once

// The request log on standard output: what was asked, how it ended and how
// long it took. Callers pass only names and outcomes, never field values,
// so no password or token can reach it.

#include <chrono>
#include <string>
#include <string_view>

void logLine(std::string_view line);

class RequestTimer
{
public:
    RequestTimer();
    // "12.3 ms"
    [[nodiscard]] std::string elapsed() const;

private:
    std::chrono::steady_clock::time_point m_start;
};
