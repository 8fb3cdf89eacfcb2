// Week creation and day recalculation on the demo installation, with real
// embedded databases.

#include "EngineDemoTest.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/db/Connection.h"
#include "data/db/Transaction.h"
#include "engine/DayRecalculation.h"
#include "engine/EmployeeWeeks.h"
#include "engine/StoredValues.h"
#include "engine/TemplateLookups.h"
#include "log/LogFile.h"
#include "tools/InstallCommands.h"
#include "tools/WorkTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

namespace zorv::engine {
namespace {

namespace fs = std::filesystem;

using testing::kToday;
using Request = testing::DemoRequest;

// Works on the demo built with seed 1. Most tests use the same office worker and create weeks at
// dates well apart, so each test has its own week rows. Tests that change the employee's settings
// row set it back before they end.
class EngineWeeksTest : public testing::EngineDemoTest<1> {
protected:
    /// A hospital employee on the standard cycle who does not clock.
    std::string officeWorker()
    {
        // The first staff number, in order, on Std cycle that does not clock and uses the Day
        // Hours scheme, so every call returns the same employee.
        const db::ResultSet rows = request_->employee.query(
            "select first 1 staffno from tweektpl where atemplate = 'Std cycle' and upper(lclock) = 'FALSE' "
            "and aovertime = 'Day Hours' order by staffno");
        return rows.first()[0].asString();
    }

    /// "hh:nn-hh:nn CODE minutes" of the employee's events on date.
    std::vector<std::string> eventsOn(db::Connection& employee, const std::string& staffNo, const Date& date)
    {
        std::vector<std::string> lines;
        const db::ResultSet rows = employee.query(
            "select astart, aend, apaycode, ieventmins, idayno from temphrs where staffno = ? and devent = ? "
            "order by teventtimestart",
            {staffNo, DateTime{date}});
        for (const db::Row& r : rows)
            lines.push_back(r[0].asString() + "-" + r[1].asString() + " " + r[2].asString() + " " +
                            std::to_string(r[3].asInt()) + (r[4].asDouble() != 0 ? " adj" : ""));
        return lines;
    }

    /// Creates the week of monday from the standard template, puts it under
    /// the overtime scheme and books a late finish on its Tuesday: 17:00-19:30.
    void weekWithLateTuesday(EngineContext& c, const std::string& staffNo, const Date& monday)
    {
        std::string weekTemplate;
        // These asserts pin what the expected figures rely on: the week starts on monday and its
        // template is "37.5 hour week".
        ASSERT_EQ(WeekStartForDate(c, staffNo, weekTemplate, monday.addDays(2)), monday);
        ASSERT_EQ(weekTemplate, "37.5 hour week");
        ASSERT_TRUE(CreateEmployeeWeek(c, staffNo, weekTemplate, monday));
        c.employee.execute("update tempwork set luseScheme = 'TRUE' where staffno = ? and ddate = ?",
                           {staffNo, DateTime{monday}});
        const Date tuesday = monday.addDays(1);
        // Adds a 150-minute paid Work event from 17:00 to 19:30 on Tuesday, after the template day
        // ends. Its times use the 1899-12-30 base date, and only the clock part differs.
        c.employee.execute(
            "insert into temphrs (staffno, ikey, devent, dweekdate, adayofweek, teventtimestart, teventtimeend, "
            "ieventmins, aevent, aeventclass, lpaid, lbreak, lholiday, apaycode, astart, aend, icode, iarea) "
            "values (?, ?, ?, ?, 'TUESDAY', ?, ?, 150, 'Work', 'Basic', 'TRUE', 'FALSE', 'False', 'BASIC', "
            "'17:00', '19:30', 1, 1)",
            {staffNo, 900000 + monday.day, DateTime{tuesday}, DateTime{monday}, DateTime{Date{1899, 12, 30}, 17, 0, 0},
             DateTime{Date{1899, 12, 30}, 19, 30, 0}});
    }

    /// A work database with the template "Broken" (Monday 09:00-17:00, one
    /// event) and no cycles, whose template events lack a column that new
    /// events copy, and which has no overtime schemes at all.
    static db::Connection brokenWork()
    {
        db::ConnectionTarget target;
        // Kept in the suite's folder; a later call reattaches the database an earlier test made
        // instead of creating it again.
        target.path = (folder_->path() / "broken-work.fdb").string();
        if (fs::exists(target.path))
            return db::Connection::attach(target);
        db::Connection broken = db::createDatabase(target);
        // ttplday has fewer columns than new events copy, and no tovertme table is created; the
        // week-build and scheme-read failures below depend on both.
        for (const char* sql :
             {"create table ttplweek (atemplate varchar(100), adayofweek varchar(100), idayseq integer, "
              "tstart timestamp, tend timestamp, astart varchar(10), aend varchar(10), ihours double precision)",
              "create table ttplwork (atemplate varchar(100), nsp1 numeric(15, 2), nsp2 numeric(15, 2))",
              "create table ttplday (adaytemplate varchar(100), adayofweek varchar(100), tstart timestamp, "
              "tend timestamp, ieventmins double precision, aevent varchar(100), aeventclass varchar(100), "
              "lpaid varchar(5), lbreak varchar(5), icode integer, apaycode varchar(100), iarea integer)",
              "create table tarea (iarea integer, adesc varchar(100))",
              "create table ttplcyc (acycletemplate varchar(100), dcyclestart timestamp, idays integer)",
              "create table ttplcycw (acycletemplate varchar(100), aweektemplate varchar(100), iweekno integer)",
              "insert into ttplweek values ('Broken', 'MONDAY', 1, '1899-12-30 09:00', '1899-12-30 17:00', "
              "'09:00', '17:00', 480)",
              "insert into ttplday values ('Broken', 'MONDAY', '1899-12-30 09:00', '1899-12-30 17:00', 480, "
              "'Work', 'Basic', 'TRUE', 'FALSE', 1, 'BASIC', 1)"})
            broken.execute(sql);
        return broken;
    }

    // Searches every section of the error ini for a key beginning "Error-RecalculateDay" whose
    // value contains text.
    static bool errorLogged(const std::string& text)
    {
        const Ini errors(errorIniPath());
        for (const std::string& section : errors.sections()) {
            for (const std::string& key : errors.keys(section)) {
                // rfind from position 0 matches only at the start, so this is a prefix test on the
                // key.
                if (key.rfind("Error-RecalculateDay", 0) == 0 &&
                    errors.readString(section, key, "").find(text) != std::string::npos)
                    return true;
            }
        }
        return false;
    }
};

// Creating the same week twice: the second call returns false, and the header, day rows and events
// are each stored once, with one audit line per insert.
TEST_F(EngineWeeksTest, CreatesAWeekFromTheTemplateOnce)
{
    EngineContext c = request_->context();
    const std::string staffNo = officeWorker();
    const Date monday{2025, 7, 7};
    std::string weekTemplate;
    // Thursday maps to the Monday three days before, since the standard template starts on Monday.
    ASSERT_EQ(WeekStartForDate(c, staffNo, weekTemplate, Date{2025, 7, 10}), monday);
    EXPECT_TRUE(CreateEmployeeWeek(c, staffNo, weekTemplate, monday));
    EXPECT_FALSE(CreateEmployeeWeek(c, staffNo, weekTemplate, monday)) << "the week exists";

    const db::Params week{staffNo, DateTime{monday}};
    EXPECT_EQ(number("select count(*) from tempwork where staffno = ? and ddate = ?", week), 1);
    // 2250 is five working days of 450 minutes; 450 is 240 + 210, with the 30-minute break left
    // out.
    EXPECT_EQ(number("select nweekhours from tempwork where staffno = ? and ddate = ?", week), 2250);
    EXPECT_TRUE(request_->employee
                    .query("select luseScheme from tempwork where staffno = ? and ddate = ?", week)
                    .first()[0]
                    .isNull())
        << "a template week does not use the overtime scheme";
    // One day row for each of the seven days, working or not.
    EXPECT_EQ(number("select count(*) from ttplweek where staffno = ? and dweekdate = ?", week), 7);
    EXPECT_EQ(number("select ihours from ttplweek where staffno = ? and ddayofweek = ?", {staffNo, DateTime{monday}}),
              450);
    // Fifteen events: three per working day, as Monday's list shows, over five days.
    EXPECT_EQ(number("select count(*) from temphrs where staffno = ? and dweekdate = ?", week), 15);
    // The break has no pay code, hence the empty field.
    EXPECT_EQ(eventsOn(request_->employee, staffNo, monday),
              (std::vector<std::string>{"09:00-13:00 BASIC 240", "13:00-13:30  30", "13:30-17:00 BASIC 210"}));

    // One audit line per inserted row: 1 header, 7 day rows, 15 events.
    const std::vector<std::string> audit = auditLines();
    EXPECT_EQ(countContaining(audit, "qryEmpWork"), 1U);
    EXPECT_EQ(countContaining(audit, "qryEmpWeek"), 7U);
    EXPECT_EQ(countContaining(audit, "qryEmpHrs"), 15U);
}

// A blank week starting on a Thursday holds day rows for seven days. A week whose end or start
// falls inside those rows is refused, while weeks ending the day before or starting the day after
// are accepted.
TEST_F(EngineWeeksTest, ANewWeekMustNotOverlapTheDayRowsOfAnother)
{
    EngineContext c = request_->context();
    const std::string staffNo = officeWorker();
    ASSERT_TRUE(CreateBlankWeek(c, staffNo, " ", Date{2025, 11, 13})); // Thursday 13 to Wednesday 19
    EXPECT_FALSE(CreateEmployeeWeek(c, staffNo, "37.5 hour week", Date{2025, 11, 10})) << "its end overlaps";
    EXPECT_FALSE(CreateBlankWeek(c, staffNo, " ", Date{2025, 11, 17})) << "its start overlaps";
    EXPECT_TRUE(CreateBlankWeek(c, staffNo, " ", Date{2025, 11, 6})) << "ends the day before";
    EXPECT_TRUE(CreateEmployeeWeek(c, staffNo, "37.5 hour week", Date{2025, 11, 20})) << "starts the day after";
    // Three accepted weeks of seven day rows each, from the 6th to the 26th, make 21.
    EXPECT_EQ(number("select count(*) from ttplweek where staffno = ? and ddayofweek >= ? and ddayofweek <= ?",
                     {staffNo, DateTime{Date{2025, 11, 6}}, DateTime{Date{2025, 11, 26}}}),
              21);
}

TEST_F(EngineWeeksTest, ABuildErrorLeavesNothingOfTheWeek)
{
    // Building the week fails on Monday's first event, after the header and
    // Monday's day row were posted.
    db::Connection broken = brokenWork();
    EngineContext good = request_->context();
    // Only the work connection is swapped for the broken one. Employee, global and log are good's,
    // so anything left behind would show through request_->employee and the audit file.
    EngineContext failing{broken, good.employee, good.global, good.log, good.user, good.employeeDatabase,
                          good.today, good.settings, {}};
    const std::string staffNo = officeWorker();
    const Date monday{2025, 12, 1};
    // The failure comes out as an exception, not as a false return.
    EXPECT_THROW(CreateEmployeeWeek(failing, staffNo, "Broken", monday), std::exception);

    const db::Params week{staffNo, DateTime{monday}};
    // Header, day rows and events are all absent, so they were written as one unit and rolled back
    // together.
    EXPECT_EQ(number("select count(*) from tempwork where staffno = ? and ddate = ?", week), 0);
    EXPECT_EQ(number("select count(*) from ttplweek where staffno = ? and dweekdate = ?", week), 0);
    EXPECT_EQ(number("select count(*) from temphrs where staffno = ? and dweekdate = ?", week), 0);
    // Nothing was audited for the failed build.
    EXPECT_EQ(auditLines(), std::vector<std::string>{});
    // Building the same week with the real work database must succeed, which needs the header gone
    // and no lock left from the failed attempt.
    EXPECT_TRUE(CreateEmployeeWeek(good, staffNo, "37.5 hour week", monday)) << "nothing left behind, no lock held";
}

// Tuesday with the extra 17:00-19:30 event: 450 planned minutes plus 150 extra give 600 actual.
// The extra splits at 19:00 into 120 minutes of OT15 and 30 of OT20, the break gets the BASIC pay
// code, and the figures roll up to the week.
TEST_F(EngineWeeksTest, RecalculatesADayIntoBandsAndSplitEvents)
{
    EngineContext c = request_->context();
    const std::string staffNo = officeWorker();
    const Date monday{2025, 7, 14};
    const Date tuesday = monday.addDays(1);
    weekWithLateTuesday(c, staffNo, monday);

    const RecalculationResult result = RecalculateDay(c, staffNo, tuesday);
    EXPECT_EQ(result.errorText, "");
    EXPECT_EQ(result.daysCalculated, 1);
    const db::Params day{staffNo, DateTime{tuesday}};
    EXPECT_EQ(number("select ihours from ttplweek where staffno = ? and ddayofweek = ?", day), 450);
    // 600 = 450 from the template + 150 from the added event.
    EXPECT_EQ(number("select iactualhours from ttplweek where staffno = ? and ddayofweek = ?", day), 600);
    // not1 and not2 hold the 120 and 30 minutes of the two overtime bands.
    EXPECT_EQ(number("select not1 from ttplweek where staffno = ? and ddayofweek = ?", day), 120);
    EXPECT_EQ(number("select not2 from ttplweek where staffno = ? and ddayofweek = ?", day), 30);
    const std::vector<std::string> expected = {"09:00-13:00 BASIC 240", "13:00-13:30 BASIC 30",
                                               "13:30-17:00 BASIC 210", "17:00-19:00 OT15 120", "19:00-19:30 OT20 30"};
    EXPECT_EQ(eventsOn(request_->employee, staffNo, tuesday), expected);
    const db::Params week{staffNo, DateTime{monday}};
    // Week totals: 2250 planned, 2250 + 150 = 2400 actual, and the same 120 and 30 as Tuesday,
    // since no other day has extra time.
    EXPECT_EQ(number("select nweekhours from tempwork where staffno = ? and ddate = ?", week), 2250);
    EXPECT_EQ(number("select iactualhours from tempwork where staffno = ? and ddate = ?", week), 2400);
    EXPECT_EQ(number("select not1 from tempwork where staffno = ? and ddate = ?", week), 120);
    EXPECT_EQ(number("select not2 from tempwork where staffno = ? and ddate = ?", week), 30);

    const std::vector<std::string> audit = auditLines();
    // Splitting the 150-minute event inserts one piece and changes the original, so at least two
    // qryDayEvents lines.
    EXPECT_GE(countContaining(audit, "qryDayEvents"), 2U) << "a split piece inserted, the split event changed";

    // Running again leaves the events exactly as they were.
    EXPECT_EQ(RecalculateDay(c, staffNo, tuesday).errorText, "");
    EXPECT_EQ(eventsOn(request_->employee, staffNo, tuesday), expected) << "a second run changes nothing";
}

// One call over three weeks, where the first has no header.
TEST_F(EngineWeeksTest, RecalculatesARangeOfWeeksInOneCall)
{
    EngineContext c = request_->context();
    const std::string staffNo = officeWorker();
    const Date first{2025, 9, 8};
    weekWithLateTuesday(c, staffNo, first);
    weekWithLateTuesday(c, staffNo, first.addDays(7));

    const RecalculationResult result = RecalculateDays(c, staffNo, first.addDays(-7), first.addDays(13));
    EXPECT_EQ(result.errorText, "");
    // Only the 14 days of the two created weeks count; the days of the week before are skipped.
    EXPECT_EQ(result.daysCalculated, 14) << "the week before has no header";
    for (const Date& tuesday : {first.addDays(1), first.addDays(8)}) {
        EXPECT_EQ(eventsOn(request_->employee, staffNo, tuesday),
                  (std::vector<std::string>{"09:00-13:00 BASIC 240", "13:00-13:30 BASIC 30", "13:30-17:00 BASIC 210",
                                            "17:00-19:00 OT15 120", "19:00-19:30 OT20 30"}))
            << tuesday.format();
        // tuesday - 1 is that week's Monday, the date of its header.
        EXPECT_EQ(number("select not1 from tempwork where staffno = ? and ddate = ?",
                         {staffNo, DateTime{tuesday.addDays(-1)}}),
                  120);
    }
}

// Two threads with their own connections recalculate the same Tuesday at once. Both succeed, and
// the stored events and not2 are those of a single run, with no piece doubled.
TEST_F(EngineWeeksTest, TwoThreadsRecalculatingOneDayGiveTheResultOfOne)
{
    const std::string staffNo = officeWorker();
    const Date monday{2025, 7, 21};
    const Date tuesday = monday.addDays(1);
    {
        EngineContext c = request_->context();
        weekWithLateTuesday(c, staffNo, monday);
    }
    // Each thread writes only its own slot, and the threads are joined before the slots are read.
    std::vector<std::string> errors(2);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            Request own(home(), "audit-thread-" + std::to_string(i) + ".zvl");
            EngineContext c = own.context();
            errors[static_cast<size_t>(i)] = RecalculateDay(c, staffNo, tuesday).errorText;
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(errors, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(eventsOn(request_->employee, staffNo, tuesday),
              (std::vector<std::string>{"09:00-13:00 BASIC 240", "13:00-13:30 BASIC 30", "13:30-17:00 BASIC 210",
                                        "17:00-19:00 OT15 120", "19:00-19:30 OT20 30"}));
    EXPECT_EQ(number("select not2 from tempwork where staffno = ? and ddate = ?", {staffNo, DateTime{monday}}), 30);
}

// first is 28 days before the start of kToday's week as weekday() counts it, and each employee's
// 28 days from there are recalculated.
TEST_F(EngineWeeksTest, RecalculatingTheDemoWeeksWritesNothing)
{
    // The demo calculates its weeks with the engine (clocking histories
    // included): recalculating them must find every stored figure, pay code
    // and split event as it is, under each of the demo's schemes.
    const Date first = kToday.addDays(-kToday.weekday() - 28);
    std::set<std::string> schemes;
    for (const char* site : {"hospital", "council"}) {
        Request own(home(), std::string("audit-demo-") + site + ".zvl", site);
        EngineContext c = own.context();
        // Takes only staff with a week header dated first, joined to their settings row for the
        // scheme and the clocking flag.
        const db::ResultSet staff = own.employee.query(
            "select w.staffno, s.aovertime, s.lclock from tempwork w join tweektpl s on s.staffno = w.staffno "
            "where w.ddate = ?",
            {DateTime{first}});
        for (const db::Row& row : staff) {
            const std::string staffNo = row[0].asString();
            // Collects the scheme names met, marked ", clocking" for clocking staff, to show below
            // that every one was covered.
            schemes.insert(row[1].asString() + (row[2].asString() == "TRUE" ? ", clocking" : ""));
            const RecalculationResult weeks = RecalculateDays(c, staffNo, first, first.addDays(27));
            EXPECT_EQ(weeks.errorText, "") << site << ' ' << staffNo;
            // All 28 days counted, so each of the four weeks has a header.
            EXPECT_EQ(weeks.daysCalculated, 28) << site << ' ' << staffNo;
            EXPECT_EQ(weeks.rowsWritten, 0) << site << ' ' << staffNo;
            // One call a day reads the day's week on its own.
            for (const Date& day : {first.addDays(3), first.addDays(12), first.addDays(26)})
                EXPECT_EQ(RecalculateDay(c, staffNo, day).rowsWritten, 0)
                    << site << ' ' << staffNo << ' ' << day.format();
        }
        // No audit file for the site's request: none of the calls above logged a write.
        EXPECT_FALSE(fs::exists(own.log.logFileName())) << "no audit lines: nothing was written";
    }
    // Seven scheme and clocking combinations across both sites; each was recalculated at least
    // once above.
    EXPECT_EQ(schemes, (std::set<std::string>{"Daily bands", "Daily bands, clocking", "Day Hours",
                                              "Day Hours, clocking", "Flexi", "Flexi, clocking", "Weekly Hours"}));
}

TEST_F(EngineWeeksTest, TheDemoKnowsEveryPayCodeAndAreaItsRowsUse)
{
    // The engine looks pay codes up in the global database and areas in the
    // work database; the desktop products read both tables in both.
    auto column = [](db::Connection& connection, const std::string& sql) {
        std::set<std::string> values;
        for (const db::Row& row : connection.query(sql))
            values.insert(row[0].asString());
        return values;
    };
    db::Connection& work = request_->work;
    db::Connection& global = request_->global;
    // Pay codes are read from the global database, and the work copy must hold the same set.
    const std::set<std::string> payCodes = column(global, "select apaycode from tpaycode");
    EXPECT_EQ(column(work, "select apaycode from tpaycode"), payCodes);
    // Areas are compared as "iarea adesc" strings, so number and description must both agree
    // between the two databases.
    EXPECT_EQ(column(work, "select iarea || ' ' || adesc from tarea"),
              column(global, "select iarea || ' ' || adesc from tarea"));
    // Every pay code named by the overtime bands, the template events or stored events must exist
    // in the global table.
    std::set<std::string> used;
    for (const char* sql : {"select apayot1 from tovertme", "select apayot2 from tovertme",
                            "select apayot3 from tovertme", "select apaypreot from tovertme",
                            "select apaycode from ttplday"})
        used.merge(column(work, sql));
    used.merge(column(request_->employee, "select distinct apaycode from temphrs"));
    // An empty pay code, as on breaks, names no code to look up.
    used.erase("");
    for (const std::string& code : used)
        EXPECT_TRUE(payCodes.contains(code)) << code;
    // Areas named by template events or stored events must exist in the work database's tarea.
    std::set<std::string> usedAreas = column(work, "select distinct iarea from ttplday");
    usedAreas.merge(column(request_->employee, "select distinct iarea from temphrs"));
    const std::set<std::string> areas = column(work, "select iarea from tarea");
    for (const std::string& area : usedAreas)
        EXPECT_TRUE(areas.contains(area)) << area;
}

// The settings row names a plain week template, not a cycle, so the cycle rules do not apply.
TEST_F(EngineWeeksTest, WeekStartOutsideACycle)
{
    EngineContext c = request_->context();
    const std::string staffNo = officeWorker();
    c.employee.execute("update tweektpl set atemplate = '39 hour week' where staffno = ?", {staffNo});
    // Outside a cycle weekTemplate is not overwritten, so the marker value must come back
    // unchanged.
    std::string weekTemplate = "as passed";
    EXPECT_EQ(WeekStartForDate(c, staffNo, weekTemplate, Date{2025, 8, 13}), (Date{2025, 8, 11})) << "the Monday";
    EXPECT_EQ(weekTemplate, "as passed");

    // A week starting on a Thursday; a later date inside it takes the day row's week date rather
    // than the Monday rule.
    ASSERT_TRUE(CreateBlankWeek(c, staffNo, " ", Date{2025, 8, 21})); // a Thursday week
    EXPECT_EQ(WeekStartForDate(c, staffNo, weekTemplate, Date{2025, 8, 23}), (Date{2025, 8, 21}))
        << "the week date of the day row";

    // With weekStartDay 6 the same Wednesday belongs to the week starting the Sunday before, one
    // day earlier than the Monday.
    c.settings.weekStartDay = 6;
    EXPECT_EQ(WeekStartForDate(c, staffNo, weekTemplate, Date{2025, 8, 13}), (Date{2025, 8, 10})) << "Sunday weeks";
    c.settings.legacyWeekStart = true;
    // With the legacy switch the answer is kToday whatever date is asked.
    EXPECT_EQ(WeekStartForDate(c, staffNo, weekTemplate, Date{2025, 8, 13}), kToday);
    // Restores the template so later tests using officeWorker find Std cycle again.
    c.employee.execute("update tweektpl set atemplate = 'Std cycle' where staffno = ?", {staffNo});
}

TEST_F(EngineWeeksTest, AMissingSchemeIsReportedAndLogged)
{
    EngineContext c = request_->context();
    const std::string staffNo = officeWorker();
    const Date monday{2025, 7, 28};
    weekWithLateTuesday(c, staffNo, monday);
    // The settings row names a scheme that does not exist; it is set back straight after the call,
    // before any expectation can stop the test.
    c.employee.execute("update tweektpl set aovertime = 'No such scheme' where staffno = ?", {staffNo});
    const RecalculationResult result = RecalculateDay(c, staffNo, monday.addDays(1));
    c.employee.execute("update tweektpl set aovertime = 'Day Hours' where staffno = ?", {staffNo});
    // The message starts with the day in dd/mm/yyyy form and names the missing scheme.
    EXPECT_EQ(result.errorText, "29/07/2025: Overtime Template No such scheme does not exist");
    EXPECT_TRUE(errorLogged("No such scheme"));
    // Without a scheme nothing is split off, so all 600 minutes count as normal time.
    EXPECT_EQ(number("select ihours from ttplweek where staffno = ? and ddayofweek = ?",
                     {staffNo, DateTime{monday.addDays(1)}}),
              600)
        << "normal time equals actual time";
}

TEST_F(EngineWeeksTest, AnUnreadableSchemeGivesNoOvertimeAndIsReported)
{
    EngineContext good = request_->context();
    const std::string staffNo = officeWorker();
    const Date monday{2025, 8, 4};
    const Date tuesday = monday.addDays(1);
    weekWithLateTuesday(good, staffNo, monday);
    // A first good run stores the bands, not1 = 120, before the broken work database is used.
    ASSERT_EQ(RecalculateDay(good, staffNo, tuesday).errorText, "");
    db::Connection broken = brokenWork();
    EngineContext failing{broken, good.employee, good.global, good.log, good.user, good.employeeDatabase,
                          good.today, good.settings, {}};

    // The broken work database has no tovertme table, so reading the scheme fails.
    const RecalculationResult r = RecalculateDay(failing, staffNo, tuesday);
    EXPECT_NE(r.errorText.find("TOVERTME"), std::string::npos) << r.errorText;
    // 13 is the length of " Calc Ovetime" with its leading space.
    EXPECT_EQ(r.errorText.substr(r.errorText.size() - 13), " Calc Ovetime") << r.errorText;
    // The day still counts as calculated even though its scheme could not be read.
    EXPECT_EQ(r.daysCalculated, 1);
    EXPECT_EQ(r.rowsWritten, 0) << "the bands stay as the scheme gave them";
    EXPECT_TRUE(errorLogged("Calc Ovetime"));
    const db::Params day{staffNo, DateTime{tuesday}};
    // The earlier 120 is still stored, since this run wrote nothing.
    EXPECT_EQ(number("select not1 from ttplweek where staffno = ? and ddayofweek = ?", day), 120);
}

// A week header locked by another session's open transaction makes the write fail. The result is
// flagged figuresNotWritten, and the day rows of the same write are rolled back too.
TEST_F(EngineWeeksTest, AFailedWriteIsReportedAsFiguresNotWritten)
{
    EngineContext c = request_->context();
    const std::string staffNo = officeWorker();
    const Date monday{2025, 9, 29};
    const Date tuesday = monday.addDays(1);
    weekWithLateTuesday(c, staffNo, monday);
    // Another session has the week header in an open transaction.
    Request other(home(), "audit-other.zvl");
    // The uncommitted update holds the header's lock until the rollback below.
    db::Transaction editing(other.employee);
    editing.execute("update tempwork set acomment = 'editing' where staffno = ? and ddate = ?",
                    {staffNo, DateTime{monday}});

    const RecalculationResult r = RecalculateDays(c, staffNo, monday, monday.addDays(6));
    EXPECT_TRUE(r.figuresNotWritten);
    EXPECT_EQ(r.rowsWritten, 0);
    // The error text holds ": figures not written", and the same text goes to the error ini.
    EXPECT_NE(r.errorText.find(": figures not written"), std::string::npos) << r.errorText;
    EXPECT_TRUE(errorLogged("figures not written"));
    const db::Params day{staffNo, DateTime{tuesday}};
    // Tuesday's not1 stays at 0 even though the day was calculated, because its day row went back
    // with the failed header write.
    EXPECT_EQ(number("select not1 from ttplweek where staffno = ? and ddayofweek = ?", day), 0)
        << "the day rows of the same write were rolled back with it";

    // Once the lock is released, the same call writes, storing Tuesday's 120.
    editing.rollback();
    const RecalculationResult again = RecalculateDays(c, staffNo, monday, monday.addDays(6));
    EXPECT_FALSE(again.figuresNotWritten);
    EXPECT_GT(again.rowsWritten, 0);
    EXPECT_EQ(number("select not1 from ttplweek where staffno = ? and ddayofweek = ?", day), 120);
}

TEST_F(EngineWeeksTest, ACompanyRuleAddedBetweenTwoContextsIsSeen)
{
    // A context reads the scheme's company rules once; the next context
    // reads them again.
    EngineContext c = request_->context();
    const std::string staffNo = officeWorker();
    const Date monday{2025, 10, 13};
    const Date tuesday = monday.addDays(1);
    weekWithLateTuesday(c, staffNo, monday);
    // Counts the "Stayed on" exceptions recorded on that Tuesday.
    const auto stayedOn = [&] {
        return number("select count(*) from tempexc where staffno = ? and devent = ? and adescription = 'Stayed on'",
                      {staffNo, DateTime{tuesday}});
    };
    // Before the rule exists, recalculation records no such exception.
    ASSERT_EQ(RecalculateDay(c, staffNo, tuesday).errorText, "");
    ASSERT_EQ(stayedOn(), 0);

    // Rule 8: the last event ends more than an hour after the template day (19:30 against 17:00).
    request_->work.execute("insert into toverexp (ascheme, aday, irule, blength, lholiday, adesc) "
                           "values ('Day Hours', 'WORK DAYS', 8, 60, 'FALSE', 'Stayed on')");
    // Made after the insert, so it reads the new rule. The rule is deleted before the checks, so a
    // failing check does not leave it for other tests.
    EngineContext next = request_->context();
    const RecalculationResult r = RecalculateDay(next, staffNo, tuesday);
    request_->work.execute("delete from toverexp where adesc = 'Stayed on'");
    EXPECT_EQ(r.errorText, "");
    EXPECT_EQ(stayedOn(), 1);
}

TEST_F(EngineWeeksTest, SettingsRowsAndTemplateLookUps)
{
    EngineContext c = request_->context();
    // Stored in lower case; EnsureWeekSettings asked with the upper-case number must find it and
    // add no second row.
    c.employee.execute("insert into tweektpl (staffno, atemplate) values ('t900', 'Weekend')");
    EnsureWeekSettings(c, "T900");
    EXPECT_EQ(number("select count(*) from tweektpl where upper(staffno) = 'T900'", {}), 1) << "compared upper-case";
    // T901 has no row, so one is made, with the Day Hours scheme.
    EnsureWeekSettings(c, "T901");
    EXPECT_EQ(request_->employee.query("select atemplate, aovertime from tweektpl where staffno = 'T901'").first()[1]
                  .asString(),
              "Day Hours");

    // The week is stored under the lower-case number, and the day's template is then set using the
    // upper-case one.
    ASSERT_TRUE(CreateBlankWeek(c, "t902", " ", Date{2025, 10, 13}));
    SetEmployeeDayTemplate(c, "Weekend", "T902", Date{2025, 10, 15});
    EXPECT_EQ(request_->employee
                  .query("select atemplate from ttplweek where staffno = 't902' and ddayofweek = ?",
                         {DateTime{Date{2025, 10, 15}}})
                  .first()[0]
                  .asString(),
              "Weekend")
        << "the day row is found whatever the staff number's case";

    // Template and day names match in any case; a day the template does not work gives the text
    // "ERROR".
    EXPECT_EQ(TemplateDayStartIfWorking(c.work, "weekend", "saturday"), "08:00");
    EXPECT_EQ(TemplateDayStartIfWorking(c.work, "Weekend", "MONDAY"), "ERROR");
    // 450 minutes for a Night shift Tuesday and 2250 for the whole 37.5-hour template.
    EXPECT_EQ(TemplateDayMinutes(c.work, "Night shift", "TUESDAY").count(), 450);
    EXPECT_EQ(TemplateWeekMinutes(c.work, "37.5 hour week").count(), 2250);
    // Two weeks after the cycle's start for kToday's year, Ward rota is on Night shift.
    EXPECT_EQ(CycleWeekTemplate(c.work, "Ward rota", admin::cycleStart(kToday.year).addDays(14)), "Night shift");
}

TEST_F(EngineWeeksTest, EveryLookUpFindsRowsStoredUnderTheStaffNumberInAnotherCase)
{
    // Each case stores rows under "ab5n" (some under "AB5n" as well) and asks
    // for "AB5n".
    const Date monday{2025, 10, 20};
    const Date tuesday = monday.addDays(1);
    // A settings row on Std cycle with the Flexi scheme, allowances carried as given.
    auto settingsRow = [&](const std::string& staffNo, const char* carriesAllowances) {
        request_->employee.execute("insert into tweektpl (staffno, atemplate, aovertime, lclock, lallow, llastweek) "
                                   "values (?, 'Std cycle', 'Flexi', 'FALSE', ?, 'FALSE')",
                                   {staffNo, carriesAllowances});
    };
    // Counts in any case by comparing upper(staffno) with the upper-cased number.
    auto rowsOf = [&](const char* table, const char* dateColumn, const std::string& staffNo, const Date& date) {
        return number(std::string("select count(*) from ") + table + " where upper(staffno) = ? and " + dateColumn +
                          " = ?",
                      {toUpper(staffNo), DateTime{date}});
    };
    // Each case stores rows under the lower-case number with store and checks them through the
    // upper-case one with found.
    struct Case {
        const char* lookUp;
        std::function<void(EngineContext&, const std::string& stored)> store;
        std::function<bool(EngineContext&, const std::string& asked)> found;
    };
    const Case cases[] = {
        {"a week header: the week exists",
         [&](EngineContext& c, const std::string& stored) { ASSERT_TRUE(CreateBlankWeek(c, stored, " ", monday)); },
         [&](EngineContext& c, const std::string& asked) { return !CreateBlankWeek(c, asked, " ", monday); }},
        {"day rows of a week starting on Thursday: the week overlaps",
         [&](EngineContext& c, const std::string& stored) {
             ASSERT_TRUE(CreateBlankWeek(c, stored, " ", monday.addDays(3)));
         },
         [&](EngineContext& c, const std::string& asked) {
             // The Thursday week's day rows overlap Monday's week, so a refusal means they were
             // found.
             return !CreateEmployeeWeek(c, asked, "37.5 hour week", monday);
         }},
        {"the latest week: no recent week is added",
         [&](EngineContext& c, const std::string& stored) { ASSERT_TRUE(CreateBlankWeek(c, stored, " ", monday)); },
         [&](EngineContext& c, const std::string& asked) {
             // The number of headers stays at 1, so the existing week counted as the recent one.
             EnsureRecentWeek(c, asked, " ", monday.addDays(4));
             return rowsOf("tempwork", "ddate", asked, monday) == 1 &&
                    number("select count(*) from tempwork where upper(staffno) = ?", {asked}) == 1;
         }},
        {"the settings row: template, scheme, no second row",
         [&](EngineContext&, const std::string& stored) { settingsRow(stored, "FALSE"); },
         [&](EngineContext& c, const std::string& asked) {
             EnsureWeekSettings(c, asked);
             // Scheme, template and cycle are all read from the lower-case row, and no second
             // settings row was added.
             return EmployeeOvertimeScheme(c, asked) == "Flexi" &&
                    detail::readWorkSettings(c, asked).templateName == "Std cycle" &&
                    !EmployeeCycleTemplateForDate(c, asked, tuesday).empty() &&
                    number("select count(*) from tweektpl where upper(staffno) = ?", {asked}) == 1;
         }},
        {"a day row: its template and week date",
         [&](EngineContext& c, const std::string& stored) {
             ASSERT_TRUE(CreateBlankWeek(c, stored, "Weekend", monday));
         },
         [&](EngineContext& c, const std::string& asked) {
             // The day row's template and its week date both come from the lower-case week.
             return EmployeeTemplateForDate(c, asked, tuesday) == "Weekend" &&
                    WeekDateOfDay(c, asked, tuesday) == std::optional<Date>(monday);
         }},
        {"allowances of the week before, stored in both cases: both carried forward",
         [&](EngineContext&, const std::string& stored) {
             settingsRow(stored, "TRUE");
             // The same allowance for the week before is stored once under each case; both must be
             // carried into the new week, giving a count of 2 on monday.
             for (const auto& [staffNo, key] : {std::pair{stored, 1}, std::pair{toUpper(stored), 2}})
                 request_->employee.execute("insert into tempsp (staffno, ikey, aspcode, dstart, dend) "
                                            "values (?, ?, 'MEALS', ?, ?)",
                                            {staffNo, key, DateTime{monday.addDays(-7)}, DateTime{monday.addDays(-7)}});
         },
         [&](EngineContext& c, const std::string& asked) {
             return CreateEmployeeWeek(c, asked, "37.5 hour week", monday) &&
                    rowsOf("tempsp", "dstart", asked, monday) == 2;
         }},
        {"day rows and events stored in another case than their header: recalculated",
         [&](EngineContext& c, const std::string& stored) {
             settingsRow(stored, "FALSE");
             weekWithLateTuesday(c, stored, monday);
             c.employee.execute("update tweektpl set aovertime = 'Day Hours' where staffno = ?", {stored});
             // Only the header moves to upper case, while day rows and events keep the lower-case
             // number.
             c.employee.execute("update tempwork set staffno = upper(staffno) where staffno = ?", {stored});
         },
         [&](EngineContext& c, const std::string& asked) {
             // The scheme was switched back to Day Hours, so success gives Tuesday's not1 of 120
             // across the mixed cases.
             return RecalculateDay(c, asked, tuesday).errorText.empty() &&
                    number("select not1 from ttplweek where upper(staffno) = ? and ddayofweek = ?",
                           {asked, DateTime{tuesday}}) == 120;
         }},
    };
    // Each case gets its own number, ab51, ab52 and so on, and a fresh context, so the rows of one
    // case cannot satisfy another.
    int n = 0;
    for (const Case& lookUp : cases) {
        const std::string stored = "ab5" + std::to_string(++n);
        EngineContext c = request_->context();
        lookUp.store(c, stored);
        EXPECT_TRUE(lookUp.found(c, toUpper(stored))) << lookUp.lookUp;
    }
}

// A test of the time conversions that needs no database. A day fraction is stored as a time on the
// zero date, with whole days carried into the date, and read back again.
TEST(StoredTimes, KeepTheDayPastMidnight)
{
    const Date base = kZeroDate;
    struct Case {
        const char* name;
        double fraction;
        DateTime stored;
    };
    // 1.25 days is one day plus 6 hours, so 06:00 of the next day; 61/86400 of a day is one minute
    // and one second.
    const Case cases[] = {
        {"midnight", 0.0, DateTime{base}},
        {"noon", 0.5, DateTime{base, 12, 0, 0}},
        {"24:00 is the next day's midnight", 1.0, DateTime{base.addDays(1)}},
        {"06:00 of the next morning", 1.25, DateTime{base.addDays(1), 6, 0, 0}},
        {"to the second", 1.0 / 86400 * 61, DateTime{base, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        // Converted both ways: fraction to stored value exactly, and stored value back to a
        // fraction within 1e-9.
        EXPECT_EQ(detail::timeValue(TimeOfDay::fromDayFraction(c.fraction)), db::Value(c.stored)) << c.name;
        EXPECT_NEAR(detail::timeOf(db::Value(c.stored)).dayFraction(), c.fraction, 1e-9) << c.name;
    }
    // A NULL value reads as midnight.
    EXPECT_EQ(detail::timeOf(db::Value()).dayFraction(), 0.0) << "NULL";
}

} // namespace
} // namespace zorv::engine
