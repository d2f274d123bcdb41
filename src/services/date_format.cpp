/*
 * Formats dates through ICU and amounts through QString. Each public date function picks a
 * pattern, and format fetches the calling thread's formatter for it, built on first use. An
 * invalid date, or a formatter that cannot be built, gives an empty text.
 */
#include "date_format.h"

#include <QThreadPool>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <mutex>

namespace {

enum class Pattern { Date, DayAndTime, LongDate, MonthDay, DateAndTime, Count };

// Indexed by Pattern: the order here must match the enum's, whose last entry, Count, gives the
// size.
constexpr std::array<const char *, static_cast<size_t>(Pattern::Count)> kPatterns = {
    "MMM d, yyyy",
    "MMM d, h:mm a",
    "EEEE, MMMM d, yyyy",
    "MMM d",
    "MMM d, yyyy \u00B7 h:mm a",
};

// ICU formatters are costly to build and not safe to share across threads.
const icu::SimpleDateFormat *formatter(Pattern pattern)
{
    thread_local std::array<std::unique_ptr<icu::SimpleDateFormat>, kPatterns.size()> cache;
    auto &slot = cache[static_cast<size_t>(pattern)];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        auto created = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString::fromUTF8(kPatterns[static_cast<size_t>(pattern)]), icu::Locale("en_US"),
            status);
        // The slot stays empty on failure, so the next call for this pattern on this thread tries
        // again.
        if (U_FAILURE(status))
            return nullptr;
        slot = std::move(created);
    }
    return slot.get();
}

QString format(Pattern pattern, const QDateTime &when)
{
    const icu::SimpleDateFormat *f = formatter(pattern);
    if (f == nullptr || !when.isValid())
        return {};
    icu::UnicodeString text;
    f->format(static_cast<UDate>(when.toMSecsSinceEpoch()), text);
    // The length is passed because ICU's buffer need not end in a zero; QString copies the
    // characters before text is destroyed.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

namespace DateFormat {

QString date(const QDateTime &when)
{
    return format(Pattern::Date, when);
}

QString dayAndTime(const QDateTime &when)
{
    return format(Pattern::DayAndTime, when);
}

QString longDate(const QDateTime &when)
{
    return format(Pattern::LongDate, when);
}

QString monthDay(const QDateTime &when)
{
    return format(Pattern::MonthDay, when);
}

QString dateAndTime(const QDateTime &when)
{
    return format(Pattern::DateAndTime, when);
}

void loadAhead()
{
    static std::once_flag started;
    std::call_once(started, [] {
        // The formatter built here stays with the worker thread; other threads still build their
        // own, but find ICU's shared data loaded.
        QThreadPool::globalInstance()->start([] { static_cast<void>(date(QDateTime::currentDateTime())); });
    });
}

QString twoDecimals(double amount)
{
    QString text = QString::number(amount, 'f', 2);
    // An amount of -0.001 becomes "-0.00" and is returned as "0.00", while -0.01 keeps its sign.
    if (text == QLatin1String("-0.00"))
        text.remove(0, 1);
    return text;
}

QString money(double amount)
{
    return QLatin1Char('$') + twoDecimals(amount);
}

} // namespace DateFormat
