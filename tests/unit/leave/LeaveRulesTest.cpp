// The calendar and rounding rules of the leave allowance.

#include "leave/LeaveRules.h"

#include <gtest/gtest.h>

namespace zorv::leave {
namespace {

// 29 February 2008 is used to test anniversaries of a leap day in common and leap years.
constexpr Date kLeapDay{2008, 2, 29};

TEST(LeaveRules, ServiceYearNumberCountsAnniversariesReached)
{
    struct Case {
        const char* name;
        Date start;
        Date end;
        int expected;
    };
    // The count is 1 plus the anniversaries reached by the end date, or 0 when the end is before
    // the start. For example, 1980-01-01 to 2011-12-31 reaches 31 anniversaries, giving 32. A
    // leap-day start has its anniversary on 28 February in common years and on 29 February in leap
    // years.
    const Case cases[] = {
        {"end before start", Date{2010, 5, 2}, Date{2010, 5, 1}, 0},
        {"the first day", Date{2010, 5, 2}, Date{2010, 5, 2}, 1},
        {"the day before the anniversary", Date{2010, 5, 2}, Date{2011, 5, 1}, 1},
        {"the anniversary", Date{2010, 5, 2}, Date{2011, 5, 2}, 2},
        {"long service", Date{1980, 1, 1}, Date{2011, 12, 31}, 32},
        {"29 February: 28 February in a common year", kLeapDay, Date{2009, 2, 28}, 2},
        {"29 February: not yet on the 27th", kLeapDay, Date{2009, 2, 27}, 1},
        {"29 February: the day itself in a leap year", kLeapDay, Date{2012, 2, 29}, 5},
        {"29 February: not on the 28th of a leap year", kLeapDay, Date{2012, 2, 28}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceYearNumber(c.start, c.end), c.expected) << c.name;
    EXPECT_EQ(serviceAnniversary(kLeapDay, 1), (Date{2009, 2, 28}));
    // From 29 February 2008 to 29 February 2012 is 1461 days, four common years plus the one leap
    // day.
    EXPECT_EQ(serviceAnniversary(kLeapDay, 4), kLeapDay.addDays(4 * 365 + 1));
}

TEST(LeaveRules, SplitAtTheAnniversary)
{
    struct Case {
        const char* name;
        Date start;
        Date end;
        Date leaveYearStart;
        int firstYears;
        double firstShare;
        double secondShare;
    };
    const Date jan2011{2011, 1, 1};
    // The leave year is cut at the anniversary inside it. For the first case, 1 January to 30 June
    // is 181 days and 1 July to 31 December is 184, each over 365. That divisor holds even in leap
    // 2008, where 1 March to 31 December is 306/365. An exit on or before the anniversary leaves
    // only the days worked and a second share of 0; an exit after it keeps both whole parts.
    const Case cases[] = {
        {"anniversary 1 July", Date{2009, 7, 1}, Date{2011, 12, 31}, jan2011, 2, 181.0 / 365, 184.0 / 365},
        {"steps follow the year stepped from", Date{2007, 3, 1}, Date{2008, 12, 31}, Date{2008, 1, 1}, 1,
         59.0 / 365, 306.0 / 365},
        {"joined after the leave year start", Date{2011, 4, 1}, Date{2011, 12, 31}, jan2011, 0, 274.0 / 365, 0},
        {"left before the anniversary", Date{2009, 7, 1}, Date{2011, 3, 31}, jan2011, 2, 90.0 / 365, 0},
        {"left on the anniversary", Date{2009, 7, 1}, Date{2011, 7, 1}, jan2011, 2, 182.0 / 365, 0},
        {"left after the anniversary: the whole year", Date{2009, 7, 1}, Date{2011, 9, 30}, jan2011, 2,
         181.0 / 365, 184.0 / 365},
        {"started on the leave year start", jan2011, Date{2011, 12, 31}, jan2011, 1, 365.0 / 365, 0},
    };
    for (const Case& c : cases) {
        const LeaveYearSplit split = splitLeaveYear(c.start, c.end, c.leaveYearStart);
        EXPECT_EQ(split.firstYears, c.firstYears) << c.name;
        // The second part always belongs to the service year after the first.
        EXPECT_EQ(split.secondYears, c.firstYears + 1) << c.name;
        EXPECT_DOUBLE_EQ(split.firstShare, c.firstShare) << c.name;
        EXPECT_DOUBLE_EQ(split.secondShare, c.secondShare) << c.name;
    }
}

TEST(LeaveRules, PeriodEndsAtALeavingOrContractDateInsideTheYear)
{
    // The end is the earlier of a leaving date and a contract end that fall inside the year,
    // bounds included. A leaving date outside the year, before or after it, makes the year end
    // apply even when the contract end is inside.
    const LeaveYear year{Date{2011, 1, 1}, Date{2011, 12, 31}};
    const Date june{2011, 6, 30};
    const Date august{2011, 8, 31};
    const Date nextYear{2012, 3, 31};
    EXPECT_EQ(leavePeriodEnd(year, std::nullopt, std::nullopt), year.end);
    EXPECT_EQ(leavePeriodEnd(year, june, std::nullopt), june);
    EXPECT_EQ(leavePeriodEnd(year, std::nullopt, august), august);
    EXPECT_EQ(leavePeriodEnd(year, june, august), june);
    EXPECT_EQ(leavePeriodEnd(year, nextYear, august), year.end) << "a leaving date hides the contract end";
    EXPECT_EQ(leavePeriodEnd(year, Date{2010, 12, 31}, std::nullopt), year.end) << "left last year";
    EXPECT_EQ(leavePeriodEnd(year, std::nullopt, nextYear), year.end);
    EXPECT_EQ(leavePeriodEnd(year, year.start, std::nullopt), year.start) << "bounds are inside";
}

TEST(LeaveRules, StartMonthCountsByTheSchemesRule)
{
    struct Case {
        const char* name;
        StartMonthRule rule;
        Date start;
        bool expected;
    };
    // Type 0 counts only a start on the 1st. Type 1 counts when the days left in the month, the
    // start day included, reach the threshold: 28 February leaves 2 days in 2012 and 1 in 2011.
    // Type 2 counts the same days but skips Saturdays and Sundays unless its flag is set. Type 3
    // is refused.
    const Case cases[] = {
        {"type 0 on the first", {0, 0, false}, Date{2011, 3, 1}, true},
        {"type 0 on the second", {0, 0, false}, Date{2011, 3, 2}, false},
        {"type 1: 17 days left of March", {1, 15, false}, Date{2011, 3, 15}, true},
        {"type 1: 16 days left", {1, 17, false}, Date{2011, 3, 16}, false},
        {"type 1: leap February has 29 days", {1, 2, false}, Date{2012, 2, 28}, true},
        {"type 1: common February has 28", {1, 2, false}, Date{2011, 2, 28}, false},
        // 18 to 31 March 2011: 14 days, 10 of them Monday to Friday.
        {"type 2 without weekends", {2, 11, false}, Date{2011, 3, 18}, false},
        {"type 2 without weekends, at the threshold", {2, 10, false}, Date{2011, 3, 18}, true},
        {"type 2 with weekends", {2, 14, true}, Date{2011, 3, 18}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startMonthCounts(c.rule, c.start), c.expected) << c.name;
    EXPECT_THROW(startMonthCounts({3, 0, false}, Date{2011, 3, 1}), LeaveRuleError);
}

TEST(LeaveRules, MonthsBetweenIsClampedToAYear)
{
    // The cases show the count held between 0 and 12. An end before the start gives 0, and three
    // calendar years give 12.
    EXPECT_EQ(monthsBetween(Date{2011, 3, 15}, Date{2011, 12, 31}), 9);
    EXPECT_EQ(monthsBetween(Date{2011, 3, 31}, Date{2011, 3, 1}), 0);
    EXPECT_EQ(monthsBetween(Date{2011, 4, 1}, Date{2012, 3, 31}), 11);
    EXPECT_EQ(monthsBetween(Date{2010, 1, 1}, Date{2012, 12, 31}), 12);
    EXPECT_EQ(monthsBetween(Date{2011, 6, 1}, Date{2011, 2, 1}), 0);
}

TEST(LeaveRules, RoundLeaveByType)
{
    struct Case {
        int type;
        double x;
        double expected;
    };
    // Taken case by case: type 0 fits rounding to whole numbers with halves to even, and type 1
    // rounding to halves with ties such as 2.25 and 2.75 to the even half. Type 2 goes up to a
    // whole number, type 3 up to the next half (a value already on a half moves up), type 4 toward
    // zero, and type 5 down to a half. Whole numbers stay unchanged under types 2 and 3.
    const Case cases[] = {
        {0, 2.5, 2.0}, {0, 3.5, 4.0}, {0, 2.6, 3.0},  {1, 2.25, 2.0}, {1, 2.75, 3.0}, {1, 2.3, 2.5},
        {2, 2.1, 3.0}, {3, 2.3, 2.5}, {3, 2.5, 3.0},  {4, 2.9, 2.0},  {5, 2.9, 2.5},  {5, 2.4, 2.0},
        {2, 7.0, 7.0}, {3, 7.0, 7.0}, {0, -1.5, -2.0}, {4, -1.5, -1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(roundLeave(c.type, c.x), c.expected) << "type " << c.type << " of " << c.x;
    EXPECT_THROW(roundLeave(6, 2.5), LeaveRuleError);
    EXPECT_THROW(roundLeave(-1, 2.0), LeaveRuleError) << "unknown even for a whole number";
}

TEST(LeaveRules, TruncToTwoPlacesReadsTheDecimalText)
{
    // Digits are cut, not rounded, and negative values are cut toward zero. The sum 0.1 + 0.2,
    // whose nearest double lies just above 0.3, still gives 0.3.
    EXPECT_DOUBLE_EQ(truncToTwoPlaces(20.29), 20.29);
    EXPECT_DOUBLE_EQ(truncToTwoPlaces(12.349), 12.34);
    EXPECT_DOUBLE_EQ(truncToTwoPlaces(0.1 + 0.2), 0.3);
    EXPECT_DOUBLE_EQ(truncToTwoPlaces(-1.239), -1.23);
    EXPECT_DOUBLE_EQ(truncToTwoPlaces(0), 0);
    EXPECT_DOUBLE_EQ(truncToTwoPlaces(1e-9), 0) << "printed with an exponent: no whole number";
}

} // namespace
} // namespace zorv::leave
