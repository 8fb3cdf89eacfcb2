#pragma once

#include <string>
#include <string_view>

namespace zorv::engine {

inline constexpr int kMinutesPerDay = 1440;
inline constexpr int kSecondsPerDay = 86400;

/// The time-of-day part of a time value (its fraction of a day).
double timeOfDay(double value);
/// A time value rounded to the second.
double roundToSecond(double value);
/// Whether two time values are the same second.
bool sameSecond(double a, double b);

/// The end of a period as a value after its start: an end at 00:00 that is
/// not after a start later than 00:00 means 24:00 of the start's day.
double effectiveEnd(double start, double end);
/// The minutes from start to end, whole minutes rounded, with end read as
/// effectiveEnd (so a period ending at 24:00 is never negative).
double minutesBetween(double start, double end);
/// Minutes rounded to 1e-6, as they are stored.
double storedMinutes(double minutes);

/// "hh:nn" of the time of day.
std::string formatHhmm(double value);
/// "hh:nn" or "hh:nn:ss" as a fraction of a day; nothing parsed gives 0.
double parseHhmm(std::string_view text);

/// A real number to the nearest whole number, a half to the even neighbour.
double wholeMinutes(double value);

} // namespace zorv::engine
