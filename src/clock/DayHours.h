#pragma once

#include "common/DateTime.h"

#include <string>

namespace zorv::clock {

/// The hours of a timesheet day from its four punches, each a fraction of a
/// day with 0 meaning "not punched": both halves when all four are set, else
/// start to end, else the afternoon alone (lunch end to end) or the morning
/// alone (start to lunch start).
double DayHours(double end, double lunchEnd, double lunchStart, double start);

/// The four punches of one timesheet day (fractions of a day, 0: not punched).
struct DayPunches {
    double start = 0;
    double lunchStart = 0;
    double lunchEnd = 0;
    double end = 0;
};

/// Puts a clocking at time t into the first empty punch of start, lunch start
/// and lunch end; once those three are set it goes to end, replacing an
/// earlier end.
void addPunch(DayPunches& day, double t);

/// The time of day of when as a fraction of a day. Midnight itself becomes
/// one second past it, since 0 means "not punched".
double punchTime(const DateTime& when);

/// The Sunday that ends the timesheet week of day (day itself on a Sunday).
Date weekEndFor(const Date& day);

/// The English short and long names of a weekday (0 = Monday … 6 = Sunday):
/// "Mon", "Monday".
const char* shortDayName(int weekday);
const char* longDayName(int weekday);

/// Hours rounded to cents, as the sheet's columns keep them.
double roundCents(double hours);

/// The hours of a week that count as weekday overtime: those above 39.
double weekdayOvertime(double weekdayHours);

} // namespace zorv::clock
