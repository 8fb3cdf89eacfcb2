/*
 * Answers questions on a loaded week template and maps dates to weekday numbers, English day names
 * and cycle weeks. Every TemplateWeek look-up goes through day(), which returns the first row
 * whose name matches in any case. CycleWeekTemplate and cycleWeekStart place a date within a
 * CycleTemplate.
 */
#include "engine/TemplateWeek.h"

#include "common/Text.h"

#include <array>
#include <cmath>

namespace zorv::engine {

namespace {

// Index 0 is Monday, the numbering dayNameOf and weekdayOfName rely on.
constexpr std::array<std::string_view, 7> kDayNames = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY",
                                                       "FRIDAY", "SATURDAY", "SUNDAY"};
constexpr int kDaysPerWeek = 7;
constexpr int kMostStepsBack = 7;

} // namespace

const TemplateDay* TemplateWeek::day(std::string_view dayName) const
{
    for (const TemplateDay& d : days) {
        if (iequals(d.dayName, dayName))
            return &d;
    }
    return nullptr;
}

std::string TemplateWeek::dayStart(std::string_view dayName) const
{
    const TemplateDay* d = day(dayName);
    return d ? d->start : "00:00";
}

std::string TemplateWeek::dayEnd(std::string_view dayName) const
{
    const TemplateDay* d = day(dayName);
    return d ? d->end : std::string();
}

Minutes TemplateWeek::dayMinutes(std::string_view dayName) const
{
    const TemplateDay* d = day(dayName);
    return d ? d->minutes : Minutes();
}

std::string TemplateWeek::dayStartIfWorking(std::string_view dayName) const
{
    const TemplateDay* d = day(dayName);
    // Minutes are rounded before the test, so a day of 0.4 minutes counts as not working and one
    // of 0.5 as working.
    if (!d || std::llround(d->minutes.count()) == 0)
        return std::string(kNotWorkingDay);
    return d->start;
}

Minutes TemplateWeek::weekMinutes() const
{
    Minutes total;
    for (const TemplateDay& d : days)
        total += d.minutes;
    return total;
}

std::string CycleWeekTemplate(const CycleTemplate& cycle, const Date& date)
{
    // Example with a 14-day cycle: 10 days after the start gives 10, so week 2. 17 days gives 3,
    // so week 1. 5 days before gives -5, which max turns to 0, so week 1.
    long long n = date.dayNumber() - cycle.start.dayNumber();
    if (cycle.days <= 0)
        n = 0;
    else
        n %= cycle.days; // a date before the start keeps a negative remainder
    const long long week = std::max(n, 0LL) / kDaysPerWeek + 1;
    // The computed week is tried first, then week 1. With neither row present, the cycle's own
    // name is returned.
    for (long long wanted : {week, 1LL}) {
        for (const auto& [number, weekTemplate] : cycle.weeks) {
            if (number == wanted)
                return weekTemplate;
        }
    }
    return cycle.name;
}

Date cycleWeekStart(const CycleTemplate& cycle, const Date& date)
{
    const int wanted = cycle.start.weekday();
    for (int back = 0; back <= kMostStepsBack; ++back) {
        const Date day = date.addDays(-back);
        if (day.weekday() == wanted)
            return day;
    }
    return date.addDays(-kMostStepsBack);
}

Date weekStartOnOrBefore(const Date& date, int weekStartDay)
{
    // Adding 7 before the second modulo keeps a negative difference in 0..6. For a Monday (0) with
    // weeks starting Sunday (6): (-6 % 7 + 7) % 7 = 1, one day back.
    const int back = ((date.weekday() - weekStartDay) % kDaysPerWeek + kDaysPerWeek) % kDaysPerWeek;
    return date.addDays(-back);
}

std::string_view dayNameOf(const Date& date) { return kDayNames[static_cast<std::size_t>(date.weekday())]; }

int weekdayOfName(std::string_view name, int fallback)
{
    for (std::size_t i = 0; i < kDayNames.size(); ++i) {
        // The name is trimmed before it is compared.
        if (iequals(trimView(name), kDayNames[i]))
            return static_cast<int>(i);
    }
    return fallback;
}

} // namespace zorv::engine
