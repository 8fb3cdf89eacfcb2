#pragma once

#include "common/DateTime.h"
#include "engine/Minutes.h"
#include "engine/TimeOfDay.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv::engine {

/// One weekday of a company week template (a TTPLWEEK row of the global work
/// database).
struct TemplateDay {
    std::string dayName; ///< upper-case English weekday name
    std::string start;   ///< ASTART, "hh:nn"
    std::string end;     ///< AEND
    TimeOfDay startTime; ///< TSTART
    TimeOfDay endTime;   ///< TEND
    Minutes minutes;     ///< IHOURS
};

/// The rows of one week template, with the look-ups the calculation and the
/// pages use. A day the template lacks reads as the stated defaults.
struct TemplateWeek {
    std::string name;
    std::vector<TemplateDay> days;

    const TemplateDay* day(std::string_view dayName) const;
    /// ASTART of the day; "00:00" when the template has no such day.
    std::string dayStart(std::string_view dayName) const;
    /// AEND of the day; empty when the template has no such day.
    std::string dayEnd(std::string_view dayName) const;
    /// IHOURS of the day; 0 when the template has no such day.
    Minutes dayMinutes(std::string_view dayName) const;
    /// ASTART of a day with minutes, else "ERROR" (not a working day).
    std::string dayStartIfWorking(std::string_view dayName) const;
    /// The sum of IHOURS over the template's days.
    Minutes weekMinutes() const;
};

inline constexpr std::string_view kNotWorkingDay = "ERROR";

/// A cycle template (TTPLCYC) and its week templates by week number
/// (TTPLCYCW, numbered from 1).
struct CycleTemplate {
    std::string name;
    Date start;   ///< DCYCLESTART
    int days = 0; ///< IDAYS, the cycle length
    std::vector<std::pair<int, std::string>> weeks;
};

/// The week template the cycle uses on date: the week number is the whole
/// weeks since the cycle start within the cycle length (week 1 when the
/// length is not positive or the date lies before the start); a week number
/// without a row falls back to week 1, and a cycle without rows to its own
/// name.
std::string CycleWeekTemplate(const CycleTemplate& cycle, const Date& date);

/// The week start of date on a cycle: the day on or before date, at most
/// seven days back, with the weekday of the cycle start.
Date cycleWeekStart(const CycleTemplate& cycle, const Date& date);

/// The day on or before date with weekday weekStartDay (0 = Monday … 6 = Sunday).
Date weekStartOnOrBefore(const Date& date, int weekStartDay);

/// Upper-case English weekday name of a date (MONDAY … SUNDAY): the key of
/// the day rows whatever the locale.
std::string_view dayNameOf(const Date& date);
/// The weekday (0 = Monday) of an English weekday name in any case; nothing
/// for anything else.
int weekdayOfName(std::string_view name, int fallback);

} // namespace zorv::engine
