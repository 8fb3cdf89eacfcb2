#pragma once

// A small employee week for the calculation tests: a Monday week start,
// seven empty day rows on the template "Office" and events added by hand.

#include "engine/DayCalculation.h"
#include "engine/TemplateWeek.h"
#include "engine/TimeValue.h"

#include <cmath>
#include <string>

namespace zorv::engine::test {

inline constexpr Date kMonday{2025, 3, 10};

/// hh:mm of the first day ("24:00" ends it).
inline TimeOfDay at(int hour, int minute = 0) { return TimeOfDay::fromMinutes(hour * 60 + minute); }

inline TemplateWeek officeTemplate(double dayMinutes = 450)
{
    TemplateWeek t{"Office", {}};
    for (int d = 0; d < 5; ++d)
        t.days.push_back(
            {std::string(dayNameOf(kMonday.addDays(d))), "09:00", "17:00", at(9), at(17), Minutes(dayMinutes)});
    return t;
}

inline WeekRows emptyWeek(const char* useScheme = "TRUE")
{
    WeekRows w;
    w.staffNo = "1001";
    w.header.key = 1;
    w.header.date = kMonday;
    w.header.useSchemeText = useScheme;
    for (int d = 0; d < 7; ++d) {
        DayRow r;
        r.key = 10 + d;
        r.weekDate = kMonday;
        r.date = kMonday.addDays(d);
        r.dayName = std::string(dayNameOf(r.date));
        r.templateName = "Office";
        w.days.push_back(r);
    }
    return w;
}

/// Adds a paid work event (or as flagged) on the day offset from Monday.
inline Event& addEvent(WeekRows& w, int day, TimeOfDay start, TimeOfDay end, const char* paid = "TRUE",
                       const char* holiday = "FALSE", const char* name = "Work")
{
    Event e;
    e.key = 100 + static_cast<int>(w.events.size());
    e.date = kMonday.addDays(day);
    e.weekDate = kMonday;
    e.dayName = std::string(dayNameOf(e.date));
    e.start = start;
    e.end = end;
    e.minutes = exactMinutesBetween(start, end).rounded();
    e.name = name;
    e.eventClass = "Basic";
    e.payCode = "BASIC";
    e.code = 1;
    e.area = 1;
    e.paidText = paid;
    e.breakText = "FALSE";
    e.holidayText = holiday;
    w.events.push_back(e);
    return w.events.back();
}

inline OvertimeScheme dailyTarget()
{
    OvertimeScheme s;
    s.name = "Daily";
    s.daily = true;
    s.target = true;
    s.band1Hours = 2;
    s.band2Hours = 2;
    s.payOt1 = "OT15";
    s.payOt2 = "OT20";
    s.payOt3 = "OT30";
    s.payPre = "PRE";
    s.overrideText = "TRUE";
    return s;
}

inline DayInputs inputsFor(const OvertimeScheme& scheme, TemplateWeek t = officeTemplate())
{
    DayInputs in;
    in.schemeName = scheme.name;
    in.scheme = scheme;
    in.dayTemplate = std::move(t);
    in.defaultPayCode = "BASIC";
    return in;
}

/// "hh:mm-hh:mm CODE minutes(+adjustment)" of the live events of a day, in start order.
inline std::vector<std::string> describe(const WeekRows& w, int day)
{
    std::vector<std::string> out;
    for (std::size_t i : w.dayEvents(dayNameOf(kMonday.addDays(day)))) {
        const Event& e = w.events[i];
        std::string endText = e.end >= TimeOfDay::endOfDay() ? "24:00" : formatHhmm(e.end);
        std::string line = formatHhmm(e.start) + "-" + endText + " " + e.payCode + " " +
                           std::to_string(static_cast<int>(e.minutes.count()));
        if (e.adjustment != Minutes())
            line += (e.adjustment > Minutes() ? "+" : "") + std::to_string(static_cast<int>(e.adjustment.count()));
        out.push_back(line);
    }
    return out;
}

} // namespace zorv::engine::test
