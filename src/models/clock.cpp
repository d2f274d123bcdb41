/*
 * Supplies the real-time clock as one shared instance, built on the first call.
 */
#include "clock.h"

namespace {
class SystemClock final : public Clock
{
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};
} // namespace

const Clock &systemClock()
{
    static const SystemClock clock;
    return clock;
}
