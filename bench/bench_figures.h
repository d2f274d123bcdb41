#pragma once

// What the benchmark programs share when they print their figures: the
// median, the verdict against a target, and the machine's load.

#include <QFile>
#include <QString>

#include <algorithm>
#include <vector>

namespace bench {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline const char *verdict(bool met)
{
    return met ? "PASS" : "MISS";
}

// The load average over 1, 5 and 15 minutes: other work on the machine slows
// every figure.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace bench
