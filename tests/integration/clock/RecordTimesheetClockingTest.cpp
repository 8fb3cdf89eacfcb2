// The login page's timesheet clocking on real databases: the punches and
// totals of the week's sheet, the controller transaction after the sheet's
// commit, and clockings of one employee that arrive at once.

#include "ClockFixture.h"

#include "clock/DayHours.h"
#include "clock/RecordTimesheetClocking.h"
#include "data/db/Row.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

namespace zorv::clock {
namespace {

constexpr const char* kStaff = "N100";
// 14/12/2026 is a Monday, so its week ends on Sunday 20/12/2026.
const Date kMonday{2026, 12, 14};
const Date kSunday{2026, 12, 20};

class RecordTimesheetClockingTest : public ClockFixture {
protected:
    // This records a timesheet clocking as user "ann" on the Hospital database, for kStaff unless
    // another staff number is given.
    ClockingOutcome clock(const DateTime& when, const std::string& staffNo = kStaff)
    {
        ClockingStores stores{dmMain(), "ann", "Hospital"};
        return RecordTimesheetClocking(stores, staffNo, when);
    }
    db::Row sheet(const Date& weekEnd)
    {
        // TMESHEET is reached through TIMES, joined on staff number and ITIMESNO, because only
        // TIMES holds the week-end date.
        return hospital()
            ->query("select s.* from TMESHEET s join TIMES t on t.STAFFNO = s.STAFFNO and t.ITIMESNO = "
                    "s.ITIMESNO where s.STAFFNO = ? and t.WEEKENDDATE = ?",
                    {kStaff, DateTime{weekEnd}})
            .first();
    }
    db::Row times(const Date& weekEnd)
    {
        return hospital()
            ->query("select * from TIMES where STAFFNO = ? and WEEKENDDATE = ?", {kStaff, DateTime{weekEnd}})
            .first();
    }
    static std::string timeText(const db::Value& value)
    {
        // A null column reads as "-", so an empty punch can be compared as text.
        return value.isNull() ? "-" : value.asDateTime().formatTime();
    }
};

TEST_F(RecordTimesheetClockingTest, FourClockingsOfADayFillItsColumnsAndALaterOneReplacesTheEnd)
{
    struct Step {
        int hour, minute;
        const char* column;
        double dayHours;
    };
    // Punches fill MONSTART, MONLUNCHSTART, MONLUNCHEND and MONEND in order, and a fifth punch
    // overwrites MONEND. The hours are 08:00 to 12:30 = 4.5, unchanged at lunch end, then 4.5 + 4
    // = 8.5 at 17:00, and 4.5 + 5 = 9.5 at 18:00.
    const Step steps[] = {{8, 0, "MONSTART", 0},
                          {12, 30, "MONLUNCHSTART", 4.5},
                          {13, 0, "MONLUNCHEND", 4.5},
                          {17, 0, "MONEND", 8.5},
                          {18, 0, "MONEND", 9.5}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.column);
        const ClockingOutcome outcome = clock(DateTime{kMonday, s.hour, s.minute, 0});
        EXPECT_TRUE(outcome.recorded);
        EXPECT_EQ(outcome.message, "Clocking recorded");
        const db::Row row = sheet(kSunday);
        // kZeroDate keeps the comparison to the time part only.
        EXPECT_EQ(timeText(row[s.column]), (DateTime{kZeroDate, s.hour, s.minute, 0}.formatTime()));
        EXPECT_DOUBLE_EQ(row["NMONDAY"].asDouble(), s.dayHours);
        EXPECT_DOUBLE_EQ(row["WEEKTOTAL"].asDouble(), s.dayHours);
        EXPECT_DOUBLE_EQ(times(kSunday)["TOTALHOURS"].asDouble(), s.dayHours);
    }
    const db::Row row = sheet(kSunday);
    EXPECT_EQ(timeText(row["MONSTART"]), "08:00:00");
    EXPECT_EQ(timeText(row["MONLUNCHSTART"]), "12:30:00");
    EXPECT_EQ(timeText(row["MONLUNCHEND"]), "13:00:00");
    EXPECT_EQ(row["AACTIVITY"].asString(), "Remote login");
    EXPECT_EQ(count(hospital(), "select count(*) from TIMES where STAFFNO = ?", {kStaff}), 1);
    EXPECT_EQ(count(hospital(), "select count(*) from TMESHEET where STAFFNO = ?", {kStaff}), 1);
    // Each of the five clockings logs its own controller row.
    EXPECT_EQ(count(work(), "select count(*) from CONTROLLER_LOGIN_INFO where EMP_NUM = ?", {kStaff}), 5);
}

TEST_F(RecordTimesheetClockingTest, ASundayBelongsToTheWeekItEndsAndAMondayToTheNext)
{
    // 13/12/2026 is the Sunday before kMonday. It closes its own week, while the Monday starts the
    // week ending 20/12.
    clock(DateTime{{2026, 12, 13}, 10, 0, 0});
    clock(DateTime{kMonday, 10, 0, 0});
    auto weeks = hospital()->query("select WEEKENDDATE from TIMES where STAFFNO = ? order by WEEKENDDATE", {kStaff});
    ASSERT_EQ(weeks.size(), 2U);
    EXPECT_EQ(weeks[0][0].asDate(), (Date{2026, 12, 13}));
    EXPECT_EQ(weeks[1][0].asDate(), kSunday);
    EXPECT_FALSE(sheet({2026, 12, 13})["SUNSTART"].isNull());
    EXPECT_FALSE(sheet(kSunday)["MONSTART"].isNull());
}

TEST_F(RecordTimesheetClockingTest, WeekdayHoursAbove39AreOvertimeAndWeekendHoursAllAre)
{
    // Monday to Friday 08:00 to 16:06 (8.1 hours a day, 40.5 in all), Saturday 09:00 to 12:00.
    for (int d = 0; d < 5; ++d) {
        clock(DateTime{kMonday.addDays(d), 8, 0, 0});
        clock(DateTime{kMonday.addDays(d), 16, 6, 0});
    }
    clock(DateTime{kMonday.addDays(5), 9, 0, 0});
    clock(DateTime{kMonday.addDays(5), 12, 0, 0});
    const db::Row week = times(kSunday);
    // The weekday hours are 5 × 8.1 = 40.5 and Saturday adds 3, giving 43.5. Weekday overtime is
    // 40.5 − 39 = 1.5, and all 3 weekend hours are weekend overtime.
    EXPECT_DOUBLE_EQ(week["TOTALHOURS"].asDouble(), 43.5);
    EXPECT_DOUBLE_EQ(week["WDOVERTIME"].asDouble(), 1.5);
    EXPECT_DOUBLE_EQ(week["WEOVERTIME"].asDouble(), 3);
    EXPECT_DOUBLE_EQ(sheet(kSunday)["NFRIDAY"].asDouble(), 8.1);
    EXPECT_DOUBLE_EQ(sheet(kSunday)["WEEKTOTAL"].asDouble(), 43.5);
}

TEST_F(RecordTimesheetClockingTest, AClockingAtMidnightIsAPunch)
{
    clock(DateTime{kMonday, 0, 0, 0});
    clock(DateTime{kMonday, 6, 0, 0});
    const db::Row row = sheet(kSunday);
    // The midnight punch is stored as 00:00:01. That makes the day 6 hours less one second, about
    // 5.9997, so the check uses EXPECT_NEAR.
    EXPECT_EQ(timeText(row["MONSTART"]), "00:00:01");
    EXPECT_EQ(timeText(row["MONLUNCHSTART"]), "06:00:00");
    EXPECT_NEAR(row["NMONDAY"].asDouble(), 6, 0.01);
}

TEST_F(RecordTimesheetClockingTest, TheControllerRowFollowsTheSheetAndNamesTheControllerEmployee)
{
    // This maps N100 to controller employee 7001. N200 is given no mapping.
    work()->execute("insert into CONTROLLER_EMP_INFO (STAFFNO, EMP_NUM) values (?, '7001')", {kStaff});
    clock(DateTime{kMonday, 8, 0, 0});
    clock(DateTime{kMonday, 8, 5, 0}, "N200");
    // Ordering by LOGIN_NUM puts the rows in the order the clockings were made.
    auto rows = work()->query("select EMP_NUM, CONTROLLER_NUM, PIN_NUM, PIN_REQUIRED, ACCESS_GRANTED, CONTROLLER_TYPE, "
                              "VALIDATED, TIME_USER, READER_SIDE, CONTROLLER_TS from CONTROLLER_LOGIN_INFO order by "
                              "LOGIN_NUM");
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0]["EMP_NUM"].asString(), "7001");
    EXPECT_EQ(rows[1]["EMP_NUM"].asString(), "N200") << "no controller number: the staff number";
    EXPECT_EQ(rows[0]["CONTROLLER_NUM"].asInt(), 999);
    EXPECT_EQ(rows[0]["PIN_NUM"].asString(), "xxxx");
    EXPECT_EQ(rows[0]["CONTROLLER_TYPE"].asInt(), 0);
    EXPECT_EQ(rows[0]["TIME_USER"].asInt(), 1);
    EXPECT_EQ(rows[0]["READER_SIDE"].asInt(), 0);
    // The controller timestamp is the clocking time itself.
    EXPECT_EQ(rows[0]["CONTROLLER_TS"].asDateTime(), (DateTime{kMonday, 8, 0, 0}));
}

TEST_F(RecordTimesheetClockingTest, ASheetThatCannotBeSavedIsReportedAndLeavesNoControllerRow)
{
    // Longer than the staff number columns: the sheet's writes fail.
    const std::string tooLong(40, '9');
    const ClockingOutcome outcome = clock(DateTime{kMonday, 8, 0, 0}, tooLong);
    EXPECT_FALSE(outcome.recorded);
    EXPECT_EQ(outcome.message.rfind("Clocking not recorded. The details are in the error log, reference ", 0), 0U)
        << outcome.message;
    // Neither a week nor a controller row remains, because the controller row is only written
    // after the sheet is saved.
    EXPECT_EQ(count(hospital(), "select count(*) from TIMES"), 0);
    EXPECT_EQ(count(work(), "select count(*) from CONTROLLER_LOGIN_INFO"), 0);
}

TEST_F(RecordTimesheetClockingTest, AFailedControllerRowAfterTheSheetStillCountsAsRecorded)
{
    // The exception and the trigger make every insert into CONTROLLER_LOGIN_INFO fail.
    work()->execute("create exception E_CLOCK_DOWN 'controller log unavailable'");
    work()->execute("create trigger T_CLOCK_DOWN for CONTROLLER_LOGIN_INFO before insert as begin exception "
                    "E_CLOCK_DOWN; end");
    const ClockingOutcome outcome = clock(DateTime{kMonday, 8, 0, 0});
    // The sheet was already committed, so the clocking counts as recorded and its TMESHEET row
    // stays.
    EXPECT_TRUE(outcome.recorded);
    EXPECT_EQ(count(hospital(), "select count(*) from TMESHEET where STAFFNO = ?", {kStaff}), 1);
}

TEST_F(RecordTimesheetClockingTest, TwoClockingsAtOnceInOneWeekLeaveOneWeekAndBothPunches)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Each round uses a new week (14/12, 21/12 and 28/12), so no round finds an earlier
        // round's sheet.
        const Date day = kMonday.addDays(7LL * round);
        auto other = otherSession();
        std::barrier start(2);
        auto run = [&](data::TdmMain& main, int minute) {
            ClockingStores stores{main, "ann", "Hospital"};
            start.arrive_and_wait();
            EXPECT_TRUE(RecordTimesheetClocking(stores, kStaff, DateTime{day, 8, minute, 0}).recorded);
        };
        std::thread a(run, std::ref(dmMain()), 0);
        std::thread b(run, std::ref(*other->dmMain), 1);
        a.join();
        b.join();
        // Both threads may try to create the week, but only one TIMES row must exist.
        EXPECT_EQ(count(hospital(), "select count(*) from TIMES where STAFFNO = ? and WEEKENDDATE = ?",
                        {kStaff, DateTime{weekEndFor(day)}}),
                  1);
        const db::Row row = sheet(weekEndFor(day));
        EXPECT_FALSE(row["MONSTART"].isNull());
        EXPECT_FALSE(row["MONLUNCHSTART"].isNull()) << "the second clocking is not lost";
    }
}

} // namespace
} // namespace zorv::clock
