// The leave balance of an employee record, and the absence length of an
// employee other than the one the main page shows.

#include "LeaveFixture.h"

#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "leave/LeaveBalance.h"
#include "leave/LeaveDuration.h"

#include <gtest/gtest.h>

namespace zorv::leave {
namespace {

// Both employees are on the fixture's Standard scheme; S1's allowance 21, carried 2.5 and extra 1
// make the remaining figure easy to trace, and S2 shows that one employee's absences stay out of
// another's balance.
class LeaveBalanceTest : public LeaveTest {
protected:
    LeaveBalanceTest()
    {
        addEmployee({.staffNo = "S1", .allowance = 21, .carried = 2.5, .extra = 1});
        addEmployee({.staffNo = "S2", .allowance = 20});
    }
    BalanceResult recalc(const std::string& staffNo) { return RecalcLeaveBalance(dmMain(), staffNo); }
};

TEST_F(LeaveBalanceTest, CountsActiveAnnualLeaveWhollyInsideTheLeaveYear)
{
    struct Absence {
        const char* name;
        db::Value start;
        db::Value end;
        double days;
        const char* active;
        const char* annual;
        bool counts;
    };
    // Only active annual leave lying wholly inside the 2011 leave year counts; an end at 13:00 on
    // the year's last day lies after that day's midnight end, so that row is left out, while one
    // ending on the last day with no time counts.
    const Absence absences[] = {
        {"inside", Date{2011, 3, 7}, Date{2011, 3, 9}, 3, "True", "True", true},
        {"flags in any case", Date{2011, 5, 2}, Date{2011, 5, 2}, 1, "true", "TRUE", true},
        {"ends on the last day", Date{2011, 12, 30}, Date{2011, 12, 31}, 1.5, "True", "True", true},
        {"ends on the last day, with a time", Date{2011, 12, 31}, DateTime{Date{2011, 12, 31}, 13, 0}, 0.5, "True",
         "True", false},
        {"starts on the first day", Date{2011, 1, 1}, Date{2011, 1, 1}, 0.5, "True", "True", true},
        {"starts the year before", Date{2010, 12, 30}, Date{2011, 1, 3}, 2, "True", "True", false},
        {"ends the year after", Date{2011, 12, 30}, Date{2012, 1, 2}, 2, "True", "True", false},
        {"inactive", Date{2011, 6, 6}, Date{2011, 6, 6}, 1, "False", "True", false},
        {"flag empty", Date{2011, 6, 7}, Date{2011, 6, 7}, 1, "", "True", false},
        {"not annual leave", Date{2011, 6, 8}, Date{2011, 6, 8}, 1, "True", "False", false},
    };
    // The counted rows sum to 3 + 1 + 1.5 + 0.5 = 6, the LEAVETAKEN asserted below.
    double expected = 0;
    for (const Absence& a : absences) {
        addAbsence("S1", a.start, a.end, a.days, a.active, a.annual);
        expected += a.counts ? a.days : 0;
    }
    // An absence of S2 inside the year, which must not reach S1's total.
    addAbsence("S2", Date{2011, 4, 4}, Date{2011, 4, 4}, 1);

    const BalanceResult result = recalc("S1");
    EXPECT_EQ(result.outcome, BalanceOutcome::Updated);
    EXPECT_DOUBLE_EQ(result.balance.taken, expected);
    EXPECT_DOUBLE_EQ(masterNumber("S1", "LEAVETAKEN"), 6);
    // Remaining is allowance 21 plus extra 1 minus taken 6 plus carried 2.5, that is 18.5.
    EXPECT_DOUBLE_EQ(masterNumber("S1", "LEAVEREMAINING"), 21 + 1 - 6 + 2.5);
    EXPECT_DOUBLE_EQ(masterNumber("S2", "LEAVETAKEN"), 0) << "S2 is not touched";
}

TEST_F(LeaveBalanceTest, WritesOnlyTheBalanceAndOnlyWhenItChanged)
{
    data::Dataset& shown = dmMain().dataset("qryEmpDts");
    dmMain().open(shown); // the main page holds the record while another session renames the employee
    // The surname check after the recalculation shows this change survived, so the recalculation
    // wrote only its balance columns.
    hospital()->execute("update MASTER set SURNAME = 'Renamed elsewhere' where STAFFNO = 'S1'");
    addAbsence("S1", Date{2011, 3, 7}, Date{2011, 3, 9}, 3);

    EXPECT_EQ(recalc("S1").outcome, BalanceOutcome::Updated);
    EXPECT_EQ(auditLines(dmMain().wcLogFile).size(), 1u);
    EXPECT_EQ(hospital()->query("select SURNAME from MASTER where STAFFNO = 'S1'").first()[0].asString(),
              "Renamed elsewhere");

    const BalanceResult again = recalc("S1");
    EXPECT_EQ(again.outcome, BalanceOutcome::Unchanged);
    // The same three days give 21 + 1 - 3 + 2.5 = 21.5.
    EXPECT_DOUBLE_EQ(again.balance.remaining, 21 + 1 - 3 + 2.5);
    EXPECT_EQ(auditLines(dmMain().wcLogFile).size(), 1u) << "no audit line when nothing changed";
    EXPECT_TRUE(session->view.messages.empty());
}

TEST_F(LeaveBalanceTest, WritesNothingWithoutALeaveYearOrAnEmployee)
{
    addAbsence("S1", Date{2011, 3, 7}, Date{2011, 3, 9}, 3);
    hospital()->execute("update MASTER set LEAVETAKEN = 9, LEAVEREMAINING = 9 where STAFFNO = 'S1'");
    database("GlobalQuennel")->execute("update PARAMS set LEAVEYEARENDDATE = null");
    // With the year end cleared the outcome is LeaveYearIncomplete, the user sees the single
    // message asserted next, and the stored 9 is kept.
    EXPECT_EQ(recalc("S1").outcome, BalanceOutcome::LeaveYearIncomplete);
    EXPECT_EQ(session->view.messages, std::vector<std::string>{"Leave Year End Date must be completed!"});
    EXPECT_DOUBLE_EQ(masterNumber("S1", "LEAVETAKEN"), 9);

    // The year end is restored so the next outcomes depend only on the employee: S9 has no MASTER
    // row.
    database("GlobalQuennel")->execute("update PARAMS set LEAVEYEARENDDATE = ?", {Date{2011, 12, 31}});
    EXPECT_EQ(recalc("S9").outcome, BalanceOutcome::NoEmployee);
    // A session that never connected an employee database gets NoEmployeeDatabase; none of the
    // three calls changed the stored 9.
    test::TestSession unconnected(installation);
    EXPECT_EQ(RecalcLeaveBalance(*unconnected.dmMain, "S1").outcome, BalanceOutcome::NoEmployeeDatabase);
    EXPECT_DOUBLE_EQ(masterNumber("S1", "LEAVETAKEN"), 9);
}

TEST_F(LeaveBalanceTest, LeaveDurationUsesTheHoursOfTheEmployeeAsked)
{
    // S1 has 20 contractual hours and S2 30; the shown record is S1, so durations for S2 prove the
    // hours come from the employee asked for.
    hospital()->execute("update MASTER set CONTRACTUALHOURS = 20 where STAFFNO = 'S1'");
    hospital()->execute("update MASTER set CONTRACTUALHOURS = 30 where STAFFNO = 'S2'");
    data::Dataset& shown = dmMain().dataset("qryEmpDts");
    dmMain().open(shown);
    ASSERT_TRUE(shown.locate({{"STAFFNO", "S1"}}));

    const Date monday{2011, 3, 7};
    const Date friday{2011, 3, 11};
    // Monday to Friday is 5 days and a day is a fifth of the week's hours, so S2 gets 30 hours,
    // and S1's single Monday is 20 / 5 = 4 with the unit written in upper case.
    EXPECT_DOUBLE_EQ(LeaveDuration(dmMain(), "S2", "Hours", monday, friday), 30);
    EXPECT_DOUBLE_EQ(LeaveDuration(dmMain(), "S2", "Days", monday, friday), 5);
    EXPECT_DOUBLE_EQ(LeaveDuration(dmMain(), "S1", "HOURS", monday, monday), 4);
}

TEST_F(LeaveBalanceTest, LeaveDurationTakesExceptionDatesUpToMidnightOfTheLastDay)
{
    const Date friday{2011, 3, 4};
    const Date monday{2011, 3, 7};
    const Date tuesday{2011, 3, 8};
    // The exception date is 09:30 on Monday: Friday to Monday keeps both days because the period
    // ends at Monday's midnight, while Monday to Tuesday loses Monday, 2 - 1 = 1.
    database("GlobalQuennel")->execute("insert into TCMPHEXP (DDATEFROM) values (?)", {DateTime{monday, 9, 30}});
    EXPECT_DOUBLE_EQ(LeaveDuration(dmMain(), "S1", "Days", friday, monday), 2) << "09:30 is after the last day";
    EXPECT_DOUBLE_EQ(LeaveDuration(dmMain(), "S1", "Days", monday, tuesday), 1) << "inside the period";
    database("GlobalQuennel")->execute("insert into TCMPHEXP (DDATEFROM) values (?)", {DateTime{monday}});
    // A second exception at Monday's midnight falls inside Friday to Monday and takes one of its 2
    // days.
    EXPECT_DOUBLE_EQ(LeaveDuration(dmMain(), "S1", "Days", friday, monday), 1) << "midnight of the last day";
}

} // namespace
} // namespace zorv::leave
