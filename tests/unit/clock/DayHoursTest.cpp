// The arithmetic of the timesheet clocking: which column a clocking fills,
// the hours of a day, the week a day belongs to, and weekday overtime.

#include "clock/DayHours.h"

#include <gtest/gtest.h>

namespace zorv::clock {
namespace {

// A clock time as the fraction of a day that punches are stored in, so at(12, 30) is 750 / 1440 ≈
// 0.5208.
double at(int hour, int minute) { return (hour * 60 + minute) / 1440.0; }

TEST(DayHoursTest, HoursFromTheFourPunches)
{
    struct Case {
        const char* name;
        DayPunches day;
        double hours;
    };
    // Hours come only from complete pairs. Start to lunch start is the morning, and lunch end to
    // end is the afternoon. Start to end counts when lunch is missing. All four punches give 4.5 +
    // 4 = 8.5, while a lone start or a lone end counts 0.
    const Case cases[] = {
        {"nothing punched", {}, 0},
        {"only the start", {at(8, 0), 0, 0, 0}, 0},
        {"the morning: start and lunch start", {at(8, 0), at(12, 30), 0, 0}, 4.5},
        {"three punches still count the morning", {at(8, 0), at(12, 30), at(13, 0), 0}, 4.5},
        {"all four: both halves", {at(8, 0), at(12, 30), at(13, 0), at(17, 0)}, 8.5},
        {"start and end without lunch", {at(8, 0), 0, 0, at(16, 0)}, 8},
        {"the afternoon alone", {0, 0, at(13, 0), at(17, 30)}, 4.5},
        {"end without lunch end", {0, 0, 0, at(17, 0)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // DayHours takes the columns in reverse order: end, lunch end, lunch start, start.
        EXPECT_NEAR(DayHours(c.day.end, c.day.lunchEnd, c.day.lunchStart, c.day.start), c.hours, 1e-9);
    }
}

TEST(DayHoursTest, ClockingsFillTheColumnsInOrderAndLaterOnesReplaceTheEnd)
{
    DayPunches day;
    const double times[] = {at(8, 0), at(12, 30), at(13, 0), at(17, 0), at(18, 0)};
    // The fifth clocking, 18:00, replaces the 17:00 end, so the total goes from 8.5 to 4.5 + 5 =
    // 9.5.
    const double expected[] = {0, 4.5, 4.5, 8.5, 9.5};
    for (int i = 0; i < 5; ++i) {
        addPunch(day, times[i]);
        EXPECT_NEAR(DayHours(day.end, day.lunchEnd, day.lunchStart, day.start), expected[i], 1e-9) << "clocking " << i;
    }
    EXPECT_DOUBLE_EQ(day.start, at(8, 0));
    EXPECT_DOUBLE_EQ(day.lunchStart, at(12, 30));
    EXPECT_DOUBLE_EQ(day.lunchEnd, at(13, 0));
    EXPECT_DOUBLE_EQ(day.end, at(18, 0));
}

TEST(DayHoursTest, MidnightIsStoredAsOneSecondPastIt)
{
    // A clocking at 00:00:00 would be 0, which is the value of an empty column. It is stored as
    // one second, 1 / 86400, the same value as 00:00:01.
    EXPECT_DOUBLE_EQ(punchTime(DateTime{{2026, 12, 14}, 0, 0, 0}), 1 / 86400.0);
    EXPECT_DOUBLE_EQ(punchTime(DateTime{{2026, 12, 14}, 0, 0, 1}), 1 / 86400.0);
    EXPECT_DOUBLE_EQ(punchTime(DateTime{{2026, 12, 14}, 12, 0, 0}), 0.5);
    // A midnight clocking is then a punch, not an empty column.
    DayPunches day;
    addPunch(day, punchTime(DateTime{{2026, 12, 14}, 0, 0, 0}));
    addPunch(day, at(6, 0));
    // Because start is not 0, the second clocking goes to the lunch-start column.
    EXPECT_NE(day.start, 0);
    EXPECT_DOUBLE_EQ(day.lunchStart, at(6, 0));
}

TEST(DayHoursTest, TheWeekEndsOnTheSundayOnOrAfterTheDay)
{
    // 31/12/2026 is a Thursday, so its Sunday falls in the next year, on 03/01/2027.
    EXPECT_EQ(weekEndFor({2026, 12, 13}), (Date{2026, 12, 13})) << "a Sunday ends its own week";
    EXPECT_EQ(weekEndFor({2026, 12, 14}), (Date{2026, 12, 20})) << "a Monday: six days later";
    EXPECT_EQ(weekEndFor({2026, 12, 31}), (Date{2027, 1, 3})) << "across the year";
    EXPECT_STREQ(shortDayName(Date{2026, 12, 14}.weekday()), "Mon");
    EXPECT_STREQ(longDayName(Date{2026, 12, 13}.weekday()), "Sunday");
}

TEST(DayHoursTest, WeekdayOvertimeStartsAbove39Hours)
{
    // Overtime is what lies above 39 hours: 40.5 − 39 = 1.5. Anything at or below 39 gives 0.
    EXPECT_DOUBLE_EQ(weekdayOvertime(40.5), 1.5);
    EXPECT_DOUBLE_EQ(weekdayOvertime(39), 0);
    EXPECT_DOUBLE_EQ(weekdayOvertime(12), 0);
    // roundCents rounds to two decimals: 8.499999 gives 8.50 and 1/3 gives 0.33.
    EXPECT_DOUBLE_EQ(roundCents(8.499999), 8.5);
    EXPECT_DOUBLE_EQ(roundCents(1.0 / 3), 0.33);
}

} // namespace
} // namespace zorv::clock
