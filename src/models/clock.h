#pragma once

// Source of "now" for the records' date defaults, injectable so that tests
// can pin it.

#include <QDateTime>

class Clock
{
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
};

// The current time (an instant; screens show it in local time).
[[nodiscard]] const Clock &systemClock();

// A clock that always answers the same instant.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime instant) : m_instant(std::move(instant)) {}
    [[nodiscard]] QDateTime now() const override { return m_instant; }

private:
    QDateTime m_instant;
};
