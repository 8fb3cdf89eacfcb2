#include "engine/DayCalculation.h"

#include "engine/Overtime.h"
#include "engine/TimeValue.h"

namespace zorv::engine {

namespace {

constexpr int kDaysPerWeek = 7;
constexpr std::size_t kSplitRoom = 8;

bool isMidnight(TimeOfDay value) { return sameSecond(value.withinDay(), TimeOfDay()); }

/// Start, end, actual and holiday minutes of the day row from its events.
void dayFigures(WeekRows& week, DayRow& day, int gapMinutes)
{
    const EventIndexes events = week.dayEvents(day.dayName);
    day.actualHours = Minutes();
    day.holiday = Minutes();
    if (events.empty()) {
        day.start = TimeOfDay();
        day.end = TimeOfDay();
        day.hours = Minutes();
        return;
    }
    for (std::size_t i : events) {
        const Event& e = week.events[i];
        if (e.paid())
            day.actualHours += e.minutes;
        if (e.holiday())
            day.holiday += e.minutes;
    }
    day.start = week.events[events.front()].start;
    day.end = week.events[events.back()].end;
    // Both ends at midnight: the day holds the halves of shifts that cross it.
    if (isMidnight(day.start) && isMidnight(day.end)) {
        auto [start, end] = ShiftSpan(week.events, events, gapMinutes);
        if (isMidnight(end) && start.withinDay() > TimeOfDay())
            end = TimeOfDay::endOfDay();
        day.start = start;
        day.end = end;
    }
}

} // namespace

std::pair<TimeOfDay, TimeOfDay> ShiftSpan(const std::vector<Event>& all, const EventIndexes& events,
                                          int gapMinutes)
{
    // Compared as fractions of a day, as the stored times are.
    const double gap = static_cast<double>(gapMinutes) / kMinutesPerDay;
    TimeOfDay start = all[events.front()].start;
    TimeOfDay end = all[events.front()].end;
    for (std::size_t k = 1; k < events.size(); ++k) {
        const Event& e = all[events[k]];
        if (e.start.dayFraction() - end.dayFraction() > gap)
            return {e.start, end};
        start = e.start;
        end = e.end;
    }
    return {start, end};
}

void SumWeekTotals(WeekRows& week, bool keepBands)
{
    WeekHeader& h = week.header;
    h.actualHours = Minutes();
    h.weekHours = Minutes();
    if (!keepBands)
        h.ot1 = h.ot2 = h.ot3 = h.morningOt = Minutes();
    for (const DayRow& day : week.days) {
        if (!keepBands) {
            h.ot1 += day.ot1;
            h.ot2 += day.ot2;
            h.ot3 += day.ot3;
            h.morningOt += day.morningOt;
        }
        h.actualHours += day.actualHours;
        h.weekHours += day.hours;
    }
}

void SummarisePayCodes(WeekRows& week, DayRow& day, const Date& from, const Date& to,
                       const std::optional<OvertimeScheme>& scheme)
{
    static const OvertimeScheme kNoScheme;
    const OvertimeScheme& s = scheme ? *scheme : kNoScheme;
    Minutes ot1, ot2, ot3, pre;
    if (s.countsPayCodes()) {
        for (const Event& e : week.events) {
            if (e.deleted || !isExactlyTrue(e.paidText) || e.date < from || e.date > to)
                continue;
            const Minutes minutes = e.minutes + e.adjustment;
            if (e.payCode == s.payOt1)
                ot1 += minutes;
            else if (e.payCode == s.payOt2)
                ot2 += minutes;
            else if (e.payCode == s.payOt3)
                ot3 += minutes;
            else if (e.payCode == s.payPre)
                pre += minutes;
        }
    }
    auto band = [](Minutes sum, const std::string& code) { return sum > Minutes() && !code.empty() ? sum : Minutes(); };
    day.ot1 = band(ot1, s.payOt1);
    day.ot2 = band(ot2, s.payOt2);
    day.ot3 = band(ot3, s.payOt3);
    day.morningOt = band(pre, s.payPre);
}

bool IsWeeklyScheme(const std::optional<OvertimeScheme>& scheme) { return !scheme || !scheme->daily; }

DayResult UpdateDay(WeekRows& week, std::string_view dayName, const DayInputs& inputs)
{
    DayResult result;
    week.events.reserve(week.events.size() + kSplitRoom); // splits add a few pieces
    DayRow* day = week.day(dayName);
    result.dayFound = day != nullptr;
    if (!day) {
        SumWeekTotals(week, false);
        return result;
    }
    dayFigures(week, *day, inputs.minGapMinutes);
    if (inputs.schemeUnreadable) {
        if (week.hasDayEvents(dayName) && inputs.workTimeRules)
            inputs.workTimeRules(week, *day, inputs.checkWorkTimeCalcs);
        SumWeekTotals(week, false);
        return result;
    }
    const bool usesScheme = week.header.useScheme();
    if (week.hasDayEvents(dayName) && usesScheme)
        CalculateOvertime(week, *day, inputs, result.errorText);
    if (!usesScheme)
        SummarisePayCodes(week, *day, day->date, day->date, inputs.scheme);
    // The working-time rules of the day and of the next one plug in here.
    if (week.hasDayEvents(dayName) && inputs.workTimeRules)
        inputs.workTimeRules(week, *day, inputs.checkWorkTimeCalcs);
    if (IsWeeklyScheme(inputs.scheme)) {
        for (int i = 0; i < kDaysPerWeek; ++i) {
            const Date date = week.header.date.addDays(i);
            if (DayRow* other = week.day(dayNameOf(date)))
                SummarisePayCodes(week, *other, date, date, inputs.scheme);
        }
    } else if (!inputs.bypassCalcDay) {
        SummarisePayCodes(week, *day, day->date, day->date, inputs.scheme);
    }
    SumWeekTotals(week, false);
    return result;
}

} // namespace zorv::engine
