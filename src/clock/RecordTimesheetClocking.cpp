/*
 * Records one clocking in an employee's weekly timesheet. Under a WeekLock, SheetClocking finds
 * the TIMES row for the week ending on Sunday, or stages a new one. It puts the punch into the
 * week's first TMESHEET row and recomputes that row's day and week hours, then the TIMES totals
 * over all rows. Every write is a step of one SavePlan that runSave applies at the end. A
 * controller transaction follows separately, and its failure is only logged.
 */
#include "clock/RecordTimesheetClocking.h"

#include "clock/DayHours.h"
#include "clock/WriteControllerTransaction.h"
#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/TdmMain.h"
#include "data/UniqueKeys.h"
#include "data/db/Connection.h"
#include "engine/WeekLocks.h"
#include "log/ErrorLog.h"

#include <array>
#include <cmath>

namespace zorv::clock {

namespace {
constexpr const char* kRecorded = "Clocking recorded";
constexpr const char* kActivity = "Remote login";
constexpr int kDaysPerWeek = 7;
// Weekday indices 5 and 6 (Saturday, Sunday) count as weekend hours in totals.
constexpr int kFirstWeekendDay = 5; // Saturday
constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

/// The columns of one weekday in TmeSheet.
struct DayColumns {
    std::string start, lunchStart, lunchEnd, end, hours;
};

// For weekday 2 this gives WEDSTART, WEDLUNCHSTART, WEDLUNCHEND, WEDEND and NWEDNESDAY.
DayColumns dayColumns(int weekday)
{
    const std::string d = toUpper(shortDayName(weekday));
    return {d + "START", d + "LUNCHSTART", d + "LUNCHEND", d + "END", "N" + toUpper(longDayName(weekday))};
}

/// A stored time column as a fraction of a day; NULL and the zero date's
/// midnight read as 0 ("not punched").
double fractionOf(const db::Value& value)
{
    if (value.isNull())
        return 0;
    const DateTime t = value.asDateTime();
    // Whole days after kZeroDate are added to the time-of-day fraction. 13:30 on the zero date
    // reads as 0.5625, and the same time one day later reads as 1.5625.
    const auto days = static_cast<double>(t.date.dayNumber() - kZeroDate.dayNumber());
    return days +
           (t.hour * kSecondsPerHour + t.minute * kSecondsPerMinute + t.second) / static_cast<double>(kSecondsPerDay);
}

db::Value timeColumn(double fraction)
{
    // Rounded to whole seconds and stored on kZeroDate: 0.5625 becomes 48600 s, or 13:30:00.
    const long long seconds = std::llround(fraction * kSecondsPerDay);
    return DateTime{kZeroDate, static_cast<int>(seconds / kSecondsPerHour),
                    static_cast<int>(seconds / kSecondsPerMinute % kSecondsPerMinute),
                    static_cast<int>(seconds % kSecondsPerMinute)};
}

// A NULL day total counts as 0 hours.
double hoursOf(const db::Value& value) { return value.isNull() ? 0 : value.asDouble(); }

/// One TmeSheet row of the week: its key and its seven day totals.
struct SheetRow {
    int key = 0;
    std::array<double, kDaysPerWeek> days{};
};

class SheetClocking {
public:
    SheetClocking(ClockingStores& stores, const std::string& staffNo, const DateTime& when)
        : stores_(stores), employee_(stores.main.connection(stores.main.employeeAlias())), staffNo_(staffNo),
          when_(when), weekEnd_(weekEndFor(when.date))
    {
        plan_.user = stores.user;
    }

    // week() must run first because punch and totals need its iTimesNo, and punch fills rows_ for
    // totals. Nothing is written until runSave applies every staged step.
    void run()
    {
        const int timesNo = week();
        punch(timesNo);
        totals(timesNo);
        data::runSave(employee_, plan_, stores_.main.wcLogFile);
    }

private:
    // Every step is tagged with the staff number; the TIMES totals step carries no audit text.
    void step(std::string sql, db::Params params, std::string audit = {})
    {
        plan_.steps.push_back({std::move(sql), std::move(params), std::move(audit), staffNo_});
    }

    /// The iTimesNo of the week's TIMES row; a new row is staged when there is none.
    int week()
    {
        // Weeks are scanned newest first for an exact match on the week-end date; rows with a NULL
        // date are skipped.
        for (const auto& row : employee_.query("select ITIMESNO, WEEKENDDATE from TIMES where STAFFNO = ? order by "
                                               "WEEKENDDATE desc",
                                               {staffNo_}))
            if (!row[1].isNull() && row[1].asDate() == weekEnd_)
                return static_cast<int>(row[0].asInt());
        // The key comes from the unique counter now, but the TIMES insert is only staged and runs
        // with the other steps.
        const int timesNo = stores_.main.NextUnique(data::kUniqueCounter);
        step("insert into TIMES (STAFFNO, ITIMESNO, WEEKENDDATE) values (?, ?, ?)",
             {staffNo_, timesNo, DateTime{weekEnd_}}, "Timesheet week ending " + weekEnd_.format() + " added");
        return timesNo;
    }

    /// Puts the clocking into the week's first sheet row (added when missing)
    /// and keeps the week's rows for the totals.
    void punch(int timesNo)
    {
        const int weekday = when_.date.weekday();
        const DayColumns c = dayColumns(weekday);
        DayPunches day;
        auto rows = employee_.query("select * from TMESHEET where STAFFNO = ? and ITIMESNO = ? order by IKEY",
                                    {staffNo_, timesNo});
        for (const auto& row : rows) {
            // All rows' seven day totals are kept, so the TIMES totals cover every row of the
            // week, not just the punched one.
            SheetRow sheet{static_cast<int>(row["IKEY"].asInt()), {}};
            for (int d = 0; d < kDaysPerWeek; ++d)
                sheet.days.at(static_cast<size_t>(d)) = hoursOf(row[dayColumns(d).hours]);
            rows_.push_back(sheet);
        }
        // A week without sheet rows gets a new staged row whose day totals all start at 0, and the
        // punch starts from an empty day.
        if (rows.empty()) {
            rows_.push_back({stores_.main.NextUnique(data::kUniqueCounter), {}});
            step("insert into TMESHEET (STAFFNO, ITIMESNO, WEEKENDDATE, IKEY, AACTIVITY) values (?, ?, ?, ?, ?)",
                 {staffNo_, timesNo, DateTime{weekEnd_}, rows_.front().key, kActivity});
        } else {
            // Only the first row, the lowest IKEY, supplies the existing punches.
            const auto& first = rows.first();
            day = {fractionOf(first[c.start]), fractionOf(first[c.lunchStart]), fractionOf(first[c.lunchEnd]),
                   fractionOf(first[c.end])};
        }
        const double t = punchTime(when_);
        // Chosen in the same order addPunch fills, and taken before addPunch changes day. With
        // start and lunch start set, LUNCHEND is written; with all three set, END is overwritten.
        const std::string column = day.start == 0        ? c.start
                                   : day.lunchStart == 0 ? c.lunchStart
                                   : day.lunchEnd == 0   ? c.lunchEnd
                                                         : c.end;
        addPunch(day, t);
        SheetRow& first = rows_.front();
        // This weekday's hours are recomputed from all four punches and rounded; the first row's
        // other days keep their stored totals.
        first.days.at(static_cast<size_t>(weekday)) =
            roundCents(DayHours(day.end, day.lunchEnd, day.lunchStart, day.start));
        // WEEKTOTAL sums only the first row's seven days.
        double weekTotal = 0;
        for (double hours : first.days)
            weekTotal += hours;
        step("update TMESHEET set " + column + " = ?, " + c.hours +
                 " = ?, WEEKTOTAL = ? where STAFFNO = ? and "
                 "ITIMESNO = ? and IKEY = ?",
             {timeColumn(t), first.days.at(static_cast<size_t>(weekday)), roundCents(weekTotal), staffNo_, timesNo,
              first.key},
             "Timesheet clocking " + when_.format() + " in " + column);
    }

    /// The week's hours, weekday overtime above 39 hours and weekend hours.
    void totals(int timesNo)
    {
        // Example: weekday hours 41.5 and weekend 4 store TOTALHOURS 45.5, WDOVERTIME 2.5 and
        // WEOVERTIME 4; all weekend hours count as weekend overtime.
        double weekday = 0;
        double weekend = 0;
        for (const SheetRow& row : rows_)
            for (int d = 0; d < kDaysPerWeek; ++d)
                (d < kFirstWeekendDay ? weekday : weekend) += row.days.at(static_cast<size_t>(d));
        step("update TIMES set TOTALHOURS = ?, WDOVERTIME = ?, WEOVERTIME = ? where STAFFNO = ? and ITIMESNO = ?",
             {roundCents(weekday + weekend), roundCents(weekdayOvertime(weekday)), roundCents(weekend), staffNo_,
              timesNo});
    }

    ClockingStores& stores_;
    db::Connection& employee_;
    std::string staffNo_;
    DateTime when_;
    Date weekEnd_;
    data::SavePlan plan_;
    std::vector<SheetRow> rows_;
};

} // namespace

ClockingOutcome RecordTimesheetClocking(ClockingStores& stores, const std::string& staffNo, const DateTime& when)
{
    // AuditNotWritten is caught before the general handler, so a sheet saved without its audit
    // lines still counts as recorded.
    try {
        // Serialises clockings per database and staff number until the sheet's save ends; the lock
        // is released before the controller transaction.
        const engine::WeekLock lock(stores.employeeDatabase, staffNo);
        SheetClocking(stores, staffNo, when).run();
    } catch (const data::AuditNotWritten& e) {
        // The sheet is saved; only its audit lines are missing.
        logError("Error-TimesheetAudit", e.what());
    } catch (const std::exception& e) {
        // The user sees only the error-log reference; the controller transaction is skipped on
        // this path.
        return {false, "Clocking not recorded. The details are in the error log, reference " +
                           logErrorForUser("Error-Timesheet", e.what()) + "."};
    }
    try {
        // Written after any saved sheet, including one whose audit failed. If it throws, the error
        // is logged and the clocking is still reported as recorded.
        ControllerTransaction row{staffNo, kTimesheetController, 1, 0, when, 0, std::string(), std::string()};
        WriteControllerTransaction(stores.main, row);
    } catch (const std::exception& e) {
        logError("Error-ControllerTransaction", e.what());
    }
    return {true, kRecorded};
}

} // namespace zorv::clock
