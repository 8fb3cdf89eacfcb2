/*
 * Runs the working-time rules for a day d and the day after, turning event rows into exceptions
 * and pay-code changes without touching storage. When asked, RunWorkTimeRules first builds each
 * date's spans: dated events plus arrears, sorted, with duplicates dropped. BreakWalk walks these
 * spans for the 15- and 30-minute break rules and the daily rest, and d + 1 measures its rest from
 * d's events. Each day's company rules then run in sortRules order through
 * CheckCompanyWorkTimeRules. Rule 6 rewrites pay codes and splits events; the other rules compare
 * the day with its template or with the rule's times.
 */
#include "engine/WorkTimeRules.h"

#include "common/Text.h"
#include "engine/TimeValue.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <tuple>

namespace zorv::engine::rules {

namespace {

// Times are whole seconds within the day (86400 is 24:00), so that the
// thresholds compare exactly.
constexpr long long kDay = 86400;
constexpr long long kMinute = 60;
constexpr long long kHour = 3600;
constexpr long long kBreak15 = 15 * kMinute;
constexpr long long kBreak30 = 30 * kMinute;
constexpr long long kWorked15 = 4 * kHour + 30 * kMinute;
constexpr long long kWorked30 = 6 * kHour;
constexpr long long kLongRest = 11 * kHour;
// The rest must exceed 0.458 day (39571.2 seconds): compared in tenths.
constexpr long long kRestTenths = 395712;

constexpr std::string_view k15Message = "4.5 hours without 15 min break";
constexpr std::string_view k30Message = "6 hours without 30 min break";
constexpr std::string_view kRestMessage = "24 hours without 11 hour concurrent break";
constexpr std::string_view kAllDays = "ALL";
constexpr std::string_view kWorkDays = "WORK DAYS";
constexpr std::size_t kPayCodeLength = 30;

long long secondsOf(TimeOfDay t) { return std::llround(t.dayFraction() * kDay); }
TimeOfDay timeOfSeconds(long long seconds) { return TimeOfDay::fromDayFraction(static_cast<double>(seconds) / kDay); }
// Truncates to a whole minute: 3725 s becomes 3720 s.
long long toMinute(long long seconds) { return seconds / kMinute * kMinute; }
double minutesOf(long long seconds) { return static_cast<double>(seconds) / kMinute; }

/// A template day's "hh:nn" text in seconds; "24:00" ends the day.
long long templateSeconds(const std::string& text)
{
    // Checked before parsing, so a template day ending at midnight gives 86400, the same
    // end-of-day value that spans carry.
    if (trim(text) == "24:00")
        return kDay;
    return secondsOf(parseHhmm(text));
}

/// The first characters of text, never cutting a character in two.
std::string_view cutText(std::string_view text, std::size_t characters)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Counts UTF-8 lead bytes (any byte not of the form 10xxxxxx) and cuts before the lead
        // byte of character number characters + 1. Cutting "éa" to 1 keeps both bytes of "é" and
        // stops at "a".
        if ((byte & 0xC0) != 0x80 && count++ == characters)
            return text.substr(0, i);
    }
    return text;
}

WorkTimeException breakException(const Date& date, std::string_view message, long long end, long long start)
{
    // The stretch start becomes the exception's start and the point reached becomes its end; event
    // and both should-times stay empty.
    return AddWorkTimeException(kBreakRulesType, "", date, message, " ", TimeOfDay(), TimeOfDay(), timeOfSeconds(end),
                                timeOfSeconds(start));
}

/// The break rules' walk over a day's spans (see CheckBreakRules).
class BreakWalk {
public:
    BreakWalk(const Date& date, long long stretchStart) : date_(date), stretch_(stretchStart) {}

    void step(const Span& e)
    {
        // lastEnd_ starts at 00:00, so the time before the first span is a gap too. Every gap
        // counts as break time, but unlike a break span it never reports the running totals first.
        if (e.start != lastEnd_)
            addBreak(e.start - lastEnd_, e.start, e.start - lastEnd_);
        // Holiday spans rest like breaks. Totals are reported before the break is added. Example:
        // after the 8-hour gap from 00:00 resets the stretch to 08:00, work from 08:00 to 12:40
        // (16800 s > 16200 s) followed by a break reports the 4.5-hour rule with start 08:00 and
        // end 12:40.
        if (e.isBreak || e.holiday) {
            reportRunning(e.start);
            addBreak(e.end - e.start, e.end, e.end - e.start);
        } else {
            since15_ += e.end - e.start;
            since30_ += e.end - e.start;
        }
        lastEnd_ = e.end;
    }

    void reportRunning(long long at)
    {
        if (since15_ > kWorked15)
            found.push_back(breakException(date_, k15Message, at, stretch_));
        if (since30_ > kWorked30)
            found.push_back(breakException(date_, k30Message, at, stretch_));
    }

    bool restMet = false;
    std::vector<WorkTimeException> found;

private:
    /// Adds a gap or a break ending at end.
    void addBreak(long long length, long long end, long long restLength)
    {
        breakSoFar_ += length;
        // breakSoFar_ keeps growing past 15 minutes, so two 10-minute breaks reset the 4.5-hour
        // count at the second one. Only reaching 30 minutes clears the total and starts a new
        // stretch at this break's end.
        if (breakSoFar_ >= kBreak15)
            since15_ = 0;
        if (breakSoFar_ >= kBreak30) {
            since30_ = 0;
            breakSoFar_ = 0;
            stretch_ = end;
        }
        // The rest test looks at this single gap or break, not at the running total.
        if (restLength > kLongRest)
            restMet = true;
    }

    Date date_;
    // The start of the current stretch of work, reported as an exception's start.
    long long stretch_;
    // Break seconds since the last 30-minute reset; since15_ and since30_ are worked seconds since
    // their own resets.
    long long breakSoFar_ = 0;
    long long since15_ = 0;
    long long since30_ = 0;
    long long lastEnd_ = 0;
};

/// The first start and last end of the events a rule counts as work.
struct CountedSpan {
    // These are the values left when no event counts: firstStart at 24:00 and lastEnd at 00:00.
    long long firstStart = kDay;
    long long lastEnd = 0;
    bool any = false;
};

// Paid events count; holiday events count only when the rule counts holidays.
bool counts(const Span& e, const CompanyRule& rule) { return e.paid && (!e.holiday || rule.holiday); }

CountedSpan countedSpan(const std::vector<WorkingEvent>& events, const CompanyRule& rule)
{
    CountedSpan c;
    for (const WorkingEvent& w : events) {
        if (!counts(w.span, rule))
            continue;
        c.any = true;
        c.firstStart = std::min(c.firstStart, w.span.start);
        c.lastEnd = std::max(c.lastEnd, w.span.end);
    }
    return c;
}

/// Rule 4: the seconds of counted work inside [q, r].
long long workedInWindow(const std::vector<WorkingEvent>& events, const CompanyRule& rule, long long q, long long r)
{
    long long sum = 0;
    for (const WorkingEvent& w : events) {
        const Span& e = w.span;
        // Unlike counts, a rule that counts holidays also takes an unpaid holiday event here.
        const bool counted = rule.holiday ? (e.paid || e.holiday) : (e.paid && !e.holiday);
        if (!counted)
            continue;
        // An event running into q adds from q, and one starting inside the window adds from its
        // start; both are clipped at r. With a 12:00–14:00 window, events 11:00–12:30 and
        // 13:30–15:00 give 30 + 30 minutes.
        if (e.start < q && q <= e.end)
            sum += std::min(e.end, r) - q;
        else if (q <= e.start && e.start <= r)
            sum += std::min(e.end, r) - e.start;
    }
    return sum;
}

/// Rule 5: the seconds not worked inside [q, r]; gaps between events count
/// whole. events are in start order and not empty.
long long notWorkedInWindow(const std::vector<WorkingEvent>& events, const CompanyRule& rule, long long q, long long r)
{
    long long sum = 0;
    // Time from q to the first event is free, and so is time after the last end up to r.
    if (events.front().span.start > q)
        sum += events.front().span.start - q;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Span& e = events[i].span;
        // A holiday break counts as work when the rule does not count holidays, so it adds nothing
        // here.
        const bool breakAsWork = e.isBreak && e.holiday && !rule.holiday;
        if (e.isBreak && !breakAsWork) {
            if (e.start < q && q < e.end)
                sum += std::min(e.end, r) - q;
            else if (q <= e.start && e.start < r)
                sum += std::min(e.end, r) - e.start;
        }
        // Example: a 12:00–13:00 window with events 08:00–12:10 and 12:40–17:00 gives the
        // 30-minute gap. With length 30, rule 5 then reports, since 30 ≤ 30.
        if (i + 1 < events.size())
            sum += events[i + 1].span.start - e.end;
    }
    if (events.back().span.end < r)
        sum += r - events.back().span.end;
    return sum;
}

WorkTimeException companyException(const DayRow& row, const CompanyRule& rule, long long start, long long end,
                                   TimeOfDay shouldStart = TimeOfDay())
{
    // The description views rule.description. shouldStart carries the time measured by rules 4 and
    // 5, and shouldEnd stays empty.
    return AddWorkTimeException(kCompanyRulesType, kCompanyRulesEvent, row.date, rule.description, "", TimeOfDay(),
                                shouldStart, timeOfSeconds(end), timeOfSeconds(start));
}

/// The template day the rules of a day compare with, in seconds.
struct TemplateFrame {
    long long start = 0;
    long long end = 0;
    bool workingDay = false;
};

TemplateFrame frameOf(const TemplateWeek& t, std::string_view dayName)
{
    const TemplateDay* day = t.day(dayName);
    // With no template day the frame is 00:00–00:00 and not a working day, so WORK DAYS rules skip
    // it.
    if (!day)
        return {0, 0, false};
    return {templateSeconds(day->start), templateSeconds(day->end), day->minutes > Minutes()};
}

/// Rules 0, 1, 7 and 8: the first start or last end against the template day.
std::optional<WorkTimeException> templateRule(const DayRow& row, const TemplateFrame& t, const CompanyRule& rule,
                                              const std::vector<WorkingEvent>& events)
{
    const CountedSpan c = countedSpan(events, rule);
    const long long tStart = t.start;
    const long long tEnd = t.end;
    const bool hasEvents = !events.empty();
    // Rules 0 and 7 measure the first counted start, and rules 1 and 8 the last counted end.
    // Example: template start 09:00, first counted start 09:20, length 15; since 20 > 15, rule 0
    // reports 09:00 as start and 09:20 as end.
    if (rule.rule == 0 && c.any && minutesOf(c.firstStart - tStart) > rule.length)
        return companyException(row, rule, tStart, c.firstStart);
    // Rules 1 and 8 only need some event. If none counts, lastEnd stays at 00:00, so rule 1
    // measures from midnight: a 17:00 template end gives 1020 minutes.
    if (rule.rule == 1 && hasEvents && minutesOf(tEnd - c.lastEnd) > rule.length)
        return companyException(row, rule, tEnd, c.lastEnd);
    if (rule.rule == 7 && c.any && minutesOf(tStart - c.firstStart) > rule.length)
        return companyException(row, rule, tStart, c.firstStart);
    if (rule.rule == 8 && hasEvents && minutesOf(c.lastEnd - tEnd) > rule.length)
        return companyException(row, rule, tEnd, c.lastEnd);
    return std::nullopt;
}

/// Rules 2 to 5: the day against the rule's times. Only for a day with events.
std::optional<WorkTimeException> windowRule(const DayRow& row, const CompanyRule& rule,
                                            const std::vector<WorkingEvent>& events)
{
    const CountedSpan c = countedSpan(events, rule);
    // The rule's times are cut to the whole minute.
    const long long q = toMinute(secondsOf(rule.time1));
    const long long r = toMinute(secondsOf(rule.time2));
    // Turns seconds into hours and stores that number as the day fraction: 5400 s gives
    // fromDayFraction(1.5).
    const auto hours = [](long long seconds) {
        return TimeOfDay::fromDayFraction(static_cast<double>(seconds) / kHour);
    };
    // Rule 2 reports a first counted start after q, and rule 3 a last counted end before q. With
    // no counted event, firstStart is 24:00 and lastEnd is 00:00, so both rules report.
    if (rule.rule == 2 && c.firstStart > q)
        return companyException(row, rule, c.firstStart, q);
    if (rule.rule == 3 && c.lastEnd < q)
        return companyException(row, rule, q, c.lastEnd);
    if (rule.rule == 4) {
        const long long worked = workedInWindow(events, rule, q, r);
        // Rule 4 reports when work in the window is strictly less than length; rule 5 reports when
        // time off is length or less.
        if (minutesOf(worked) < rule.length)
            return companyException(row, rule, q, r, hours(worked));
    }
    if (rule.rule == 5) {
        const long long gap = notWorkedInWindow(events, rule, q, r);
        if (minutesOf(gap) <= rule.length)
            return companyException(row, rule, q, r, hours(gap));
    }
    return std::nullopt;
}

/// The exception of one rule row (not rule 6), if the day violates it.
std::optional<WorkTimeException> testRule(const DayRow& row, const TemplateFrame& t, const CompanyRule& rule,
                                          const std::vector<WorkingEvent>& events)
{
    // A day without events passes rules 2 to 5. Other numbers go to templateRule, where only 0, 1,
    // 7 and 8 can report.
    if (rule.rule >= 2 && rule.rule <= 5)
        return events.empty() ? std::nullopt : windowRule(row, rule, events);
    return templateRule(row, t, rule, events);
}

bool ruleApplies(const CompanyRule& rule, std::string_view dayName, bool workingDay)
{
    // ALL and WORK DAYS must match exactly, while the weekday matches in any case; WORK DAYS also
    // needs a template day with minutes.
    return rule.day == kAllDays || iequals(rule.day, dayName) || (workingDay && rule.day == kWorkDays);
}

/// The events of the day row, in start order, as working events.
std::vector<WorkingEvent> workingEventsOf(const WeekRows& week, const DayRow& row)
{
    std::vector<WorkingEvent> out;
    for (std::size_t i : week.dayEvents(row.dayName)) {
        const Event& e = week.events[i];
        // source keeps the index into week.events so that changes and pieces can be written back;
        // both flags start false.
        out.push_back({i, false, false, spanOf(e), e.payCode});
    }
    return out;
}

/// The spans of the week's events dated date.
std::vector<Span> datedEventSpans(const RuleDay& day)
{
    std::vector<Span> spans;
    if (day.week) {
        for (const Event& e : day.week->events) {
            // Events are chosen by their own date, not by week date or weekday name; deleted
            // events are left out.
            if (!e.deleted && e.date == day.date)
                spans.push_back(spanOf(e));
        }
    }
    return spans;
}

/// The break rules' spans of a day: its events and arrears in start order,
/// identical rows once.
std::vector<Span> breakRuleSpans(const RuleDay& day, std::vector<Span> spans)
{
    for (const Event* e : day.arrears)
        spans.push_back(spanOf(*e));
    // paid is not in the key, so spans that differ only in paid count once. Sorting on the whole
    // key puts identical rows side by side for unique.
    const auto key = [](const Span& s) { return std::make_tuple(s.start, s.end, s.isBreak, s.holiday); };
    std::sort(spans.begin(), spans.end(), [&](const Span& a, const Span& b) { return key(a) < key(b); });
    spans.erase(std::unique(spans.begin(), spans.end(), [&](const Span& a, const Span& b) { return key(a) == key(b); }),
                spans.end());
    return spans;
}

/// Company rules of one day, with their event changes recorded for dayIndex.
void companyRulesOf(const DayInputs& in, const RuleDay& day, int dayIndex, DayResult& result)
{
    // If any input is missing, the date's company-rule results stay empty and companyRulesRan
    // stays false.
    if (!day.row || !day.week || !day.dayTemplate || !in.companyRules)
        return;
    std::vector<WorkingEvent> events = workingEventsOf(*day.week, *day.row);
    DateExceptions& out = result.dates[static_cast<std::size_t>(dayIndex)];
    // Set even when no rule fires, so an empty list still stands for the date's company-rule rows.
    out.companyRulesRan = true;
    std::vector<WorkTimeException> found =
        CheckCompanyWorkTimeRules(*day.row, *day.dayTemplate, *in.companyRules, events);
    std::move(found.begin(), found.end(), std::back_inserter(out.exceptions));
    for (const WorkingEvent& w : events) {
        // Spans are within the day: the event's whole days in front come back.
        const Event& source = day.week->events[w.source];
        // Example: a source starting at day fraction 1.25 has offset 1, so a span start of 21600 s
        // comes back as 1.25.
        const double offset = std::floor(source.start.dayFraction());
        const TimeOfDay start = TimeOfDay::fromDayFraction(offset + static_cast<double>(w.span.start) / kDay);
        const TimeOfDay end = TimeOfDay::fromDayFraction(offset + static_cast<double>(w.span.end) / kDay);
        // Minutes are rounded from the span length. Stored events that rule 6 left unchanged
        // produce no entry.
        const Minutes minutes(std::round(minutesOf(w.span.end - w.span.start)));
        if (w.piece)
            result.pieces.push_back({dayIndex, w.source, start, end, minutes, w.payCode});
        else if (w.changed)
            result.changes.push_back({dayIndex, w.source, start, end, minutes, w.payCode});
    }
}

} // namespace

bool sameException(const WorkTimeException& a, const WorkTimeException& b)
{
    return iequals(a.type, b.type) && trimView(a.description) == trimView(b.description) && a.date == b.date &&
           sameSecond(a.start, b.start) && sameSecond(a.end, b.end) && sameSecond(a.shouldStart, b.shouldStart) &&
           sameSecond(a.shouldEnd, b.shouldEnd);
}

WorkTimeException AddWorkTimeException(std::string_view type, std::string_view event, const Date& date,
                                       std::string_view description, std::string_view eventClass, TimeOfDay shouldEnd,
                                       TimeOfDay shouldStart, TimeOfDay end, TimeOfDay start)
{
    // The parameters come in reverse order (shouldEnd, shouldStart, end, start) and are placed in
    // the struct's start, end, shouldStart, shouldEnd order.
    return {type,        event,     eventClass, cutText(description, kDescriptionLength), start, end,
            shouldStart, shouldEnd, date};
}

void sortRules(std::vector<CompanyRule>& rules)
{
    // The sort is stable, so rows with the same number and description keep their input order.
    // Descriptions compare byte by byte, case included.
    std::stable_sort(rules.begin(), rules.end(), [](const CompanyRule& a, const CompanyRule& b) {
        return a.rule != b.rule ? a.rule < b.rule : a.description < b.description;
    });
}

Span spanOf(const Event& e)
{
    // Both times drop the start's whole days, which keeps the distance between them: a start at
    // 1.25 gives 21600 s.
    const double day = std::floor(e.start.dayFraction());
    const TimeOfDay start = TimeOfDay::fromDayFraction(e.start.dayFraction() - day);
    const TimeOfDay end = effectiveEnd(start, TimeOfDay::fromDayFraction(e.end.dayFraction() - day));
    return {secondsOf(start), secondsOf(end), e.paid(), isTrueText(e.breakText), e.holiday()};
}

TimeOfDay PreviousDayLastEnd(const std::vector<Span>& previousDay)
{
    if (previousDay.empty())
        return {};
    // Takes the span with the latest start, a later tie winning, and returns its end, which need
    // not be the latest end. Of 08:00–17:00 and 12:00–13:00 it returns 13:00. The spans need not
    // be sorted.
    const Span* last = &previousDay.front();
    for (const Span& s : previousDay) {
        if (s.start >= last->start)
            last = &s;
    }
    return timeOfSeconds(last->end);
}

std::vector<WorkTimeException> CheckBreakRules(const Date& date, const std::vector<Span>& spans,
                                               TimeOfDay previousDayLastEnd)
{
    // With no spans, the stretch starts at 24:00.
    const long long stretchStart = spans.empty() ? kDay : spans.front().start;
    BreakWalk walk(date, stretchStart);
    // The rest across midnight runs from the previous day's last end to today's first start. A
    // previous end of 18:00 (64800 s) and a start of 08:00 (28800 s) give 50400 s; times 10 that
    // is 504000 > 395712, so the rest is met. A previous end of 22:00 and a start of 07:00 give
    // 32400 s, so it is not met unless a single gap or break today exceeds 11 hours.
    walk.restMet = (kDay + stretchStart - secondsOf(previousDayLastEnd)) * 10 > kRestTenths;
    for (const Span& s : spans)
        walk.step(s);
    // Work after the last break is reported at the day's last end.
    if (!spans.empty())
        walk.reportRunning(spans.back().end);
    // The rest exception carries 00:00 for both times.
    if (!walk.restMet)
        walk.found.push_back(breakException(date, kRestMessage, 0, 0));
    return std::move(walk.found);
}

std::vector<WorkTimeException> CheckCompanyWorkTimeRules(const DayRow& row, const TemplateWeek& dayTemplate,
                                                         const std::vector<CompanyRule>& rules,
                                                         std::vector<WorkingEvent>& events)
{
    std::vector<WorkTimeException> found;
    const TemplateFrame frame = frameOf(dayTemplate, row.dayName);
    for (const CompanyRule& rule : rules) {
        if (!ruleApplies(rule, row.dayName, frame.workingDay))
            continue;
        // Rule 6 reports nothing. It rewrites events in place, and rules after it see the pieces
        // it adds. time2 is passed as r and time1 as q.
        if (rule.rule == 6) {
            SetPayCodeInWindow(events, rule.payCode, toMinute(secondsOf(rule.time2)), toMinute(secondsOf(rule.time1)));
        } else if (auto e = testRule(row, frame, rule, events)) {
            found.push_back(std::move(*e));
        }
    }
    return found;
}

void SetPayCodeInWindow(std::vector<WorkingEvent>& events, const std::string& code, long long r, long long q)
{
    const std::size_t count = events.size(); // the pieces added here are not looked at again
    for (std::size_t i = 0; i < count; ++i) {
        WorkingEvent& w = events[i];
        // Holiday events and events that already carry code are left alone.
        if (w.span.holiday || w.payCode == code)
            continue;
        const long long s = toMinute(w.span.start);
        const long long e = toMinute(w.span.end);
        // s and e are cut to the minute. Example: window 18:00–22:00 and event 16:00–20:00; the
        // event keeps 16:00–18:00 and a piece 18:00–20:00 takes code.
        if (s < q && e > q) {
            // Copied before w changes, so the piece gets the event's original flags and source. w
            // is not used after the insert, because push_back may move the elements.
            const WorkingEvent source = w;
            w.span.end = q;
            w.changed = true;
            InsertEventPiece(events, source, code, e, q);
        } else if (s < r && e > r) {
            const WorkingEvent source = w;
            w.span.start = r;
            w.changed = true;
            InsertEventPiece(events, source, code, r, s);
        } else if (q <= s && e <= r) {
            w.payCode = std::string(cutText(code, kPayCodeLength));
            w.changed = true;
        }
    }
}

void InsertEventPiece(std::vector<WorkingEvent>& events, const WorkingEvent& source, const std::string& code,
                      long long end, long long start)
{
    if (start == end)
        return;
    // The copy keeps the source index and flags. companyRulesOf later adds back its source's whole
    // days.
    WorkingEvent piece = source;
    piece.piece = true;
    piece.changed = true;
    piece.span.start = start;
    piece.span.end = end;
    piece.payCode = code;
    events.push_back(std::move(piece));
}

DayResult RunWorkTimeRules(const DayInputs& in)
{
    DayResult result;
    result.dates[0].date = in.day.date;
    result.dates[1].date = in.next.date;
    if (in.checkBreakRules) {
        // today is kept as built, because breakRuleSpans takes its vector by value. d's arrears
        // therefore stay out of it, and d + 1 measures its rest from d's last dated event.
        const std::vector<Span> today = datedEventSpans(in.day);
        result.dates[0].exceptions = CheckBreakRules(in.day.date, breakRuleSpans(in.day, today), in.previousDayLastEnd);
        result.dates[0].breakRulesRan = true;
        result.dates[1].exceptions =
            CheckBreakRules(in.next.date, breakRuleSpans(in.next, datedEventSpans(in.next)), PreviousDayLastEnd(today));
        result.dates[1].breakRulesRan = true;
    }
    // Company rules run after the break rules because the break results are assigned to exceptions
    // and the company results are appended to them.
    companyRulesOf(in, in.day, 0, result);
    companyRulesOf(in, in.next, 1, result);
    return result;
}

} // namespace zorv::engine::rules
