/*
 * Checks the demo-today command, which moves a generated demo's clocking boards to a new today.
 * SetUpTestSuite builds one demo of thirty employees on kBuilt and finds the clocked nurse with a
 * single-day annual leave on that day. It records that nurse's leave balance and booked leave
 * minutes, then runs demo-today once to kMoved. The three tests share these statics: one checks
 * that the leave and its time records moved while the balance stayed, one asks the engine whether
 * either day needs rewriting, and one runs the move again to show it changes nothing.
 */
#include "InstallationTestSupport.h"
#include "TestFolder.h"
#include "common/ProgramFolder.h"
#include "data/db/ResultSet.h"
#include "engine/DayRecalculation.h"
#include "engine/EngineSettings.h"
#include "log/LogFile.h"
#include "tools/DemoTodayCommand.h"
#include "tools/InstallCommands.h"

#include <gtest/gtest.h>
#include <memory>

namespace zorv::admin {
namespace {

namespace fs = std::filesystem;
using test::openDatabase;
using test::runCommand;

// The day the demo is built as its today; kMoved less this day is the seven days the first move
// reports.
constexpr Date kBuilt{2025, 6, 11};
// A week on: the rota's next week, whose shift has other times.
constexpr Date kMoved{2025, 6, 18};

// A date as a DateTime query parameter, the form in which every query here binds its date columns.
db::Value at(const Date& date) { return DateTime{date}; }

/// Everything of one employee that the leave touches, one text a row: the
/// absences, the leave balance, the day rows, events and exceptions of the
/// two days (and the day after each, where the rules write).
std::vector<std::string> leaveRows(db::Connection& employees, const std::string& staffNo)
{
    // The staff number is always bound first, so each entry lists only the dates bound after it;
    // ordering by IKEY makes two snapshots of unchanged data compare equal row for row.
    const std::pair<const char*, std::vector<db::Value>> queries[] = {
        {"select IKEY, STARTDATE, ENDDATE, ACATEGORY, DAYSLOST from ABSENCE where STAFFNO = ? order by IKEY", {}},
        {"select LEAVETAKEN, LEAVEREMAINING from MASTER where STAFFNO = ?", {}},
        {"select IKEY, DDAYOFWEEK, ATEMPLATE, TSTART, TEND, IHOURS, IACTUALHOURS, IHOLIDAY, NOT1, NOT2 from TTPLWEEK "
         "where STAFFNO = ? and DDAYOFWEEK in (?, ?) order by IKEY",
         {at(kBuilt), at(kMoved)}},
        {"select IKEY, DEVENT, TEVENTTIMESTART, TEVENTTIMEEND, IEVENTMINS, AEVENT, LHOLIDAY, LPAID from TEMPHRS "
         "where STAFFNO = ? and DEVENT in (?, ?) order by IKEY",
         {at(kBuilt), at(kMoved)}},
        {"select IKEY, DEVENT, ATYPE, ADESCRIPTION from TEMPEXC where STAFFNO = ? and DEVENT in (?, ?, ?, ?) "
         "order by IKEY",
         {at(kBuilt), at(kBuilt.addDays(1)), at(kMoved), at(kMoved.addDays(1))}},
    };
    std::vector<std::string> rows;
    for (const auto& [sql, dates] : queries) {
        std::vector<db::Value> params{staffNo};
        // Dates follow the staff number in the order of the placeholders in each statement.
        params.insert(params.end(), dates.begin(), dates.end());
        for (const db::Row& row : employees.query(sql, params)) {
            // Each row is prefixed with its query text, so rows of different tables never compare
            // equal and any row added, lost or changed shows in the vector comparison.
            std::string text = sql;
            for (std::size_t col = 0; col < row.size(); ++col)
                text += " | " + row[col].asString();
            rows.push_back(std::move(text));
        }
    }
    return rows;
}

/// LEAVETAKEN and LEAVEREMAINING of the employee.
std::pair<double, double> balanceOf(db::Connection& employees, const std::string& staffNo)
{
    const db::ResultSet rows =
        employees.query("select LEAVETAKEN, LEAVEREMAINING from MASTER where STAFFNO = ?", {staffNo});
    // Returned in (taken, remaining) order, so it compares directly with balance_.
    return {rows.first()[0].asDouble(), rows.first()[1].asDouble()};
}

/// The day's annual-leave events: minutes booked as holiday.
double leaveMinutesOn(db::Connection& employees, const std::string& staffNo, const Date& date)
{
    // Coalesce turns a day with no matching events into 0 instead of null; LHOLIDAY is compared
    // upper-cased, so any letter case of true counts.
    return employees
        .query("select coalesce(sum(IEVENTMINS), 0) from TEMPHRS where STAFFNO = ? and DEVENT = ? and "
               "AEVENT = 'Annual Leave' and upper(LHOLIDAY) = 'TRUE'",
               {staffNo, at(date)})
        .first()[0]
        .asDouble();
}

/// A demo built on kBuilt (30 employees: enough nurses for the board to
/// have one on leave), then moved to kMoved by demo-today; the board's nurse
/// on leave, with what the nurse had before the move.
class DemoToday : public ::testing::Test {
protected:
    // Runs once for all tests; on a failed step it returns early, leaving the later statics at
    // their defaults for SetUp to report.
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<zorv::test::TestFolder>();
        built_ = runCommand(
            runDemo, {"--home", home().string(), "--employees", "30", "--seed", "1", "--today", kBuilt.format()});
        if (built_.code != ExitCode::Ok)
            return;
        db::Connection hospital = openDatabase(home(), "data/hospital.fdb");
        // The join keeps only employees whose week template has LCLOCK true, the clocking board;
        // start and end both on kBuilt select a one-day leave.
        const db::ResultSet nurses = hospital.query(
            "select a.STAFFNO from ABSENCE a join TWEEKTPL t on t.STAFFNO = a.STAFFNO where upper(t.LCLOCK) = 'TRUE' "
            "and a.STARTDATE = ? and a.ENDDATE = ? and a.ACATEGORY = 'Annual Leave'",
            {at(kBuilt), at(kBuilt)});
        nurseCount_ = nurses.size();
        if (nurses.empty())
            return;
        // The first match is taken; SetUp asserts there was exactly one.
        nurse_ = nurses[0][0].asString();
        balance_ = balanceOf(hospital, nurse_);
        builtLeaveMinutes_ = leaveMinutesOn(hospital, nurse_, kBuilt);
        // The move runs only after the before-state is read, since it rewrites the very absence,
        // day rows and events read above.
        moved_ = moveTo(kMoved);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static fs::path home() { return folder_->path() / "home"; }

    static test::CommandRun moveTo(const Date& today)
    {
        // demo-today takes the day to move to as its new today; a second run to the same day has
        // nothing to move.
        return runCommand(runDemoToday, {"--home", home().string(), "--today", today.format()});
    }

    // An ASSERT here stops each test before its body, so a failed build or a missing nurse fails
    // every test with its own message.
    void SetUp() override
    {
        ASSERT_EQ(built_.code, ExitCode::Ok) << built_.err;
        ASSERT_EQ(nurseCount_, 1u) << "the board has one nurse on leave";
        ASSERT_GT(builtLeaveMinutes_, 0) << "the demo booked the leave into the time records";
        ASSERT_EQ(moved_.code, ExitCode::Ok) << moved_.err;
    }

    static inline std::unique_ptr<zorv::test::TestFolder> folder_;
    static inline test::CommandRun built_;
    static inline test::CommandRun moved_;
    static inline std::size_t nurseCount_ = 0;
    static inline std::string nurse_;
    static inline std::pair<double, double> balance_;
    static inline double builtLeaveMinutes_ = 0;
};

TEST_F(DemoToday, TheBoardsLeaveMovesWithItsTimeRecordsAndTheSameBalance)
{
    // Seven days is kMoved less kBuilt; one day is the nurse's single-day leave.
    EXPECT_EQ(moved_.out, "Clocking boards moved by 7 days, with 1 day of annual leave.\n");
    db::Connection hospital = openDatabase(home(), "data/hospital.fdb");
    // ENDDATE at or after kBuilt leaves out older leave, so one row dated kMoved shows the leave
    // was moved, not copied.
    const db::ResultSet absence = hospital.query(
        "select STARTDATE, ENDDATE from ABSENCE where STAFFNO = ? and ACATEGORY = 'Annual Leave' and ENDDATE >= ?",
        {nurse_, at(kBuilt)});
    ASSERT_EQ(absence.size(), 1u);
    EXPECT_EQ(absence[0][0].asDate(), kMoved);
    EXPECT_EQ(absence[0][1].asDate(), kMoved);

    // Zero means none of the booked leave minutes stayed on the old day; the next line checks that
    // all of them arrived.
    EXPECT_EQ(leaveMinutesOn(hospital, nurse_, kBuilt), 0);
    EXPECT_EQ(leaveMinutesOn(hospital, nurse_, kMoved), builtLeaveMinutes_);
    // IHOLIDAY of the nurse's week-template row for that day; the holiday hours must follow the
    // leave from kBuilt to kMoved.
    const auto holidayMinutes = [&](const Date& date) {
        return hospital.query("select IHOLIDAY from TTPLWEEK where STAFFNO = ? and DDAYOFWEEK = ?", {nurse_, at(date)})
            .first()[0]
            .asDouble();
    };
    EXPECT_EQ(holidayMinutes(kBuilt), 0);
    EXPECT_GT(holidayMinutes(kMoved), 0);

    // Leave taken and remaining must be what they were before the move.
    EXPECT_EQ(balanceOf(hospital, nurse_), balance_);
}

TEST_F(DemoToday, BothDaysAreAsTheirRecalculationLeavesThem)
{
    // The engine finds nothing to change on either day (nor on the days
    // after, whose exceptions the rules write).
    db::Connection work = openDatabase(home(), "data/globalwork.fdb");
    db::Connection hospital = openDatabase(home(), "data/hospital.fdb");
    db::Connection global = openDatabase(home(), "data/global.fdb");
    TLogFile log;
    log.setLogFileName((folder_->path() / "recalculate.zvl").string());
    // Set before the context is built, whose initializer reads the engine settings.
    setProgramFolder(home());
    engine::EngineContext c{work, hospital, global, log, "test", "Hospital", kMoved, engine::EngineSettings::read(),
                            {}};
    // Each day is recalculated together with the day after it; zero rows written means the move
    // left both days as the engine itself would have written them.
    for (const Date& day : {kBuilt, kMoved}) {
        const engine::RecalculationResult r = engine::RecalculateDays(c, nurse_, day, day.addDays(1));
        EXPECT_EQ(r.errorText, "") << day.format();
        EXPECT_EQ(r.rowsWritten, 0) << day.format();
    }
}

TEST_F(DemoToday, ASecondRunOnTheSameDayChangesNothing)
{
    db::Connection hospital = openDatabase(home(), "data/hospital.fdb");
    // The snapshot is taken after the suite's move, so the second run must leave every row exactly
    // as the first left it.
    const std::vector<std::string> afterFirst = leaveRows(hospital, nurse_);
    const test::CommandRun again = moveTo(kMoved);
    ASSERT_EQ(again.code, ExitCode::Ok) << again.err;
    // The same today again gives a zero-day move and no leave days.
    EXPECT_EQ(again.out, "Clocking boards moved by 0 days, with 0 days of annual leave.\n");
    EXPECT_EQ(leaveRows(hospital, nurse_), afterFirst);
}

} // namespace
} // namespace zorv::admin
