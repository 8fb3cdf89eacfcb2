/*
 * Timesheet arithmetic on punches kept as fractions of a day, where 0 means "not punched". It
 * turns a clock time into such a fraction and files it into the next free punch. It then computes
 * a day's hours from the four punches. Week helpers find the ending Sunday, name weekdays, round
 * to cents and split off weekday overtime above 39 hours.
 */
#include "clock/DayHours.h"

#include <array>
#include <cmath>

namespace zorv::clock {

namespace {
constexpr double kHoursPerDay = 24;
constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr double kCents = 100;
constexpr int kSunday = 6;
constexpr double kWeekdayHoursBeforeOvertime = 39;
constexpr std::array<const char*, 7> kShortNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 7> kLongNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                   "Friday", "Saturday", "Sunday"};

bool isSet(double punch) { return punch != 0; }
} // namespace

// The arguments come in reverse order, end first. Example: start 0.375 (09:00), lunch start 0.5,
// lunch end 0.541667 (13:00), end 0.708333 (17:00) gives 0.125 + 0.166667 = 0.291667 days, or 7
// hours. With start or lunch start missing, only the afternoon counts, and only if lunch end and
// end are both set; otherwise the result is 0.
double DayHours(double end, double lunchEnd, double lunchStart, double start)
{
    double days = 0;
    if (isSet(start) && isSet(lunchStart) && isSet(lunchEnd) && isSet(end))
        days = (lunchStart - start) + (end - lunchEnd);
    else if (isSet(start) && isSet(end))
        days = end - start;
    else if (!isSet(start) || !isSet(lunchStart))
        days = isSet(end) && isSet(lunchEnd) ? end - lunchEnd : 0;
    else
        days = lunchStart - start;
    return days * kHoursPerDay;
}

void addPunch(DayPunches& day, double t)
{
    // Fills the first empty punch in the order start, lunch start, lunch end. A fourth or later
    // clocking overwrites end.
    for (double* punch : {&day.start, &day.lunchStart, &day.lunchEnd}) {
        if (!isSet(*punch)) {
            *punch = t;
            return;
        }
    }
    day.end = t;
}

double punchTime(const DateTime& when)
{
    const int seconds = when.hour * kSecondsPerHour + when.minute * kSecondsPerMinute + when.second;
    // For example 00:00:00 gives 1/86400 rather than 0, and 12:00:00 gives 0.5.
    return (seconds == 0 ? 1 : seconds) / static_cast<double>(kSecondsPerDay);
}

// With 0 = Monday, a Wednesday (2) moves 4 days ahead to its Sunday, and a Sunday moves 0.
Date weekEndFor(const Date& day) { return day.addDays(kSunday - day.weekday()); }

// at() throws std::out_of_range for any weekday outside 0..6.
const char* shortDayName(int weekday) { return kShortNames.at(static_cast<size_t>(weekday)); }
const char* longDayName(int weekday) { return kLongNames.at(static_cast<size_t>(weekday)); }

// For example 7.456 becomes 745.6, rounds to 746 and returns 7.46.
double roundCents(double hours) { return std::round(hours * kCents) / kCents; }

double weekdayOvertime(double weekdayHours)
{
    // For example 42.5 weekday hours give 3.5, and exactly 39 gives 0.
    return weekdayHours > kWeekdayHoursBeforeOvertime ? weekdayHours - kWeekdayHoursBeforeOvertime : 0;
}

} // namespace zorv::clock
