/*
 * Tables of typed timesheet rows are checked against planTwoBreakRow and planOneBreakRow. Each
 * case holds the row's cell texts, the refusal expected (empty when the row is accepted) and the
 * events expected. The events are turned into short lines by described, so a whole day compares as
 * one vector. Every refused case expects no events. One-break cases also check stopAll, which is
 * set in the cases refused over In or Out and clear for lunch refusals and accepted rows.
 */
#include "timepages/EnteredEvents.h"
#include "timepages/DayView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv::timepages {
namespace {

/// "W 08:00-12:30", "B …", "A 09:00-16:30 Annual Leave": the events in order.
std::vector<std::string> described(const std::vector<EnteredEvent>& events)
{
    std::vector<std::string> lines;
    for (const EnteredEvent& e : events) {
        // Any kind other than Worked or Break prints as A, so an absence line reads A, its times,
        // then its name.
        const char kind = e.kind == EnteredKind::Worked ? 'W' : e.kind == EnteredKind::Break ? 'B' : 'A';
        std::string line = std::string(1, kind) + " " + clockText(e.startMinutes) + "-" + clockText(e.endMinutes);
        if (!e.name.empty())
            line += " " + e.name;
        lines.push_back(line);
    }
    return lines;
}

// The row cells, in order: In, first break start and end, second break start and end, Out, absence
// name, length in hours.
struct TwoBreakCase {
    const char* name;
    TwoBreakRow row;
    std::string refusal;
    std::vector<std::string> events;
};

// Refusals come in a fixed order: no In, no Out, half a first break, half a second break, a break
// before the time before it, Out before the last time, then a bad length. A time that does not
// normalise counts as not typed. An absence alone starts at 09:00 and runs its length: 7.5 hours
// gives 16:30, and 24 hours comes round to 09:00. A length is accepted from 0 to 24 and is ignored
// when no absence is named.
const std::vector<TwoBreakCase> kTwoBreakCases = {
    {"in and out only", {"0800", "", "", "", "", "1630", "", "0.00"}, "", {"W 08:00-16:30"}},
    {"a lunch break", {"0800", "1230", "1300", "", "", "1630", "", ""}, "", {"W 08:00-12:30", "W 13:00-16:30"}},
    {"both breaks",
     {"8", "10", "10.15", "1230", "13", "1630", "", ""},
     "",
     {"W 08:00-10:00", "W 10:15-12:30", "W 13:00-16:30"}},
    {"equal times pass", {"0900", "0900", "0900", "", "", "0900", "", ""}, "", {"W 09:00-09:00", "W 09:00-09:00"}},
    {"an absence alone", {"", "", "", "", "", "", "Annual Leave", "7.5"}, "", {"A 09:00-16:30 Annual Leave"}},
    {"a day of absence ends past midnight", {"", "", "", "", "", "", "Sick", "24"}, "", {"A 09:00-09:00 Sick"}},
    {"Out without In", {"", "", "", "", "", "1630", "", ""}, kFillFirstTime, {}},
    {"a time that does not normalise is empty", {"9x", "", "", "", "", "1630", "", ""}, kFillFirstTime, {}},
    {"In without Out", {"0800", "", "", "", "", "", "", ""}, kFillOutTime, {}},
    {"half the first break", {"0800", "1230", "", "", "", "1630", "", ""}, kFillFirstBreak, {}},
    {"half the second break", {"0800", "1000", "1015", "", "1300", "1630", "", ""}, kFillSecondBreak, {}},
    {"a break before In", {"0800", "0700", "0730", "", "", "1630", "", ""}, kBreakBeforeStart, {}},
    {"breaks out of order", {"0800", "1230", "1200", "", "", "1630", "", ""}, kBreakBeforeStart, {}},
    {"Out before the last break", {"0800", "1230", "1300", "", "", "1245", "", ""}, kOutBeforeStart, {}},
    {"Out before In", {"0800", "", "", "", "", "0700", "", ""}, kOutBeforeStart, {}},
    {"a length that is no number", {"", "", "", "", "", "", "Sick", "seven"}, kInvalidLength, {}},
    {"a length over a day", {"", "", "", "", "", "", "Sick", "25"}, kInvalidLength, {}},
    {"a negative length", {"", "", "", "", "", "", "Sick", "-1"}, kInvalidLength, {}},
    {"a length without an absence is ignored", {"0800", "", "", "", "", "1630", "", "seven"}, "", {"W 08:00-16:30"}},
};

// Both the refusal and the events are compared for every case, so an accepted row must also build
// exactly the listed events.
TEST(PlanTwoBreakRow, ChecksInOrderAndBuildsTheDaysEvents)
{
    for (const TwoBreakCase& c : kTwoBreakCases) {
        const RowPlan plan = planTwoBreakRow(c.row);
        EXPECT_EQ(plan.refusal, c.refusal) << c.name;
        EXPECT_EQ(described(plan.events), c.events) << c.name;
    }
}

// The row cells are In, lunch start, lunch end, Out, rest minutes and a flag. With the flag set,
// typed lunch times make the break. With it clear, they are ignored and the rest minutes make it.
struct OneBreakCase {
    const char* name;
    OneBreakRow row;
    std::string refusal;
    bool stopAll;
    std::vector<std::string> events;
};

// A rest break is centred on the middle of In and Out. The extra odd minute goes after the middle.
// For 09:00-17:00 the middle is 13:00: 30 minutes gives 12:45-13:15, and 31 gives 12:45-13:16. 479
// minutes puts 239 before and 240 after, giving 09:01-17:00 and an empty 17:00 worked event, while
// 480 is refused. Worked parts come first and the break last. A row with nothing typed is accepted
// with no events.
const std::vector<OneBreakCase> kOneBreakCases = {
    {"lunch times",
     {"0900", "1230", "1315", "1700", "", true},
     "",
     false,
     {"W 09:00-12:30", "W 13:15-17:00", "B 12:30-13:15"}},
    {"a lunch start without an end is a break to Out",
     {"0900", "1230", "", "1700", "", true},
     "",
     false,
     {"W 09:00-12:30", "B 12:30-17:00"}},
    {"no break", {"0900", "", "", "1700", "", true}, "", false, {"W 09:00-17:00"}},
    {"a rest break around the middle of the day",
     {"0900", "", "", "1700", "30", false},
     "",
     false,
     {"W 09:00-12:45", "W 13:15-17:00", "B 12:45-13:15"}},
    {"the odd minute of a rest break goes on its second half",
     {"0900", "", "", "1700", "31", false},
     "",
     false,
     {"W 09:00-12:45", "W 13:16-17:00", "B 12:45-13:16"}},
    {"rest minutes that are no whole number are no break",
     {"0900", "", "", "1700", "half", false},
     "",
     false,
     {"W 09:00-17:00"}},
    {"typed lunch times are ignored without Breaktime",
     {"0900", "1230", "1300", "1700", "", false},
     "",
     false,
     {"W 09:00-17:00"}},
    {"a break as long as the day", {"0900", "", "", "1700", "480", false}, kBreakTooLong, false, {}},
    {"a break just shorter than the day",
     {"0900", "", "", "1700", "479", false},
     "",
     false,
     {"W 09:00-09:01", "W 17:00-17:00", "B 09:01-17:00"}},
    {"Out without In stops the absence too", {"", "", "", "1700", "", true}, kFillFirstTime, true, {}},
    {"In without Out", {"0900", "", "", "", "", true}, kFillOutTime, true, {}},
    {"Out before In", {"1700", "", "", "0900", "", true}, kOutBeforeStart, true, {}},
    {"lunch before In", {"0900", "0800", "0830", "1700", "", true}, kBreakBeforeStart, false, {}},
    {"Out before lunch end", {"0900", "1200", "1330", "1300", "", true}, kOutBeforeStart, false, {}},
    {"nothing typed", {"", "", "", "", "", true}, "", false, {}},
};

TEST(PlanOneBreakRow, ChecksTheDayAndPlacesTheBreak)
{
    for (const OneBreakCase& c : kOneBreakCases) {
        const OneBreakPlan plan = planOneBreakRow(c.row);
        EXPECT_EQ(plan.refusal, c.refusal) << c.name;
        EXPECT_EQ(plan.stopAll, c.stopAll) << c.name;
        EXPECT_EQ(described(plan.events), c.events) << c.name;
    }
}

} // namespace
} // namespace zorv::timepages
