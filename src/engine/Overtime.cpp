/*
 * Splits an employee's worked minutes into normal hours and overtime bands (morning, OT1 to OT3)
 * under an overtime scheme. It then sets pay codes on the events and distributes the adjustments.
 * CalculateOvertime is the entry point. It clears the day when there is no scheme, the scheme is
 * missing or it is switched off, and otherwise picks the weekly rules, the daily target rules or
 * the daily window rules. Those rules share the band helpers. PaidMinutes, MinutesBeforeStart and
 * MinutesAfterEnd measure the day's events against the template window. Results go into the DayRow
 * or the WeekHeader and into the events of WeekRows.
 */
#include "engine/Overtime.h"

#include "engine/TimeValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv::engine {

namespace {

// The three overtime bands in minutes, all zero until bandsOf fills them.
struct Bands {
    Minutes ot1;
    Minutes ot2;
    Minutes ot3;
};

/// OT1 up to limit1, OT2 up to limit2 more, the rest OT3.
Bands bandsOf(Minutes overtime, Minutes limit1, Minutes limit2)
{
    // Example with bandsOf(300, 120, 60): OT1 gets 120 and OT2 gets 180. Since 180 is over 60, OT3
    // becomes 120 and OT2 becomes 60. Overtime up to limit1 lands wholly in OT1.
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
void roundHighestBand(Minutes& ot1, Minutes& ot2, Minutes& ot3, const RoundingRule& rule, const RoundingWords& words)
{
    // Only one band is rounded, and the lower bands keep their exact values.
    if (ot3 != Minutes())
        ot3 = rule.apply(ot3, words);
    else if (ot2 != Minutes())
        ot2 = rule.apply(ot2, words);
    else if (ot1 != Minutes())
        ot1 = rule.apply(ot1, words);
}

/// Pay codes on the events of a daily scheme once the day row holds its bands.
void codeDailyEvents(WeekRows& week, DayRow& day, const OvertimeScheme& scheme, const std::string& defaultCode)
{
    // Codes go back to the default first. SetOvertimeEvents then marks overtime over the span from
    // the first event's date to the last, and adjacent events are merged.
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
    Minutes paid;
    for (std::size_t i : events)
        paid += week.events[i].paid() ? week.events[i].minutes : Minutes();
    const Minutes expected = inputs.dayTemplate.dayMinutes(day.dayName);
    const RoundingRule& round = scheme.bandRounding;
    const RoundingWords& words = inputs.roundingWords;
    // Paid minutes below the template day give no overtime, and hours take the actual hours.
    if (paid < expected) {
        day.ot1 = day.ot2 = day.ot3 = day.morningOt = Minutes();
        day.hours = day.actualHours;
        if (scheme.roundOt)
            day.hours = round.apply(day.hours, words);
    } else {
        day.hours = day.actualHours;
        // Overtime is measured from actualHours rather than the paid sum, and never goes below 0.
        // Example: 540 actual against 450 expected gives 90, all in OT1 with a 2-hour band.
        const Minutes overtime = std::max(Minutes(), day.actualHours - expected);
        day.morningOt = Minutes();
        const Bands b = bandsOf(overtime, Minutes::fromHours(scheme.band1Hours), Minutes::fromHours(scheme.band2Hours));
        day.ot1 = b.ot1;
        day.ot2 = b.ot2;
        day.ot3 = b.ot3;
        if (scheme.roundOt) {
            roundHighestBand(day.ot1, day.ot2, day.ot3, round, words);
            if (day.hours != Minutes())
                day.hours = round.apply(day.hours, words);
            if (day.morningOt != Minutes())
                day.morningOt = round.apply(day.morningOt, words);
        }
        // Normal hours are what is left after the bands. In the example, 540 − 90 = 450.
        day.hours -= day.ot1 + day.ot2 + day.ot3 + day.morningOt;
        if (scheme.roundOt)
            day.hours = round.apply(day.hours, words);
    }
    codeDailyEvents(week, day, scheme, inputs.defaultPayCode);
    // The OT1 adjustment is distributed only when the template day expects no minutes.
    if (expected == Minutes())
        DistributeOT1Adjustment(week, day.dayName, scheme, day.ot1);
    DistributeNormalAdjustment(week, day.dayName, scheme, day.hours);
}

/// Bands from the week's minutes above the template week, on the header.
void weeklyScheme(WeekRows& week, DayRow& day, const OvertimeScheme& scheme, const DayInputs& inputs)
{
    const Minutes expected = inputs.dayTemplate.weekMinutes();
    // Refreshes the header's week totals before weekHours is compared with the template week.
    SumWeekTotals(week, false);
    WeekHeader& h = week.header;
    const Minutes limit1 = Minutes::fromHours(scheme.band1Hours);
    const Minutes limit2 = Minutes::fromHours(scheme.band2Hours);
    if (h.weekHours >= expected) {
        // The infinite second limit puts everything above limit1 into OT2. The split into OT3
        // happens below.
        const Bands b = bandsOf(h.weekHours - expected, limit1, Minutes(std::numeric_limits<double>::infinity()));
        h.ot1 = b.ot1;
        h.ot2 = b.ot2;
    }
    if (h.ot2 > limit2) {
        h.ot3 = h.ot2 - limit2;
        h.ot2 = limit2;
    } else {
        h.ot3 = Minutes();
    }
    if (scheme.roundOt) {
        const RoundingWords& words = inputs.roundingWords;
        roundHighestBand(h.ot1, h.ot2, h.ot3, scheme.bandRounding, words);
        if (h.weekHours != Minutes())
            h.weekHours = scheme.bandRounding.apply(h.weekHours, words);
        if (h.morningOt != Minutes())
            h.morningOt = scheme.bandRounding.apply(h.morningOt, words);
    }
    const EventIndexes events = week.dayEvents(day.dayName);
    if (events.empty())
        return;
    // The span runs from the week date of the first event to six days after the last event's week
    // date, covering the whole week.
    const Date from = week.events[events.front()].weekDate;
    const Date to = week.events[events.back()].weekDate.addDays(6);
    SetOvertimeEvents(week, scheme, from, to, h.morningOt, h.ot1, h.ot2, h.ot3);
}

/// A value below its minimum counts as 0.
Minutes atLeast(Minutes value, int minimum) { return value < Minutes(minimum) ? Minutes() : value; }

/// Rounded and truncated to whole minutes when the scheme rounds and the value is not 0.
Minutes stored(Minutes value, bool rounds, const RoundingRule& rule, const RoundingWords& words)
{
    // A zero value, or a scheme that does not round, is stored unchanged.
    if (!rounds || value == Minutes())
        return value;
    return rule.apply(value, words).truncated();
}

} // namespace

/// Bands from the minutes outside the template day's window.
void DailyOvertimeRules(WeekRows& week, DayRow& day, const OvertimeScheme& scheme, const DayInputs& inputs)
{
    // The band sizes count whole hours, a half to the even neighbour.
    const Minutes limit1 = Minutes::fromHours(std::nearbyint(scheme.band1Hours));
    const Minutes limit2 = Minutes::fromHours(std::nearbyint(scheme.band2Hours));
    const TimeOfDay windowStart = parseHhmm(inputs.dayTemplate.dayStart(day.dayName));
    // effectiveEnd turns the template's end into the end that is compared against the events.
    const TimeOfDay windowEnd = effectiveEnd(windowStart, parseHhmm(inputs.dayTemplate.dayEnd(day.dayName)));
    const Minutes expected = inputs.dayTemplate.dayMinutes(day.dayName).truncated();

    const EventIndexes events = week.dayEvents(day.dayName);
    Minutes morning = MinutesBeforeStart(week, events, windowStart);
    Minutes after = MinutesAfterEnd(week, events, windowEnd);
    // Example: 600 paid with 60 before the window and 90 after it leaves 450 normal.
    Minutes normal = PaidMinutes(week, events) - after - morning;
    // A shortfall is made up from the morning minutes, then from the later minutes, each only when
    // the scheme says so. Example: expected 480, normal 450, morning 60 gives normal 510, so
    // morning becomes 30 and normal 480.
    if (normal < expected) {
        if (scheme.mustWorkBasicMorning) {
            normal += morning;
            morning = Minutes();
            if (normal > expected) {
                morning = normal - expected;
                normal = expected;
            }
        }
        if (scheme.mustWorkBasicOt) {
            normal += after;
            after = Minutes();
            if (normal > expected) {
                after = normal - expected;
                normal = expected;
            }
        }
    }
    Bands b = bandsOf(after, limit1, limit2);
    // Kept because the minimum check applied after rounding tests the morning minutes before they
    // were rounded.
    const Minutes unroundedMorning = morning;
    // beforeMinimum decides whether the band minimums apply before rounding or after it.
    if (scheme.beforeMinimum) {
        b.ot1 = atLeast(b.ot1, scheme.ot1Min);
        b.ot2 = atLeast(b.ot2, scheme.ot2Min);
        b.ot3 = atLeast(b.ot3, scheme.ot3Min);
        morning = atLeast(morning, scheme.morningMin);
    }
    const RoundingWords& words = inputs.roundingWords;
    // Each band uses bandRounding, normal hours use normalRounding and the morning minutes use
    // morningRounding.
    day.ot3 = stored(b.ot3, scheme.roundOt, scheme.bandRounding, words);
    day.ot2 = stored(b.ot2, scheme.roundOt, scheme.bandRounding, words);
    day.ot1 = stored(b.ot1, scheme.roundOt, scheme.bandRounding, words);
    day.hours = stored(normal, scheme.roundOt, scheme.normalRounding, words);
    day.morningOt = stored(morning, scheme.roundOt, scheme.morningRounding, words);
    if (!scheme.beforeMinimum) {
        day.ot1 = atLeast(day.ot1, scheme.ot1Min);
        day.ot2 = atLeast(day.ot2, scheme.ot2Min);
        day.ot3 = atLeast(day.ot3, scheme.ot3Min);
        if (unroundedMorning < Minutes(scheme.morningMin))
            day.morningOt = Minutes();
    }
    // Basic hours may be capped at the expected minutes and are never stored negative.
    if (scheme.maxBasicExpected)
        day.hours = std::min(day.hours, expected);
    day.hours = std::max(day.hours, Minutes());

    codeDailyEvents(week, day, scheme, inputs.defaultPayCode);
    DistributeNormalAdjustment(week, day.dayName, scheme, day.hours);
    DistributeOT1Adjustment(week, day.dayName, scheme, day.ot1);
}

void ClearOvertime(DayRow& day)
{
    day.ot1 = day.ot2 = day.ot3 = day.morningOt = Minutes();
    day.hours = day.actualHours;
}

void CalculateOvertime(WeekRows& week, DayRow& day, const DayInputs& inputs, std::string& errorText)
{
    // An empty scheme name means no overtime and no error. A named scheme that cannot be found
    // also clears the day, but sets the error text.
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
    // Rounding events are reset before any rule runs.
    ResetRoundingEvents(week, day.dayName);
    if (!scheme.daily) {
        weeklyScheme(week, day, scheme, inputs);
        return;
    }
    if (scheme.target) {
        targetDay(week, day, scheme, inputs);
        return;
    }
    // Without day events the window rules are skipped and the day's figures are left as they were.
    if (week.hasDayEvents(day.dayName))
        DailyOvertimeRules(week, day, scheme, inputs);
}

Minutes PaidMinutes(const WeekRows& week, const EventIndexes& events)
{
    Minutes total;
    for (std::size_t i : events)
        total += week.events[i].paid() ? week.events[i].minutes : Minutes();
    // The sum is truncated towards zero to whole minutes.
    return total.truncated();
}

Minutes MinutesBeforeStart(const WeekRows& week, const EventIndexes& events, TimeOfDay start)
{
    Minutes total;
    for (std::size_t i : events) {
        const Event& e = week.events[i];
        // The loop stops at the first event that does not start before start, so the events are
        // expected in start order.
        if (!(e.start < start))
            break;
        if (!e.paid())
            continue;
        const bool runsPastStart = effectiveEnd(e.start, e.end) > start;
        // An event that runs past the window start counts only its part before start. Example:
        // 07:30–09:00 against 08:00 gives 30.
        total += runsPastStart ? exactMinutesBetween(e.start, start).rounded() : e.minutes;
    }
    return wholeMinutes(total);
}

Minutes MinutesAfterEnd(const WeekRows& week, const EventIndexes& events, TimeOfDay end)
{
    Minutes total;
    // Walks back from the last event and stops at the first one that does not end after end.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        const Event& e = week.events[*it];
        const TimeOfDay eventEnd = effectiveEnd(e.start, e.end);
        if (!(eventEnd > end))
            break;
        if (!e.paid())
            continue;
        // An event that straddles the end counts only its part after end. Example: 16:00–18:00
        // against 17:00 gives 60.
        total += e.start >= end ? e.minutes : exactMinutesBetween(end, eventEnd).rounded();
    }
    return wholeMinutes(total);
}

} // namespace zorv::engine
