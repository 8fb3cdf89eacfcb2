#include "engine/TimeValue.h"

#include "common/DateTime.h"

#include <cmath>
#include <fmt/format.h>

namespace zorv::engine {

double timeOfDay(double value) { return value - std::floor(value); }

double roundToSecond(double value) { return std::round(value * kSecondsPerDay) / kSecondsPerDay; }

bool sameSecond(double a, double b) { return std::llround(a * kSecondsPerDay) == std::llround(b * kSecondsPerDay); }

double effectiveEnd(double start, double end)
{
    const bool endsAtMidnight = std::llround(timeOfDay(end) * kSecondsPerDay) % kSecondsPerDay == 0;
    const bool startsAfterMidnight = std::llround(timeOfDay(start) * kSecondsPerDay) % kSecondsPerDay != 0;
    if (endsAtMidnight && startsAfterMidnight && end <= start)
        return std::floor(start) + 1.0;
    return end;
}

double minutesBetween(double start, double end)
{
    return std::round((effectiveEnd(start, end) - start) * kMinutesPerDay);
}

double storedMinutes(double minutes) { return std::round(minutes * 1e6) / 1e6; }

std::string formatHhmm(double value)
{
    const long long minutes = std::llround(timeOfDay(value) * kMinutesPerDay) % kMinutesPerDay;
    return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

double parseHhmm(std::string_view text)
{
    const std::optional<int> seconds = parseTimeOfDay(text);
    return seconds ? static_cast<double>(*seconds) / kSecondsPerDay : 0.0;
}

double wholeMinutes(double value) { return std::nearbyint(value); }

} // namespace zorv::engine
