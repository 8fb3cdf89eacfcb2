/*
 * Converts between stored day fractions, seconds, minutes and "hh:nn" text, and reads the ends of
 * periods. effectiveEnd turns an end at midnight into 24:00, which minutesBetween uses so such
 * periods are not negative.
 */
#include "engine/TimeValue.h"

#include "common/DateTime.h"

#include <cmath>
#include <fmt/format.h>

namespace zorv::engine {

namespace {
long long secondsOf(TimeOfDay value) { return std::llround(value.dayFraction() * kSecondsPerDay); }
} // namespace

TimeOfDay roundToSecond(TimeOfDay value)
{
    return TimeOfDay::fromDayFraction(std::round(value.dayFraction() * kSecondsPerDay) / kSecondsPerDay);
}

bool sameSecond(TimeOfDay a, TimeOfDay b) { return secondsOf(a) == secondsOf(b); }

TimeOfDay effectiveEnd(TimeOfDay start, TimeOfDay end)
{
    // Seconds within the day can round up to 86400, hence the modulo: 23:59:59.6 counts as
    // midnight.
    const bool endsAtMidnight = secondsOf(end.withinDay()) % kSecondsPerDay == 0;
    const bool startsAfterMidnight = secondsOf(start.withinDay()) % kSecondsPerDay != 0;
    // Example: start 22:00 (0.9167) and end 00:00 give floor(0.9167) + 1 = 1.0, which is 24:00, so
    // minutesBetween returns 120. A start at 00:00 leaves the end at 00:00 and gives 0.
    if (endsAtMidnight && startsAfterMidnight && end <= start)
        return TimeOfDay::fromDayFraction(std::floor(start.dayFraction()) + 1.0);
    return end;
}

Minutes minutesBetween(TimeOfDay start, TimeOfDay end)
{
    return exactMinutesBetween(start, effectiveEnd(start, end)).rounded();
}

Minutes storedMinutes(Minutes minutes) { return Minutes(std::round(minutes.count() * 1e6) / 1e6); }

Minutes wholeMinutes(Minutes minutes) { return Minutes(std::nearbyint(minutes.count())); }

std::string formatHhmm(TimeOfDay value)
{
    // The modulo makes 23:59:40, which rounds to 1440 minutes, print as "00:00".
    const long long minutes = std::llround(value.withinDay().dayFraction() * kMinutesPerDay) % kMinutesPerDay;
    return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

TimeOfDay parseHhmm(std::string_view text)
{
    const std::optional<int> seconds = parseTimeOfDay(text);
    return TimeOfDay::fromDayFraction(seconds ? static_cast<double>(*seconds) / kSecondsPerDay : 0.0);
}

} // namespace zorv::engine
