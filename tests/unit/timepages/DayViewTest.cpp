/*
 * Tests how a day's stored time events become the row shown on the hours pages, how weekly totals
 * fall on the rows, and which hours rights an employee-week right grants. Small helpers build
 * worked, holiday and break events in minutes from times given in hours. The day tests check the
 * joining of periods, which events count toward worked, absence, break and payroll minutes, and
 * the slot texts.
 */
#include "timepages/DayView.h"
#include "timepages/HoursRights.h"
#include "timepages/TfrmEmpWorkBreak.h"

#include <gtest/gtest.h>

namespace zorv::timepages {
namespace {

// Events are stored in minutes, so times given in hours are multiplied by 60.
constexpr double kHour = 60;

StoredEvent worked(double from, double to)
{
    // Start, end and length in minutes, then three flags: worked events set only the third.
    return {from * kHour, to * kHour, (to - from) * kHour, false, false, true, ""};
}
StoredEvent holiday(const char* name, double hours, bool paid)
{
    // Holidays start at 09:00, set only the second flag, and carry the paid flag and a name.
    return {9 * kHour, (9 + hours) * kHour, hours * kHour, false, true, paid, name};
}
StoredEvent breakEvent(double from, double to)
{
    // Breaks set only the first flag.
    return {from * kHour, to * kHour, (to - from) * kHour, true, false, false, ""};
}

TEST(ViewOfDay, JoinsContiguousEventsAndKeepsAtMostThreePeriods)
{
    // Split at 10:00 by a recalculation: one period on the page.
    EXPECT_EQ(viewOfDay({worked(8, 10), worked(10, 12.5), worked(13, 16.5)}).slots,
              (std::vector<std::string>{"08:00", "12:30", "13:00", "16:30"}));
    // A fourth period only moves the last end.
    const DayView four = viewOfDay({worked(7, 8), worked(9, 10), worked(11, 12), worked(13, 14)});
    // The fourth period 13:00 to 14:00 stretches the third slot pair to 11:00-14:00, while
    // workedMinutes still counts all four hours (240).
    EXPECT_EQ(four.slots, (std::vector<std::string>{"07:00", "08:00", "09:00", "10:00", "11:00", "14:00"}));
    EXPECT_DOUBLE_EQ(four.workedMinutes, 4 * kHour);
    EXPECT_TRUE(viewOfDay({}).slots.empty());
}

TEST(ViewOfDay, ShowsTheHolidayEventPaidOrNotAndCountsItOnlyWhenPaid)
{
    // The pages write their absence events unpaid: the row must still show
    // them, or the next save of the row deletes them unseen.
    const DayView unpaid = viewOfDay({worked(8, 12), holiday("Annual Leave", 3.5, false)});
    EXPECT_EQ(unpaid.absenceName, "Annual Leave");
    EXPECT_EQ(hoursText(unpaid.absenceMinutes), "3.50");
    EXPECT_EQ(hoursText(unpaid.payrollMinutes()), "4.00");

    const DayView paid = viewOfDay({worked(8, 12), holiday("Annual Leave", 3.5, true)});
    // Paid leave adds its 3.5 hours to the 4 worked hours, giving 7.50.
    EXPECT_EQ(hoursText(paid.payrollMinutes()), "7.50");

    const DayView breaks = viewOfDay({worked(9, 12.5), breakEvent(12.5, 13), worked(13, 17)});
    EXPECT_DOUBLE_EQ(breaks.breakMinutes, 30);
    EXPECT_EQ(breaks.slots.size(), 4U) << "the break is no worked period";
}

TEST(WeekTotals, CloseARunEverySevenRowsAndAtEachEmployeesLastRow)
{
    // Missing hours count as nothing.
    const std::vector<std::optional<double>> hours = {8, 8, std::nullopt, 7.5, 8, 0, 0, 8, 4, 6, 1};
    const std::vector<std::string> staff = {"A", "A", "A", "A", "A", "A", "A", "A", "A", "B", "B"};
    const std::vector<std::string> totals = weekTotals(hours, staff);
    // Rows 0 to 6 make a week for A: 8+8+7.5+8 = 31.50 on row 6; A's last rows 7 and 8 close at
    // 12.00; B's two rows close at 7.00.
    const std::vector<std::string> expected = {"", "", "", "", "", "", "31.50", "", "12.00", "", "7.00"};
    EXPECT_EQ(totals, expected);
}

struct RightsCase {
    const char* right;
    bool addEmpWeek;
    bool mayOpen;
    bool maySave;
};

TEST(HoursRights, FollowTheEmpWeekRightAndAddEmpWeek)
{
    // Add-employee-week opens the page whatever the right, but only Data Entry and Full Access
    // allow saving; the lower-case "full access" opens but cannot save, so the match for saving is
    // case-sensitive.
    const RightsCase cases[] = {
        {"", false, false, false},         {"No Access", false, false, false}, {"Read Only", false, true, false},
        {"Data Entry", false, true, true}, {"Full Access", false, true, true}, {"", true, true, true},
        {"No Access", true, true, false},  {"Read Only", true, true, false},   {"full access", false, true, false},
    };
    for (const RightsCase& c : cases) {
        const HoursRights rights = hoursRightsOf(c.right, c.addEmpWeek);
        EXPECT_EQ(rights.mayOpen, c.mayOpen) << c.right << " " << c.addEmpWeek;
        EXPECT_EQ(rights.maySave, c.maySave) << c.right << " " << c.addEmpWeek;
    }
}

} // namespace
} // namespace zorv::timepages
