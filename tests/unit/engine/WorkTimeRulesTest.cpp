// The working-time rules core: break rules, company rules and the rule-6
// pay-code window, on small hand-made days.

#include "WeekFixture.h"

#include "engine/WorkTimeRules.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

namespace zorv::engine {
namespace {

using namespace test;
using namespace rules; // the steps

// Kind sets the paid, break and holiday flags of a test event in spanFor; Unpaid sets none of
// them.
enum Kind { Work, Break, Holiday, Unpaid, PaidHoliday, HolidayBreak };

struct E {
    TimeOfDay start;
    TimeOfDay end;
    Kind kind = Work;
};

// Builds a bare Event from the kind and lets spanOf turn it into the Span the rule checks read, so
// each case needs only a start, an end and a kind.
Span spanFor(const E& e)
{
    Event ev;
    ev.start = e.start;
    ev.end = e.end;
    ev.paidText = e.kind == Work || e.kind == PaidHoliday ? "TRUE" : "FALSE";
    ev.breakText = e.kind == Break || e.kind == HolidayBreak ? "TRUE" : "FALSE";
    ev.holidayText = e.kind == Holiday || e.kind == PaidHoliday || e.kind == HolidayBreak ? "TRUE" : "FALSE";
    return spanOf(ev);
}

// Times at or past the end of the day print as 24:00, because formatHhmm would show 00:00 and hide
// an end at midnight.
std::string endText(TimeOfDay t) { return t >= TimeOfDay::endOfDay() ? "24:00" : formatHhmm(t); }

/// "description hh:nn-hh:nn" of each exception.
std::vector<std::string> lines(const std::vector<WorkTimeException>& found)
{
    std::vector<std::string> out;
    for (const WorkTimeException& e : found)
        out.push_back(std::string(e.description) + " " + formatHhmm(e.start) + "-" + endText(e.end));
    return out;
}

const std::string k15 = "4.5 hours without 15 min break";
const std::string k30 = "6 hours without 30 min break";
// The expected rest line ends in 00:00-00:00 because lines appends the exception's times, which
// the cases expect to be 00:00 at both ends.
const std::string kRest = "24 hours without 11 hour concurrent break 00:00-00:00";

struct BreakCase {
    const char* name;
    std::vector<E> events;
    TimeOfDay previousEnd;
    std::vector<std::string> expected;
};

TEST(CheckBreakRules, BreaksAndTheDailyRest)
{
    // 15 minutes of break are needed after 4.5 hours and 30 after 6, and two 10-minute breaks add
    // up for the first. A 30-minute gap starts a new stretch. The rest needs 11 hours from the
    // previous day's last end: 22:00 to 07:00 is only 9.
    const BreakCase cases[] = {
        {"five hours without a break", {{at(8), at(13)}}, at(0), {k15 + " 08:00-13:00"}},
        {"seven hours: both", {{at(8), at(15)}}, at(0), {k15 + " 08:00-15:00", k30 + " 08:00-15:00"}},
        {"a ten-minute break does not reach 15 minutes",
         {{at(8), at(12)}, {at(12), at(12, 10), Break}, {at(12, 10), at(17)}},
         at(0),
         {k15 + " 08:00-17:00", k30 + " 08:00-17:00"}},
        {"two ten-minute breaks add up to clear the 4.5-hour counter",
         {{at(8), at(11)},
          {at(11), at(11, 10), Break},
          {at(11, 10), at(12)},
          {at(12), at(12, 10), Break},
          {at(12, 10), at(16)}},
         at(0),
         {k30 + " 08:00-16:00"}},
        {"a 30-minute gap starts a new stretch",
         {{at(8), at(12)}, {at(12, 30), at(17, 30)}},
         at(0),
         {k15 + " 12:30-17:30"}},
        {"worked past 4.5 hours before the break: reported at the break",
         {{at(8), at(13)}, {at(13), at(13, 30), Break}, {at(13, 30), at(16)}},
         at(0),
         {k15 + " 08:00-13:00"}},
        {"rest of 9 hours after a day ending 22:00", {{at(7), at(11)}}, at(22), {kRest}},
        {"a day ending at 24:00 counts the rest from midnight", {{at(9), at(13)}}, at(24), {kRest}},
        {"a first start after 11:00 meets the rest", {{at(11, 30), at(15)}}, at(22), {}},
        {"a long gap within the day meets the rest", {{at(0), at(1)}, {at(12, 30), at(16)}}, at(23), {}},
        {"a day without events never breaks the rest", {}, at(23, 59), {}},
        {"a holiday counts as a break", {{at(8), at(12)}, {at(12), at(13), Holiday}, {at(13), at(17)}}, at(0), {}},
    };
    for (const BreakCase& c : cases) {
        std::vector<Span> spans;
        for (const E& e : c.events)
            spans.push_back(spanFor(e));
        // previousEnd is the last end of the day before; at(24) means that day ran to midnight, so
        // a 09:00 start leaves only 9 hours of rest.
        EXPECT_EQ(lines(CheckBreakRules(kMonday, spans, c.previousEnd)), c.expected) << c.name;
    }
}

TEST(PreviousDayLastEnd, TheEndOfTheLastEventByStart)
{
    // With no spans the result is midnight, TimeOfDay().
    EXPECT_EQ(PreviousDayLastEnd({}), TimeOfDay());
    // The 14:00 event is last by start even though it is listed first, so its 24:00 end is
    // returned rather than 23:00.
    const std::vector<Span> day = {spanFor({at(14), at(24)}), spanFor({at(8), at(23)})};
    EXPECT_EQ(endText(PreviousDayLastEnd(day)), "24:00") << "an end at 24:00 stays 24:00";
}

// Builds a rule for the given day name, ALL by default, with the description "rule N" that the
// expected lines begin with and the pay code OT20. time1 and time2 give a time or a window.
CompanyRule rule(int number, double length, TimeOfDay time1 = {}, TimeOfDay time2 = {}, bool holiday = false,
                 const char* day = "ALL")
{
    return {day, number, length, holiday, time1, time2, "rule " + std::to_string(number), "OT20"};
}

struct CompanyCase {
    const char* name;
    CompanyRule rule;
    std::vector<E> events;
    std::vector<std::string> expected; ///< with the should-start hours for rules 4 and 5
    int day = 0;                       ///< offset from Monday
};

// Each event's input index becomes its source, so results can be traced back to the row. Both
// flags are false and the pay code is BASIC.
std::vector<WorkingEvent> working(const std::vector<E>& events)
{
    std::vector<WorkingEvent> out;
    for (std::size_t i = 0; i < events.size(); ++i)
        out.push_back({i, false, false, spanFor(events[i]), "BASIC"});
    return out;
}

// Rules 0 and 7 compare the first start with the template's 09:00, rules 1 and 8 compare the last
// end with 17:00, and rule 2 compares the first start with time1. Each uses the rule length as the
// tolerance in minutes, so a start 4 minutes late passes rule 0 with length 5.
TEST(CheckCompanyWorkTimeRules, EachRuleAgainstTheOfficeDay)
{
    // The office template: 09:00-17:00 Monday to Friday.
    const CompanyCase cases[] = {
        {"0 late start by 10 minutes", rule(0, 5), {{at(9, 10), at(17)}}, {"rule 0 09:00-09:10"}},
        {"0 four minutes late is in time", rule(0, 5), {{at(9, 4), at(17)}}, {}},
        {"0 needs a counted event", rule(0, 5), {{at(10), at(17), Unpaid}}, {}},
        {"0 a holiday counts only when the rule says so",
         rule(0, 5, {}, {}, true),
         {{at(9), at(10), PaidHoliday}, {at(10), at(17)}},
         {}},
        {"1 early finish", rule(1, 15), {{at(9), at(16, 30)}}, {"rule 1 17:00-16:30"}},
        {"1 an end at 24:00 is no early finish", rule(1, 15), {{at(14), at(24)}}, {}},
        {"2 first start after the time", rule(2, 0, at(10)), {{at(10, 30), at(17)}}, {"rule 2 10:30-10:00"}},
        {"3 only unpaid events: last end 00:00", rule(3, 0, at(16)), {{at(9), at(17), Unpaid}}, {"rule 3 16:00-00:00"}},
        {"4 too few hours in the window",
         rule(4, 120, at(12), at(14)),
         {{at(9), at(12, 30)}, {at(12, 30), at(13), PaidHoliday}, {at(13), at(17)}},
         {"rule 4 12:00-14:00 1.5"}},
        {"4 holiday counted with LHoliday",
         rule(4, 120, at(12), at(14), true),
         {{at(9), at(12, 30)}, {at(12, 30), at(13), Holiday}, {at(13), at(17)}},
         {}},
        {"5 lunch under 30 minutes",
         rule(5, 29, at(12), at(14)),
         {{at(8), at(12)}, {at(12, 20), at(17)}},
         {"rule 5 12:00-14:00 0.333333"}},
        {"5 a 30-minute lunch", rule(5, 29, at(12), at(14)), {{at(8), at(12)}, {at(12, 30), at(17)}}, {}},
        {"5 a break event inside the window counts",
         rule(5, 29, at(12), at(14)),
         {{at(8), at(12)}, {at(12), at(12, 30), Break}, {at(12, 30), at(17)}},
         {}},
        {"5 a holiday break is work without LHoliday",
         rule(5, 29, at(12), at(14)),
         {{at(8), at(12)}, {at(12), at(12, 30), HolidayBreak}, {at(12, 30), at(17)}},
         {"rule 5 12:00-14:00 0"}},
        {"5 a holiday break is a break with LHoliday",
         rule(5, 29, at(12), at(14), true),
         {{at(8), at(12)}, {at(12), at(12, 30), HolidayBreak}, {at(12, 30), at(17)}},
         {}},
        {"5 no events: nothing", rule(5, 29, at(12), at(14)), {}, {}},
        {"7 early start", rule(7, 10), {{at(8, 30), at(17)}}, {"rule 7 09:00-08:30"}},
        {"8 late finish", rule(8, 10), {{at(9), at(18)}}, {"rule 8 17:00-18:00"}},
        {"WORK DAYS applies on a working day",
         rule(8, 10, {}, {}, false, "WORK DAYS"),
         {{at(9), at(18)}},
         {"rule 8 17:00-18:00"}},
        {"WORK DAYS is ignored on a day off", rule(1, 10, {}, {}, false, "WORK DAYS"), {{at(9), at(10)}}, {}, 5},
        {"another weekday's rule is ignored", rule(8, 10, {}, {}, false, "TUESDAY"), {{at(9), at(18)}}, {}},
    };
    // Saturday, day 5, has no template row, which is why the WORK DAYS rule is skipped there.
    const TemplateWeek office = officeTemplate();
    for (const CompanyCase& c : cases) {
        WeekRows w = emptyWeek();
        std::vector<WorkingEvent> events = working(c.events);
        const std::vector<CompanyRule> rules{c.rule}; // the exceptions view its description
        const auto found = CheckCompanyWorkTimeRules(w.days[static_cast<std::size_t>(c.day)], office, rules, events);
        std::vector<std::string> got;
        for (const WorkTimeException& e : found) {
            std::string line = std::string(e.description) + " " + formatHhmm(e.start) + "-" + endText(e.end);
            // For rules 4 and 5, shouldStart's day fraction is printed as a plain number rounded
            // to six places. The cases show it carries hours: 1.5 worked in the 12:00-14:00
            // window, or a 20-minute lunch as 0.333333.
            if (c.rule.rule == 4 || c.rule.rule == 5)
                line += " " + fmt::format("{:g}", std::round(e.shouldStart.dayFraction() * 1e6) / 1e6);
            got.push_back(line);
            // Every company exception carries this type and event, whatever the rule number.
            EXPECT_EQ(e.type, "Company Work Time");
            EXPECT_EQ(e.event, "Working Hours");
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(SetPayCodeInWindow, SplitsAtTheWindowStartOnly)
{
    // Window 12:00-14:00: spanning, inside, crossing its end, outside, holiday.
    std::vector<WorkingEvent> events = working({{at(9), at(17)},
                                                {at(12, 30), at(13, 30)},
                                                {at(11), at(12)},
                                                {at(13), at(15)},
                                                {at(7), at(8)},
                                                {at(12), at(14), Holiday}});
    // Both window bounds go through spanFor so they are in span units; 14:00 is passed before
    // 12:00.
    SetPayCodeInWindow(events, "OT20", spanFor({at(14), at(14)}).start, spanFor({at(12), at(12)}).start);
    std::vector<std::string> got;
    for (const WorkingEvent& w : events)
        got.push_back(std::to_string(w.source) + (w.piece ? " piece " : " ") + std::to_string(w.span.start / 60) + "-" +
                      std::to_string(w.span.end / 60) + " " + w.payCode);
    // The 09:00-17:00 event is cut at 12:00, and its piece to 17:00 gets OT20. 12:30-13:30 changes
    // code whole. 13:00-15:00 keeps 14:00-15:00 as BASIC with a 13:00-14:00 OT20 piece. Events
    // ending by 12:00 and the holiday stay BASIC, and the pieces are appended after the originals.
    const std::vector<std::string> expected = {
        "0 540-720 BASIC", "1 750-810 OT20",  "2 660-720 BASIC",       "3 840-900 BASIC",
        "4 420-480 BASIC", "5 720-840 BASIC", "0 piece 720-1020 OT20", "3 piece 780-840 OT20",
    };
    EXPECT_EQ(got, expected);
}

TEST(RunWorkTimeRules, GivesBothDaysAndTheEventChanges)
{
    WeekRows w = emptyWeek();
    addEvent(w, 0, at(8), at(12));
    addEvent(w, 0, at(12, 15), at(22));
    // This 06:00 start is only 8 hours after Monday's 22:00 end, so the rest rule must report.
    addEvent(w, 1, at(6), at(10)); // 8 hours after Monday's end
    // A paid hour supplied only through the next day's extra event list, never added to the week
    // rows.
    Event arrears;
    arrears.date = kMonday.addDays(1);
    arrears.start = at(10);
    arrears.end = at(11);
    arrears.paidText = "TRUE";
    const std::vector<CompanyRule> rules = {rule(6, 0, at(18), at(20)), rule(1, 15)};
    const TemplateWeek office = officeTemplate();
    rules::DayInputs in;
    // Monday is the day checked and Tuesday the next day; both point into the same week rows and
    // the same template.
    in.day = {kMonday, &w, &w.days[0], &office, {}};
    in.next = {kMonday.addDays(1), &w, &w.days[1], &office, {&arrears}};
    in.companyRules = &rules;
    in.checkBreakRules = true;
    const rules::DayResult r = RunWorkTimeRules(in);
    EXPECT_EQ(lines(r.dates[0].exceptions), (std::vector<std::string>{k15 + " 08:00-22:00", k30 + " 08:00-22:00"}))
        << "a 15-minute break clears the 4.5-hour counter but starts no new stretch";
    EXPECT_EQ(lines(r.dates[1].exceptions),
              (std::vector<std::string>{k15 + " 06:00-11:00", kRest, "rule 1 17:00-10:00"}))
        << "the rest counts from Monday's 22:00; the arrears hour is worked time for the break rules only";
    // Rule 6 recodes from 18:00, so Monday's 12:15-22:00 event is shortened to end at 18:00, which
    // is 345 minutes. The cut 18:00-22:00 becomes one OT20 piece that runs to the event end, not
    // to the 20:00 window end.
    ASSERT_EQ(r.changes.size(), 1U);
    EXPECT_EQ(formatHhmm(r.changes[0].end), "18:00");
    EXPECT_DOUBLE_EQ(r.changes[0].minutes.count(), 345);
    ASSERT_EQ(r.pieces.size(), 1U);
    EXPECT_EQ(r.pieces[0].payCode, "OT20");
    EXPECT_EQ(formatHhmm(r.pieces[0].start) + "-" + formatHhmm(r.pieces[0].end), "18:00-22:00");
    EXPECT_TRUE(r.dates[0].breakRulesRan && r.dates[0].companyRulesRan && r.dates[1].companyRulesRan);
}

TEST(AddWorkTimeException, CutsTheDescriptionToFiftyCharacters)
{
    // Ä takes two bytes in UTF-8, so the expected result, Ä plus 49 x, shows that the cut counts
    // 50 characters, not bytes.
    const std::string longText = "Ä" + std::string(60, 'x');
    const WorkTimeException e =
        AddWorkTimeException("Company Work Time", "Working Hours", kMonday, longText, "", {}, {}, at(10), at(9));
    EXPECT_EQ(e.description, "Ä" + std::string(49, 'x'));
    EXPECT_EQ(e.date, kMonday);
}

} // namespace
} // namespace zorv::engine
