/*
 * Recalculates one day of a week held in memory and the totals of that week. UpdateDay first
 * derives the day row's times and minutes from its events. It then runs the overtime calculation
 * or sums band minutes from pay codes, runs the working-time rules and applies their event changes
 * to this week and the next, and re-sums the bands and the week header. The rule results come back
 * in DayResult as exceptions, while all other changes are made in place in WeekRows.
 */
#include "engine/DayCalculation.h"

#include "engine/Overtime.h"
#include "engine/TimeValue.h"

namespace zorv::engine {

namespace {

constexpr int kDaysPerWeek = 7;
// UpdateDay reserves this many extra slots, so pointers and references into events stay valid
// across the first eight split pieces appended.
constexpr std::size_t kSplitRoom = 8;

// Compared to the second after withinDay(), so small fractions of a second do not matter.
bool isMidnight(TimeOfDay value) { return sameSecond(value.withinDay(), TimeOfDay()); }

/// Start, end, actual and holiday minutes of the day row from its events.
void dayFigures(WeekRows& week, DayRow& day, int gapMinutes)
{
    const EventIndexes events = week.dayEvents(day.dayName);
    day.actualHours = Minutes();
    day.holiday = Minutes();
    // A day without events gets zero start, end and expected minutes. With events, the expected
    // minutes (hours) are left as they are.
    if (events.empty()) {
        day.start = TimeOfDay();
        day.end = TimeOfDay();
        day.hours = Minutes();
        return;
    }
    for (std::size_t i : events) {
        const Event& e = week.events[i];
        // An event can count as both paid and holiday, so it may add to both sums.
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
        // Example: events 00:00-06:00 and 22:00-24:00 with a 240-minute gap give 22:00-06:00, a
        // shift that wraps past midnight. An end of midnight after a later start becomes the end
        // of the day, so the span does not read as empty.
        if (isMidnight(end) && start.withinDay() > TimeOfDay())
            end = TimeOfDay::endOfDay();
        day.start = start;
        day.end = end;
    }
}

DayRow* dayRowOn(WeekRows* week, const Date& date)
{
    if (week) {
        for (DayRow& row : week->days) {
            if (row.date == date)
                return &row;
        }
    }
    return nullptr;
}

/// Makes the rule-6 changes of one of the two days in its week.
void applyEventChanges(WeekRows* weeks[2], rules::DayResult& out)
{
    for (const rules::EventChange& c : out.changes) {
        // c.day picks weeks[0], the day's own week, or weeks[1], the next day's week.
        Event& e = weeks[c.day]->events[c.index];
        e.start = c.start;
        e.end = c.end;
        e.minutes = c.minutes;
        e.payCode = c.payCode;
    }
    // Changes to existing events are applied before new pieces are appended, so the source indexes
    // still refer to the original events.
    for (const rules::EventPiece& p : out.pieces) {
        std::vector<Event>& events = weeks[p.day]->events;
        Event piece = events[p.source];
        piece.splitFrom = piece.key != 0 ? piece.key : piece.splitFrom;
        piece.key = 0;
        piece.start = p.start;
        piece.end = p.end;
        piece.minutes = p.minutes;
        piece.payCode = p.payCode;
        events.push_back(std::move(piece));
    }
}

/// The working-time rules of the day and the next one, at the point of the
/// calculation where pay codes are known and band minutes not yet summed.
void runWorkTimeRules(WeekRows& week, DayRow& day, const DayInputs& inputs, DayResult& result)
{
    // Without rule sources no rules run, and result.exceptions stays empty.
    if (!inputs.workTimeRules)
        return;
    const WorkTimeRuleSources& s = *inputs.workTimeRules;
    rules::DayInputs in;
    in.previousDayLastEnd = s.previousDayLastEnd;
    in.day = {day.date, &week, &day, s.dayTemplate, s.arrears};
    const Date next = day.date.addDays(1);
    in.next = {next, s.nextWeek, dayRowOn(s.nextWeek, next), s.nextTemplate, s.nextArrears};
    in.companyRules = s.companyRules;
    in.checkBreakRules = inputs.checkWorkTimeCalcs;
    rules::DayResult out = rules::RunWorkTimeRules(in);
    WeekRows* weeks[2] = {&week, s.nextWeek};
    applyEventChanges(weeks, out);
    result.exceptions.assign(std::make_move_iterator(out.dates.begin()), std::make_move_iterator(out.dates.end()));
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
        // Example: with a 240-minute gap, the threshold is 240 / 1440 ≈ 0.167 of a day.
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
    // With keepBands set, the header keeps its stored band totals; UpdateDay always passes false.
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
    // With no scheme, a default-constructed scheme stands in for it.
    const OvertimeScheme& s = scheme ? *scheme : kNoScheme;
    Minutes ot1, ot2, ot3, pre;
    if (s.countsPayCodes()) {
        for (const Event& e : week.events) {
            if (e.deleted || !isExactlyTrue(e.paidText) || e.date < from || e.date > to)
                continue;
            // The adjustment counts too. Example: an OT1 event of 90 minutes with adjustment -10
            // adds 80.
            const Minutes minutes = e.minutes + e.adjustment;
            // An event counts in at most one band: the first code it matches in this order.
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
    // A band with no code, or a sum of zero or less, is stored as 0.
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
    // Even without the day row, the week totals are still re-summed from the day rows there are.
    if (!day) {
        SumWeekTotals(week, false);
        return result;
    }
    dayFigures(week, *day, inputs.minGapMinutes);
    // The day row's bands are not recomputed, so the week totals sum the bands as stored.
    if (inputs.schemeUnreadable) {
        runWorkTimeRules(week, *day, inputs, result);
        SumWeekTotals(week, false);
        return result;
    }
    const bool usesScheme = week.header.useScheme();
    // Overtime runs only for a day that has events; a day with none keeps the figures that
    // dayFigures gave it.
    if (week.hasDayEvents(dayName) && usesScheme)
        CalculateOvertime(week, *day, inputs, result.errorText);
    if (!usesScheme)
        SummarisePayCodes(week, *day, day->date, day->date, inputs.scheme);
    // Rules run for every day: a day whose events were removed loses its
    // exceptions.
    runWorkTimeRules(week, *day, inputs, result);
    if (IsWeeklyScheme(inputs.scheme)) {
        // Each of the seven dates from the week start whose day row exists is re-summed from its
        // own events' pay codes.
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
