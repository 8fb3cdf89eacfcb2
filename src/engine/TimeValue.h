#pragma once

#include "engine/Minutes.h"
#include "engine/TimeOfDay.h"

#include <string>
#include <string_view>

namespace zorv::engine {

/// A time rounded to the second.
TimeOfDay roundToSecond(TimeOfDay value);
/// Whether two times are the same second.
bool sameSecond(TimeOfDay a, TimeOfDay b);

/// The end of a period as a value after its start: an end at 00:00 that is
/// not after a start later than 00:00 means 24:00 of the start's day.
TimeOfDay effectiveEnd(TimeOfDay start, TimeOfDay end);
/// The minutes from start to end, whole minutes rounded, with end read as
/// effectiveEnd (so a period ending at 24:00 is never negative).
Minutes minutesBetween(TimeOfDay start, TimeOfDay end);
/// Minutes rounded to 1e-6, as they are stored.
Minutes storedMinutes(Minutes minutes);
/// Minutes to the nearest whole number, a half to the even neighbour.
Minutes wholeMinutes(Minutes minutes);

/// "hh:nn" of the time within its day.
std::string formatHhmm(TimeOfDay value);
/// "hh:nn" or "hh:nn:ss" as a time of the first day; nothing parsed gives 00:00.
TimeOfDay parseHhmm(std::string_view text);

} // namespace zorv::engine
