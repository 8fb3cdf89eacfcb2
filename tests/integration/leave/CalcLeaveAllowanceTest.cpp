// The allowance computed from the schemes, bands and grades of the leave
// database, and what an employee record's save does with it.

#include "LeaveFixture.h"

#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "leave/CalcLeaveAllowance.h"
#include "leave/LeaveLookups.h"
#include "leave/LeaveOnSave.h"

#include <gtest/gtest.h>

namespace zorv::leave {
namespace {

// Tests CalcLeaveAllowance against the scheme, band and grade tables of the leave database: which
// figures it returns, which failure texts it gives and logs, and which database it reads for the
// configured system. The second half tests RecalcLeaveOnSave on the employee dataset being edited.
// The allowance is recomputed only when a leave input differs from the stored MASTER row, a
// hand-kept allowance is left alone, and a failure keeps the stored figure. Remaining leave is
// recomputed as allowance minus taken plus carried and rounded half to even.
constexpr Date kYearEnd{2011, 12, 31};
constexpr Date kJuly2009{2009, 7, 1};

// Every request ends its leave year on 31 December 2011, so the join and leaving dates are
// measured against that year.
AllowanceRequest requestFor(int scheme, const std::string& grade, double wte, const Date& joined,
                            std::optional<Date> leaving = {})
{
    AllowanceRequest request;
    request.schemeId = scheme;
    request.grade = grade;
    request.nwte = wte;
    request.leaveYearEnd = kYearEnd;
    request.dateOfJoin = joined;
    request.dateOfLeaving = leaving;
    return request;
}

class CalcLeaveAllowanceTest : public LeaveTest {};

TEST_F(CalcLeaveAllowanceTest, ComputesFromTheLeaveDatabase)
{
    struct Case {
        const char* name;
        AllowanceRequest request;
        double expected;
    };
    // Part time gives 12.5 where 0.6 times 21 would be 12.6. A scheme with no row still counts as
    // recalculated, with 0 days.
    const Case cases[] = {
        {"bands 2 and 3 split at 1 July", requestFor(kStandard, "", 1, kJuly2009), 21},
        {"part time", requestFor(kStandard, "", 0.6, kJuly2009), 12.5},
        {"leaver in March", requestFor(kStandard, "", 1, kJuly2009, Date{2011, 3, 31}), 5},
        {"grade, cut to two places, times WTE", requestFor(kGraded, "Nurse", 0.37, Date{2000, 1, 1}), 24 * 0.37},
        {"a scheme without a row gives 0", requestFor(99, "Nurse", 1, kJuly2009), 0},
    };
    for (const Case& c : cases) {
        const AllowanceResult result = CalcLeaveAllowance(dmMain(), c.request);
        EXPECT_TRUE(result.recalculated()) << c.name << ": " << result.failure;
        EXPECT_DOUBLE_EQ(result.days, c.expected) << c.name;
    }
    // None of these cases, including the one that gives 0, is logged as an error.
    EXPECT_TRUE(loggedErrors("CalcLeaveAllowance").empty());
}

TEST_F(CalcLeaveAllowanceTest, FailuresAreReturnedAndLogged)
{
    // Deleting the band that starts at two years of service makes the standard-scheme lookup fail.
    database("GlobalQuennel")->execute("delete from TCMPHALL where ISERVICEFROM = 2");
    // An unknown grade and an empty grade give the same text.
    const std::pair<AllowanceRequest, std::string> cases[] = {
        {requestFor(kGraded, "Porter", 1, kJuly2009), "This grade does not exist."},
        {requestFor(kGraded, "", 1, kJuly2009), "This grade does not exist."},
        {requestFor(kStandard, "", 1, kJuly2009), "Allowance for 2 years does not exist for Scheme : Standard"},
    };
    for (const auto& [request, text] : cases) {
        const AllowanceResult result = CalcLeaveAllowance(dmMain(), request);
        EXPECT_FALSE(result.recalculated());
        EXPECT_EQ(result.failure, text);
    }
    database("GlobalQuennel")->execute("update PARAMS set LEAVEYEARSTARTDAY = 31, LEAVEYEARSTARTMONTH = 2");
    // A start date of 31 February cannot form a leave year.
    EXPECT_EQ(CalcLeaveAllowance(dmMain(), requestFor(kGraded, "Nurse", 1, kJuly2009)).failure,
              kLeaveYearIncomplete)
        << "31 February";
    // The same failure again within a minute is counted rather than written.
    EXPECT_EQ(loggedErrors("CalcLeaveAllowance").size(), 3u);
}

TEST_F(CalcLeaveAllowanceTest, LeaveDatabaseFollowsTheSystem)
{
    EXPECT_EQ(LeaveDatabaseName(), "GlobalQuennel");
    zorvweb.writeString("web", "System", "zorvwork");
    // Setting web/System to zorvwork switches the leave database to the time system's database.
    EXPECT_EQ(LeaveDatabaseName(), "VizereDivIdid");
    const AllowanceResult result = CalcLeaveAllowance(dmMain(), requestFor(kStandard, "", 1, kJuly2009));
    EXPECT_TRUE(result.recalculated());
    // The time database has no matching scheme row, so the result is 0 but still counts as
    // recalculated.
    EXPECT_EQ(result.days, 0) << "the time database holds no scheme";
}

// --- saving an employee record -----------------------------------------------------------

class LeaveOnSaveTest : public LeaveTest {
protected:
    LeaveOnSaveTest()
    {
        // The stored allowance of 17 differs from the 21 the scheme gives at full time, so a test
        // can tell whether the allowance was recomputed.
        addEmployee({.staffNo = "S1", .scheme = kStandard, .joined = kJuly2009, .allowance = 17, .carried = 2});
        hospital()->execute("update MASTER set LEAVETAKEN = 3.5, DSCHEFFDATE = DATEOFJOIN where STAFFNO = 'S1'");
    }

    /// S1's record on the employee screen, being edited.
    data::Dataset& editS1()
    {
        // The row is read from MASTER before edit() is called. RecalcLeaveOnSave compares the
        // edited fields against this stored row to decide whether any leave input changed.
        data::Dataset& master = dmMain().dataset("qryEmpDts");
        dmMain().open(master);
        EXPECT_TRUE(master.locate({{"STAFFNO", "S1"}}));
        stored_ = hospital()->query("select * from MASTER where STAFFNO = 'S1'");
        master.edit();
        return master;
    }
    // Points into stored_, which the next editS1 call replaces.
    const db::Row* stored() const { return &stored_.first(); }

    db::ResultSet stored_;
};

TEST_F(LeaveOnSaveTest, RecomputesWhenALeaveInputChanges)
{
    data::Dataset& master = editS1();
    master.setField("SURNAME", "Renamed");
    LeaveOnSaveResult result = RecalcLeaveOnSave(dmMain(), master, stored());
    EXPECT_FALSE(result.recalculated) << "no leave input changed";
    EXPECT_DOUBLE_EQ(master.field("LEAVEALLOWANCE").asDouble(), 17);

    master.setField("NWTE", 0.6);
    result = RecalcLeaveOnSave(dmMain(), master, stored());
    EXPECT_TRUE(result.recalculated);
    EXPECT_EQ(result.warning, "");
    EXPECT_DOUBLE_EQ(master.field("LEAVEALLOWANCE").asDouble(), 12.5);
    EXPECT_DOUBLE_EQ(master.field("LEAVEREMAINING").asDouble(), 11) << "12.5 − 3.5 + 2 = 11";
    EXPECT_DOUBLE_EQ(master.field("LEAVETAKEN").asDouble(), 3.5) << "taken is not recomputed here";

    // LMANHOL marks the allowance as kept by hand, so the value of 30 set here survives, while
    // remaining leave is still recomputed from it.
    master.setField("LMANHOL", "TRUE");
    master.setField("LEAVEALLOWANCE", 30.0);
    master.setField("LEAVECF", 0.0);
    EXPECT_TRUE(RecalcLeaveOnSave(dmMain(), master, stored()).recalculated);
    EXPECT_DOUBLE_EQ(master.field("LEAVEALLOWANCE").asDouble(), 30) << "kept by hand";
    EXPECT_DOUBLE_EQ(master.field("LEAVEREMAINING").asDouble(), 26) << "30 − 3.5 = 26.5, to even";
}

TEST_F(LeaveOnSaveTest, ANewRecordTakesItsServiceDatesFromTheDateOfJoining)
{
    Ini(installation.path("data/global/global.ini")).writeString("General", "ServiceDateField", "UserDate1");
    data::Dataset& master = dmMain().dataset("qryEmpDts");
    dmMain().open(master);
    master.insert();
    master.setField("STAFFNO", "S2");
    master.setField("DATEOFJOIN", kJuly2009);
    master.setField("ISCHEMEID", kStandard);
    master.setField("NWTE", 1.0);
    // A null stored row marks the record as new, so every leave input counts as changed.
    const LeaveOnSaveResult result = RecalcLeaveOnSave(dmMain(), master, nullptr);
    EXPECT_TRUE(result.recalculated);
    EXPECT_EQ(master.field("DSCHEFFDATE").asDate(), kJuly2009);
    // The ServiceDateField setting names UserDate1, so that field also receives the date of
    // joining.
    EXPECT_EQ(master.field("USERDATE1").asDate(), kJuly2009);
    EXPECT_DOUBLE_EQ(master.field("LEAVEALLOWANCE").asDouble(), 21);
    // Nothing has been taken or carried yet, so remaining equals the allowance of 21.
    EXPECT_DOUBLE_EQ(master.field("LEAVEREMAINING").asDouble(), 21);
}

TEST_F(LeaveOnSaveTest, AFailureKeepsTheStoredAllowance)
{
    data::Dataset& master = editS1();
    master.setField("ISCHEMEID", kGraded);
    master.setField("AGRADE", "Porter");
    // The recalculation is attempted, but the unknown grade makes it fail.
    const LeaveOnSaveResult result = RecalcLeaveOnSave(dmMain(), master, stored());
    EXPECT_TRUE(result.recalculated);
    EXPECT_EQ(result.warning, "Leave allowance not recalculated: This grade does not exist.");
    EXPECT_DOUBLE_EQ(master.field("LEAVEALLOWANCE").asDouble(), 17) << "not 0";
    EXPECT_DOUBLE_EQ(master.field("LEAVEREMAINING").asDouble(), 16) << "17 − 3.5 + 2 = 15.5, to even";
    EXPECT_EQ(loggedErrors("CalcLeaveAllowance"), std::vector<std::string>{"This grade does not exist."});

    master.setField("ISCHEMEID", 99);
    // A missing scheme row is not a failure, so no warning is given and the allowance becomes 0.
    EXPECT_EQ(RecalcLeaveOnSave(dmMain(), master, stored()).warning, "");
    EXPECT_DOUBLE_EQ(master.field("LEAVEALLOWANCE").asDouble(), 0) << "no scheme row: 0";
}

} // namespace
} // namespace zorv::leave
