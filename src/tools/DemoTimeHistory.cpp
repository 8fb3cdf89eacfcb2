/*
 * Builds one employee's simulated clocking and timesheet history for the demo. It runs day by day
 * from the later of the calendar's history start and the Monday after the week of joining, up to
 * the history end. addClockingHistory drives ClockingWriter: simulate decides each day's plan,
 * leave or random clock times, and writeDay turns that into engine events, controller transactions
 * and late entries. writeWeek has the DemoWeek calculate and store the week, then writes pay
 * sign-off lines from WeekTotals. A running month balance feeds flexi carry-forward rows, and
 * addTimesheets separately writes weekly TIMES headers with their TMESHEET detail rows.
 */
#include "tools/DemoTimeHistory.h"

#include "tools/DemoEngine.h"
#include "tools/DemoReference.h"
#include "tools/RowValues.h"
#include "tools/WorkTemplates.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <memory>
#include <optional>

namespace zorv::admin {

namespace {

// Clock-in must be more than this many minutes after the planned start to count as late, so 5
// minutes writes no TEMPLAT row and 6 does.
constexpr int kLateAfterMinutes = 5;
constexpr int kMinutesPerDay = 24 * 60;
// Weeks whose Monday lies at least this many weeks before the history end are signed off as
// approved and locked.
constexpr int kApprovedWeeksBack = 4;
// Bound in hours, both positive and negative, of one monthly flexi carry-forward.
constexpr double kMaxCarryHours = 7.4;

/// What happened on one day of the history.
struct Day {
    Date date;
    const WeekTemplate* week;
    DayPlan plan;
    // Null unless an absence span covers a planned work day.
    const AbsenceSpan* absence = nullptr;
    bool publicHoliday = false;
    // Clock times are minutes from midnight of date; clockOut can pass a full day for a night
    // shift.
    int clockIn = 0;
    int clockOut = 0;
    int worked = 0; ///< paid minutes
    int leave = 0;  ///< minutes of leave or public holiday

    bool isWorked() const { return worked > 0; }
    int expected() const { return plan.expectedMinutes(); }
};

/// The leave of one week, for its sign-off lines.
struct WeekTotals {
    Date monday;
    int leave = 0;
    // sick and bankHoliday are shares of leave, so the annual leave line is leave less both.
    int sick = 0;
    int bankHoliday = 0;
};

// Returns the first span in absences that covers the date, or nullptr.
const AbsenceSpan* absenceOn(const std::vector<AbsenceSpan>& absences, const Date& date)
{
    for (const AbsenceSpan& span : absences) {
        if (span.covers(date))
            return &span;
    }
    return nullptr;
}

// Employee-side rows (carry forward, late entries) go through the context's db; controller and
// sign-off rows go into work. It holds references only, so the context, employee and work content
// must outlive it.
class ClockingWriter {
public:
    ClockingWriter(RecordContext& context, const Employee& e, DatabaseContent& work)
        : c_(context), e_(e), work_(work)
    {
    }

    // A day with no planned work returns with nothing worked or on leave. A work day under an
    // absence or public holiday takes its expected minutes as leave and is not clocked. Only other
    // work days get clock times; for example, a 450-minute plan on a public holiday gives leave
    // 450 and worked 0.
    Day simulate(const Date& date, const std::vector<AbsenceSpan>& absences)
    {
        const CycleTemplate& cycle = cycleTemplate(e_.cycle);
        Day day{date, &weekTemplateOn(cycle, c_.calendar.year(), date), {}};
        day.plan = day.week->on(date);
        if (!day.plan.isWorkDay())
            return day;
        day.absence = absenceOn(absences, date);
        day.publicHoliday = c_.calendar.isPublicHoliday(date);
        if (day.absence || day.publicHoliday) {
            day.leave = day.expected();
            return day;
        }
        clock(day);
        return day;
    }

    /// The day's events into its week, and the clock transactions and late
    /// arrivals of a worked day.
    void writeDay(DemoWeek& week, const Day& day)
    {
        if (day.isWorked()) {
            writeWorkedEvents(week, day);
            writeClockTransactions(day);
            writeLateness(day);
        } else if (day.leave > 0) {
            writeLeaveEvent(week, day);
        }
    }

    /// The week as the engine calculated it, and its payroll sign-off lines.
    void writeWeek(DemoWeek& rows, const WeekTotals& week)
    {
        // The calculation must come first: writeSignOff reads the header totals it fills.
        rows.calculate();
        rows.store();
        writeSignOff(week, rows);
    }

    void writeCarryForward(const Date& from, const Date& to, int balanceMinutes)
    {
        // Minutes become hours rounded to two places, then clamped: 95 minutes gives 1.5833,
        // rounded 1.58; 500 minutes gives 8.33, clamped to 7.4.
        const double hours = std::clamp(std::round(balanceMinutes / 60.0 * 100) / 100, -kMaxCarryHours, kMaxCarryHours);
        c_.db.table("CARRYFOR", {"STAFFNO", "IKEY", "DFROM", "DTO", "LAMOUNT", "APPROVEDBY", "MNOTES", "IHOLKEY",
                                 "AEDITEDBY", "DEDITEDON"})
            .add({e_.staffNo, c_.keys.next(), dateValue(from), dateValue(to), money(hours), "supervisor",
                  "SYSTEM ENTRY", 0, "", dateValue(to.addDays(1))});
    }

    void writeControllerNumber()
    {
        // The controller number equals the staff number, the PIN is a random number zero-padded to
        // four digits (42 becomes 0042), and the employee starts OUT.
        work_.table("CONTROLLER_EMP_INFO", {"STAFFNO", "EMP_NUM", "NAME", "PIN_NUM", "IN_OUT"})
            .add({e_.staffNo, e_.staffNo, e_.fullName(), fmt::format("{:04}", c_.random.below(10000)), "OUT"});
    }

private:
    void clock(Day& day)
    {
        const DayPlan& plan = day.plan;
        // Flexi staff clock in from 45 minutes early to 30 late and stay the planned span give or
        // take; others are mostly punctual, with an occasional late start or long stay.
        if (e_.overtime == "Flexi") {
            day.clockIn = plan.start + c_.random.between(-45, 30);
            day.clockOut = day.clockIn + plan.end - plan.start + c_.random.between(-30, 45);
        } else {
            // The late draw of 6 to 25 minutes always exceeds kLateAfterMinutes and the punctual
            // draw of -12 to 4 never does, so writeLateness records exactly the late days of
            // non-flexi staff.
            const bool late = c_.random.chance(8);
            day.clockIn = plan.start + (late ? c_.random.between(6, 25) : c_.random.between(-12, 4));
            const bool stays = c_.random.chance(20);
            day.clockOut = plan.end + (stays ? c_.random.between(30, 120) : c_.random.between(-2, 12));
        }
        // Paid minutes exclude the planned break: 475 to 970 (07:55 to 16:10) with a 30-minute
        // break gives 465.
        day.worked = day.clockOut - day.clockIn - plan.breakMinutes;
    }

    void writeWorkedEvents(DemoWeek& week, const Day& day)
    {
        // The break always sits at its planned time, whatever the clock times, splitting the day
        // into work, lunch and work.
        const int breakEnd = day.plan.breakStart + day.plan.breakMinutes;
        week.addEvent(day.date, day.clockIn, day.plan.breakStart, "Work", "Basic", 1, "BASIC", true, false, false);
        week.addEvent(day.date, day.plan.breakStart, breakEnd, "Lunch", "Break", 2, "", false, true, false);
        week.addEvent(day.date, breakEnd, day.clockOut, "Work", "Basic", 1, "BASIC", true, false, false);
        week.setClocking(day.date, day.clockIn, day.clockOut);
    }

    void writeLeaveEvent(DemoWeek& week, const Day& day)
    {
        const int start = day.plan.start;
        // A public holiday takes precedence over an absence on the same day and is booked as PH.
        if (day.publicHoliday) {
            week.addEvent(day.date, start, start + day.leave, "Public Holiday", "Holiday", 3, "PH", true, false, true);
            return;
        }
        const bool annual = day.absence->annualLeave;
        // Spans flagged annualLeave book as Holiday code AL; all others as Absence code SICK.
        week.addEvent(day.date, start, start + day.leave, std::string(day.absence->category),
                      annual ? "Holiday" : "Absence", annual ? 3 : 4, annual ? "AL" : "SICK", true, false, annual);
        if (day.absence->type == "Absence")
            week.markSick(day.date);
    }

    void writeClockTransactions(const Day& day)
    {
        auto& transactions = work_.table("CONTROLLER_LOGIN_INFO",
                                         {"LOGIN_NUM", "EMP_NUM", "CONTROLLER_NUM", "PIN_NUM", "PIN_REQUIRED",
                                          "ACCESS_GRANTED", "CONTROLLER_TYPE", "VALIDATED", "CONTROLLER_TS",
                                          "SERVER_TS", "TIME_USER", "READER_SIDE", "SPRVISOR_NUM", "AREA_CODE"});
        // One transaction per punch: clock-in on reader side 0, clock-out on side 1. Minutes past
        // a day roll the date on, so 1500 minutes is the next day at 01:00.
        for (const auto& [minutes, side] : {std::pair{day.clockIn, 0}, std::pair{day.clockOut, 1}}) {
            // A night shift clocks out on the next morning.
            const db::Value when = dateTimeValue(day.date.addDays(minutes / kMinutesPerDay), minutes % kMinutesPerDay);
            transactions.add({c_.keys.next(), e_.staffNo, e_.area, "xxxx", 0, 1, 1, 1, when, when, 0, side, "",
                              std::to_string(e_.area)});
        }
    }

    void writeLateness(const Day& day)
    {
        const int late = day.clockIn - day.plan.start;
        if (e_.overtime == "Flexi" || late <= kLateAfterMinutes)
            return;
        c_.db.table("TEMPLAT", {"STAFFNO", "IKEY", "DDATE", "NMINUTES", "MCOMMENTS"})
            .add({e_.staffNo, c_.keys.next(), dateValue(day.date), double(late),
                  c_.random.chance(50) ? "Traffic" : "Public transport delayed"});
    }

    /// Normal time, each overtime band under its pay code, and the leave.
    void writeSignOff(const WeekTotals& week, const DemoWeek& rows)
    {
        // A week starting 28 days or more before the history end is approved, locked and signed by
        // the timekeeper; later weeks stay open with no user.
        const bool approved = week.monday.addDays(7 * kApprovedWeeksBack) <= c_.calendar.historyEnd();
        const std::string centre = costCentre(e_.area);
        // Lines of zero or negative minutes are skipped, so a week without overtime writes only
        // its Basic and leave lines.
        auto line = [&](std::string_view type, std::string_view code, int minutes, bool holiday, bool bank) {
            if (minutes <= 0)
                return;
            work_.table("PAYSIGN", {"STAFFNO", "IKEY", "DSTART", "DEND", "APAYTYPE", "ACODE", "ACENTRE",
                                    "AORIGPAYTYPE", "AORIGCODE", "AORIGCENTRE", "AUSER", "NVALUE", "NORIGINALVALUE",
                                    "LHOLIDAY", "LBANKHOL", "LLOCK", "MCOMMENTS"})
                .add({e_.staffNo, c_.keys.next(), dateValue(week.monday), dateValue(week.monday.addDays(6)),
                      std::string(type), std::string(code), centre, std::string(type), std::string(code), centre,
                      approved ? "timekeeper" : "", money(minutes), money(minutes), truth(holiday), truth(bank),
                      truth(approved), nullptr});
        };
        const engine::WeekHeader& h = rows.rows().header;
        const engine::OvertimeScheme& scheme = rows.scheme();
        // Basic excludes the leave minutes, which appear on their own leave and sickness lines.
        line("Basic", "BASIC", static_cast<int>(h.weekHours.count()) - week.leave, false, false);
        line("Overtime", scheme.payPre, static_cast<int>(h.morningOt.count()), false, false);
        line("Overtime", scheme.payOt1, static_cast<int>(h.ot1.count()), false, false);
        line("Overtime", scheme.payOt2, static_cast<int>(h.ot2.count()), false, false);
        line("Overtime", scheme.payOt3, static_cast<int>(h.ot3.count()), false, false);
        line("Leave", "AL", week.leave - week.sick - week.bankHoliday, true, false);
        line("Leave", "PH", week.bankHoliday, true, true);
        line("Sickness", "SICK", week.sick, false, false);
    }

    RecordContext& c_;
    const Employee& e_;
    DatabaseContent& work_;
};

// Worked days add nothing here, since their leave is zero.
void addToWeek(WeekTotals& week, const Day& day)
{
    week.leave += day.leave;
    if (day.publicHoliday)
        week.bankHoliday += day.leave;
    if (day.absence && day.absence->type == "Absence")
        week.sick += day.leave;
}

// True when the next day falls in another month, e.g. 31 January or 29 February of a leap year.
bool isLastDayOfMonth(const Date& date) { return date.addDays(1).month != date.month; }

} // namespace

void addClockingHistory(RecordContext& c, const Employee& e, const std::vector<AbsenceSpan>& absences,
                        DatabaseContent& work)
{
    ClockingWriter writer(c, e, work);
    writer.writeControllerNumber();
    const Date first = std::max(c.calendar.historyStart(), mondayOf(e.joined).addDays(7));
    const CycleTemplate& cycle = cycleTemplate(e.cycle);
    WeekTotals week{first};
    // rows is the current week's DemoWeek; a new one opens on the first day and on each weekday 0.
    std::unique_ptr<DemoWeek> rows;
    std::optional<Date> monthStart;
    int monthBalance = 0;
    for (Date date = first; date <= c.calendar.historyEnd(); date = date.addDays(1)) {
        if (!rows || date.weekday() == 0) {
            auto next = std::make_unique<DemoWeek>(c, e, date, weekTemplateOn(cycle, c.calendar.year(), date));
            // The old week hands over its overflow and the previous day's last end before it is
            // replaced. This way a night shift crossing into the new week is kept, and rest is
            // measured from it.
            if (rows) {
                next->takeOverflow(*rows); // the morning of a Sunday night shift
                next->setPreviousDayLastEnd(rows->lastEndOn(date.addDays(-1)));
            }
            rows = std::move(next);
        }
        const Day day = writer.simulate(date, absences);
        writer.writeDay(*rows, day);
        addToWeek(week, day);
        // monthStart stays empty until a first of the month is reached, so a partial first month
        // writes no carry-forward but still resets its balance.
        if (date.day == 1)
            monthStart = date;
        // A worked 465 against 450 expected adds 15; a leave day adds its expected minutes less
        // expected, so 0.
        monthBalance += day.worked + day.leave - day.expected();
        // Weekday 6 closes the week: it is calculated, stored and signed off, and fresh totals
        // start on the next day.
        if (date.weekday() == 6) {
            writer.writeWeek(*rows, week);
            week = WeekTotals{date.addDays(1)};
        }
        if (isLastDayOfMonth(date)) {
            if (monthStart && e.overtime == "Flexi")
                writer.writeCarryForward(*monthStart, date, monthBalance);
            monthBalance = 0;
        }
    }
}

// Writes one timesheet for every seven days from the first history day: a TIMES header with week
// totals, and a TMESHEET row of daily hours with four punches per day.
void addTimesheets(RecordContext& c, const Employee& e, const std::vector<AbsenceSpan>& absences)
{
    auto& headers = c.db.table("TIMES", {"STAFFNO", "ITIMESNO", "WEEKENDDATE", "TOTALHOURS", "WDOVERTIME",
                                         "WEOVERTIME"});
    auto& sheets = c.db.table(
        "TMESHEET",
        {"STAFFNO",       "ITIMESNO",      "WEEKENDDATE", "IKEY",          "AACTIVITY",     "NMONDAY",
         "NTUESDAY",      "NWEDNESDAY",    "NTHURSDAY",   "NFRIDAY",       "NSATURDAY",     "NSUNDAY",
         "WEEKTOTAL",     "MONSTART",      "MONLUNCHSTART", "MONLUNCHEND", "MONEND",        "TUESTART",
         "TUELUNCHSTART", "TUELUNCHEND",   "TUEEND",      "WEDSTART",      "WEDLUNCHSTART", "WEDLUNCHEND",
         "WEDEND",        "THUSTART",      "THULUNCHSTART", "THULUNCHEND", "THUEND",        "FRISTART",
         "FRILUNCHSTART", "FRILUNCHEND",   "FRIEND",      "SATSTART",      "SATLUNCHSTART", "SATLUNCHEND",
         "SATEND",        "SUNSTART",      "SUNLUNCHSTART", "SUNLUNCHEND", "SUNEND"});
    const CycleTemplate& cycle = cycleTemplate(e.cycle);
    const Date first = std::max(c.calendar.historyStart(), mondayOf(e.joined).addDays(7));
    for (Date monday = first; monday <= c.calendar.historyEnd(); monday = monday.addDays(7)) {
        const WeekTemplate& week = weekTemplateOn(cycle, c.calendar.year(), monday);
        // One hours value and four punches per weekday, Monday to Sunday, so the row lines up with
        // the TMESHEET columns.
        db::Params hours;
        db::Params punches;
        double total = 0;
        for (int d = 0; d < 7; ++d) {
            const Date date = monday.addDays(d);
            const DayPlan& plan = week.on(date);
            // A day counts only when the template plans work, the calendar has a working day and
            // no absence covers it.
            const bool works = plan.isWorkDay() && c.calendar.isWorkingDay(date) && !absenceOn(absences, date);
            if (!works) {
                hours.push_back(money(0));
                // Idle days still push four zero punches to keep the later days' columns aligned.
                for (int p = 0; p < 4; ++p)
                    punches.push_back(timeValue(0));
                continue;
            }
            const int start = plan.start + c.random.between(-10, 5);
            const int end = plan.end + (c.random.chance(15) ? c.random.between(30, 90) : c.random.between(-5, 10));
            // Rounded to two places: 480 to 990 with a 30-minute break gives 480 minutes, 8.00
            // hours.
            const double dayHours = std::round((end - start - plan.breakMinutes) / 60.0 * 100) / 100;
            total += dayHours;
            hours.push_back(money(dayHours));
            for (int minutes : {start, plan.breakStart, plan.breakStart + plan.breakMinutes, end})
                punches.push_back(timeValue(minutes));
        }
        const int number = c.keys.next();
        const Date sunday = monday.addDays(6);
        // Weekday overtime is the hours beyond the template's expected week, never negative;
        // weekend overtime is written as zero.
        const double overtime = std::max(0.0, total - week.expectedWeekMinutes() / 60.0);
        headers.add({e.staffNo, number, dateValue(sunday), money(total), money(overtime), money(0)});
        // Five leading values, 7 daily hours, the week total and 28 punches make 41, matching the
        // column list.
        db::Params row = {e.staffNo, number, dateValue(sunday), c.keys.next(), "Road maintenance"};
        row.insert(row.end(), hours.begin(), hours.end());
        row.push_back(money(total));
        row.insert(row.end(), punches.begin(), punches.end());
        sheets.add(std::move(row));
    }
}

} // namespace zorv::admin
