#include "engine/Overtime.h"

#include "engine/TimeValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv::engine {

namespace {

constexpr double kMinutesPerHour = 60.0;

struct Bands {
    double ot1 = 0;
    double ot2 = 0;
    double ot3 = 0;
};

/// OT1 up to limit1, OT2 up to limit2 more, the rest OT3.
Bands bandsOf(double overtime, double limit1, double limit2)
{
    Bands b;
    if (overtime > limit1) {
        b.ot1 = limit1;
        b.ot2 = overtime - limit1;
    } else {
        b.ot1 = overtime;
    }
    if (b.ot2 > limit2) {
        b.ot3 = b.ot2 - limit2;
        b.ot2 = limit2;
    }
    return b;
}

/// Rounds the highest band that is not 0.
void roundHighestBand(double& ot1, double& ot2, double& ot3, const RoundingRule& rule, const RoundingWords& words)
{
    if (ot3 != 0)
        ot3 = rule.apply(ot3, words);
    else if (ot2 != 0)
        ot2 = rule.apply(ot2, words);
    else if (ot1 != 0)
        ot1 = rule.apply(ot1, words);
}

/// Pay codes on the events of a daily scheme once the day row holds its bands.
void codeDailyEvents(WeekRows& week, DayRow& day, const OvertimeScheme& scheme, const std::string& defaultCode)
{
    ResetPayCodes(week, day.dayName, defaultCode);
    const EventIndexes events = week.dayEvents(day.dayName);
    if (events.empty())
        return;
    const Date from = week.events[events.front()].date;
    const Date to = week.events[events.back()].date;
    SetOvertimeEvents(week, scheme, from, to, day.morningOt, day.ot1, day.ot2, day.ot3);
    MergeAdjacentEvents(week, day.dayName, true);
}

/// Bands from the paid minutes above a fixed number of minutes of the day.
void targetDay(WeekRows& week, DayRow& day, const OvertimeScheme& scheme, const DayInputs& inputs)
{
    const EventIndexes events = week.dayEvents(day.dayName);
    double paid = 0;
    for (std::size_t i : events)
        paid += week.events[i].paid() ? week.events[i].minutes : 0;
    const double expected = inputs.dayTemplate.dayMinutes(day.dayName);
    const RoundingRule& round = scheme.bandRounding;
    const RoundingWords& words = inputs.roundingWords;
    if (paid < expected) {
        day.ot1 = day.ot2 = day.ot3 = day.morningOt = 0;
        day.hours = day.actualHours;
        if (scheme.roundOt)
            day.hours = round.apply(day.hours, words);
    } else {
        day.hours = day.actualHours;
        const double overtime = std::max(0.0, day.actualHours - expected);
        day.morningOt = 0;
        const Bands b = bandsOf(overtime, scheme.band1Hours * kMinutesPerHour, scheme.band2Hours * kMinutesPerHour);
        day.ot1 = b.ot1;
        day.ot2 = b.ot2;
        day.ot3 = b.ot3;
        if (scheme.roundOt) {
            roundHighestBand(day.ot1, day.ot2, day.ot3, round, words);
            if (day.hours != 0)
                day.hours = round.apply(day.hours, words);
            if (day.morningOt != 0)
                day.morningOt = round.apply(day.morningOt, words);
        }
        day.hours -= day.ot1 + day.ot2 + day.ot3 + day.morningOt;
        if (scheme.roundOt)
            day.hours = round.apply(day.hours, words);
    }
    codeDailyEvents(week, day, scheme, inputs.defaultPayCode);
    if (expected == 0)
        DistributeOT1Adjustment(week, day.dayName, scheme, day.ot1);
    DistributeNormalAdjustment(week, day.dayName, scheme, day.hours);
}

/// Bands from the week's minutes above the template week, on the header.
void weeklyScheme(WeekRows& week, DayRow& day, const OvertimeScheme& scheme, const DayInputs& inputs)
{
    const double expected = inputs.dayTemplate.weekMinutes();
    SumWeekTotals(week, false);
    WeekHeader& h = week.header;
    const double limit1 = scheme.band1Hours * kMinutesPerHour;
    const double limit2 = scheme.band2Hours * kMinutesPerHour;
    if (h.weekHours >= expected) {
        const Bands b = bandsOf(h.weekHours - expected, limit1, std::numeric_limits<double>::infinity());
        h.ot1 = b.ot1;
        h.ot2 = b.ot2;
    }
    if (h.ot2 > limit2) {
        h.ot3 = h.ot2 - limit2;
        h.ot2 = limit2;
    } else {
        h.ot3 = 0;
    }
    if (scheme.roundOt) {
        const RoundingWords& words = inputs.roundingWords;
        roundHighestBand(h.ot1, h.ot2, h.ot3, scheme.bandRounding, words);
        if (h.weekHours != 0)
            h.weekHours = scheme.bandRounding.apply(h.weekHours, words);
        if (h.morningOt != 0)
            h.morningOt = scheme.bandRounding.apply(h.morningOt, words);
    }
    const EventIndexes events = week.dayEvents(day.dayName);
    if (events.empty())
        return;
    const Date from = week.events[events.front()].weekDate;
    const Date to = week.events[events.back()].weekDate.addDays(6);
    SetOvertimeEvents(week, scheme, from, to, h.morningOt, h.ot1, h.ot2, h.ot3);
}

/// A value below its minimum counts as 0.
double atLeast(double value, int minimum) { return value < minimum ? 0 : value; }

/// Rounded and truncated to whole minutes when the scheme rounds and the value is not 0.
double stored(double value, bool rounds, const RoundingRule& rule, const RoundingWords& words)
{
    if (!rounds || value == 0)
        return value;
    return std::trunc(rule.apply(value, words));
}

} // namespace

/// Bands from the minutes outside the template day's window.
void DailyOvertimeRules(WeekRows& week, DayRow& day, const OvertimeScheme& scheme, const DayInputs& inputs)
{
    const double limit1 = wholeMinutes(scheme.band1Hours) * kMinutesPerHour;
    const double limit2 = wholeMinutes(scheme.band2Hours) * kMinutesPerHour;
    const double windowStart = parseHhmm(inputs.dayTemplate.dayStart(day.dayName));
    const double windowEnd = effectiveEnd(windowStart, parseHhmm(inputs.dayTemplate.dayEnd(day.dayName)));
    const double expected = std::trunc(inputs.dayTemplate.dayMinutes(day.dayName));

    const EventIndexes events = week.dayEvents(day.dayName);
    double morning = MinutesBeforeStart(week, events, windowStart);
    double after = MinutesAfterEnd(week, events, windowEnd);
    double normal = PaidMinutes(week, events) - after - morning;
    if (normal < expected) {
        if (scheme.mustWorkBasicMorning) {
            normal += morning;
            morning = 0;
            if (normal > expected) {
                morning = normal - expected;
                normal = expected;
            }
        }
        if (scheme.mustWorkBasicOt) {
            normal += after;
            after = 0;
            if (normal > expected) {
                after = normal - expected;
                normal = expected;
            }
        }
    }
    Bands b = bandsOf(after, limit1, limit2);
    const double unroundedMorning = morning;
    if (scheme.beforeMinimum) {
        b.ot1 = atLeast(b.ot1, scheme.ot1Min);
        b.ot2 = atLeast(b.ot2, scheme.ot2Min);
        b.ot3 = atLeast(b.ot3, scheme.ot3Min);
        morning = atLeast(morning, scheme.morningMin);
    }
    const RoundingWords& words = inputs.roundingWords;
    day.ot3 = stored(b.ot3, scheme.roundOt, scheme.bandRounding, words);
    day.ot2 = stored(b.ot2, scheme.roundOt, scheme.bandRounding, words);
    day.ot1 = stored(b.ot1, scheme.roundOt, scheme.bandRounding, words);
    day.hours = stored(normal, scheme.roundOt, scheme.normalRounding, words);
    day.morningOt = stored(morning, scheme.roundOt, scheme.morningRounding, words);
    if (!scheme.beforeMinimum) {
        day.ot1 = atLeast(day.ot1, scheme.ot1Min);
        day.ot2 = atLeast(day.ot2, scheme.ot2Min);
        day.ot3 = atLeast(day.ot3, scheme.ot3Min);
        if (unroundedMorning < scheme.morningMin)
            day.morningOt = 0;
    }
    if (scheme.maxBasicExpected)
        day.hours = std::min(day.hours, expected);
    day.hours = std::max(day.hours, 0.0);

    codeDailyEvents(week, day, scheme, inputs.defaultPayCode);
    DistributeNormalAdjustment(week, day.dayName, scheme, day.hours);
    DistributeOT1Adjustment(week, day.dayName, scheme, day.ot1);
}

void ClearOvertime(DayRow& day)
{
    day.ot1 = day.ot2 = day.ot3 = day.morningOt = 0;
    day.hours = day.actualHours;
}

void CalculateOvertime(WeekRows& week, DayRow& day, const DayInputs& inputs, std::string& errorText)
{
    if (inputs.schemeName.empty()) {
        ClearOvertime(day);
        return;
    }
    if (!inputs.scheme) {
        ClearOvertime(day);
        errorText = "Overtime Template " + inputs.schemeName + " does not exist";
        return;
    }
    const OvertimeScheme& scheme = *inputs.scheme;
    if (scheme.switchedOff()) {
        ClearOvertime(day);
        return;
    }
    ResetRoundingEvents(week, day.dayName);
    if (!scheme.daily) {
        weeklyScheme(week, day, scheme, inputs);
        return;
    }
    if (scheme.target) {
        targetDay(week, day, scheme, inputs);
        return;
    }
    if (week.hasDayEvents(day.dayName))
        DailyOvertimeRules(week, day, scheme, inputs);
}

double PaidMinutes(const WeekRows& week, const EventIndexes& events)
{
    double total = 0;
    for (std::size_t i : events)
        total += week.events[i].paid() ? week.events[i].minutes : 0;
    return std::trunc(total);
}

double MinutesBeforeStart(const WeekRows& week, const EventIndexes& events, double start)
{
    double total = 0;
    for (std::size_t i : events) {
        const Event& e = week.events[i];
        if (!(e.start < start))
            break;
        if (!e.paid())
            continue;
        const bool runsPastStart = effectiveEnd(e.start, e.end) > start;
        total += runsPastStart ? std::round((start - e.start) * kMinutesPerDay) : e.minutes;
    }
    return wholeMinutes(total);
}

double MinutesAfterEnd(const WeekRows& week, const EventIndexes& events, double end)
{
    double total = 0;
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        const Event& e = week.events[*it];
        const double eventEnd = effectiveEnd(e.start, e.end);
        if (!(eventEnd > end))
            break;
        if (!e.paid())
            continue;
        total += e.start >= end ? e.minutes : std::round((eventEnd - end) * kMinutesPerDay);
    }
    return wholeMinutes(total);
}

} // namespace zorv::engine
