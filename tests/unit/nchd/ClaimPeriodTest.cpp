/*
 * Checks how a month's claim period is worked out. ClaimPeriodStart gives the configured start or,
 * when none is usable, the Monday on or before the 1st. ClaimWeekCount gives 4 or 5 weeks, from
 * the calendar or from a configured count. Each reports rejected configured text through an
 * out-string. readClaimPeriod combines both from an Ini's [ExceptMonths] keys, and monthYearKey
 * and parseMonthYearKey convert between a month and year and the six-digit key.
 */
#include "data/ClaimPeriod.h"

#include "TestFolder.h"
#include "common/Ini.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zorv::data {
namespace {

using test::TestFolder;
using test::writeText;

struct PeriodCase {
    const char* name;
    Date first;
    std::optional<std::string> startText;
    std::optional<std::string> weeksText;
    Date start;
    int weeks;
    bool problem;
};

TEST(ClaimPeriodTest, StartAndWeekCountFromTheCalendarOrTheOverrides)
{
    const PeriodCase cases[] = {
        {"first is a Monday: four weeks from the first", {2026, 6, 1}, {}, {}, {2026, 6, 1}, 4, false},
        {"31 days, first a Friday: five weeks from the Monday before", {2026, 5, 1}, {}, {}, {2026, 4, 27}, 5, false},
        {"February, first a Friday: four weeks", {2030, 2, 1}, {}, {}, {2030, 1, 28}, 4, false},
        {"configured start and count", {2026, 5, 1}, "04/05/2026", "4", {2026, 5, 4}, 4, false},
        {"configured count alone", {2026, 6, 1}, {}, " 5 ", {2026, 6, 1}, 5, false},
        {"start that is no date falls back", {2026, 5, 1}, "31/02/2026", {}, {2026, 4, 27}, 5, true},
        {"count other than 4 or 5 falls back", {2026, 6, 1}, {}, "6", {2026, 6, 1}, 4, true},
        {"count that is no number falls back", {2026, 6, 1}, {}, "4 weeks", {2026, 6, 1}, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string startProblem;
        std::string weeksProblem;
        const Date start = ClaimPeriodStart(c.first, c.startText, &startProblem);
        // The count is taken for the start already resolved: a rejected start for 1 May 2026 falls
        // back to 27 April, and the calendar then gives five weeks.
        const int weeks = ClaimWeekCount(c.first, start, c.weeksText, &weeksProblem);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(weeks, c.weeks);
        // A problem is either out-string being non-empty, so each case only checks whether some
        // fallback was reported.
        EXPECT_EQ(!startProblem.empty() || !weeksProblem.empty(), c.problem);
    }
}

TEST(ClaimPeriodTest, ConsecutiveMonthsTileTheCalendarAndTheDeadlineIsTheThursdayAfter)
{
    const TestFolder folder;
    const Ini ini(folder.file("zorvweb.ini"));
    // The loop stops at 11 so that month + 1 stays within 2027; zorvweb.ini is not written here,
    // so each period comes from the calendar alone.
    for (int month = 1; month < 12; ++month) {
        SCOPED_TRACE(month);
        const ClaimPeriod period = readClaimPeriod(ini, month, 2027);
        EXPECT_EQ(period.end(), readClaimPeriod(ini, month + 1, 2027).start);
        // A weekday() of 3 is the day the test name calls Thursday.
        EXPECT_EQ(period.deadline().weekday(), 3);
        EXPECT_TRUE(period.contains(Date{2027, month, 15}));
    }
}

TEST(ClaimPeriodTest, ReaderTakesTheExceptMonthsKeysOfTheMonth)
{
    const TestFolder folder;
    const std::string path = folder.file("zorvweb.ini");
    writeText(path, "[ExceptMonths]\ndate052026=04/05/2026\n052026=4\n");
    const ClaimPeriod period = readClaimPeriod(Ini(path), 5, 2026);
    EXPECT_EQ(period.start, (Date{2026, 5, 4}));
    EXPECT_EQ(period.weeks, 4);
    // A start of 4 May 2026 plus 4 weeks ends on Monday 1 June, and the Thursday after that is 4
    // June.
    EXPECT_EQ(period.deadline(), (Date{2026, 6, 4}));
}

TEST(ClaimPeriodTest, MonthYearKeys)
{
    EXPECT_EQ(monthYearKey(3, 2026), "032026");
    EXPECT_EQ(parseMonthYearKey("032026"), (Date{2026, 3, 1}));
    // These are rejected: month 13, a slash, seven digits, letters, and the empty key.
    for (const char* bad : {"132026", "3/2026", "0320261", "ab2026", ""})
        EXPECT_FALSE(parseMonthYearKey(bad)) << bad;
}

} // namespace
} // namespace zorv::data
