// (c) The working-time rules: the pure rules core on a realistic day (break
// rules and the demo's company rules); RecalculateDays over the four
// calculated weeks of every demo employee with the rules and without them, in
// the same process; and BookAbsence of a two-week holiday with its
// recalculation.

#include "BenchDemo.h"

#include "common/ProgramFolder.h"
#include "data/db/Connection.h"
#include "engine/AbsenceBooking.h"
#include "engine/DayRecalculation.h"
#include "engine/WorkTimeRules.h"
#include "log/LogFile.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace zorv;
using namespace zorv::engine;

// 10 March 2025, a Monday; ruleWeek and BM_RulesCore date everything from it.
constexpr Date kMonday{2025, 3, 10};
// Four weeks, counted from firstCalculatedMonday.
constexpr int kDays = 28;

TimeOfDay at(int hour, int minute = 0) { return TimeOfDay::fromMinutes(hour * 60 + minute); }

/// Monday and Tuesday worked with a short lunch and a late finish.
WeekRows ruleWeek()
{
    // Seven day rows with no template or hours set; only Monday and Tuesday get events.
    WeekRows w;
    w.header.date = kMonday;
    for (int d = 0; d < 7; ++d) {
        DayRow r;
        r.weekDate = kMonday;
        r.date = kMonday.addDays(d);
        r.dayName = std::string(dayNameOf(r.date));
        w.days.push_back(r);
    }
    // 08:10 to 12:30, a 20-minute lunch from 12:30 to 12:50, 12:50 to 17:00, and 17:00 to 19:30.
    const std::pair<TimeOfDay, TimeOfDay> pieces[] = {
        {at(8, 10), at(12, 30)}, {at(12, 30), at(12, 50)}, {at(12, 50), at(17)}, {at(17), at(19, 30)}};
    for (int d = 0; d < 2; ++d) {
        for (std::size_t i = 0; i < 4; ++i) {
            Event e;
            // Monday's events get keys 100 to 103, Tuesday's 110 to 113.
            e.key = 100 + d * 10 + static_cast<int>(i);
            e.date = kMonday.addDays(d);
            e.weekDate = kMonday;
            e.dayName = std::string(dayNameOf(e.date));
            e.start = pieces[i].first;
            e.end = pieces[i].second;
            // Piece 1 is the lunch: unpaid and marked as a break; the others are paid work.
            e.paidText = i == 1 ? "FALSE" : "TRUE";
            e.breakText = i == 1 ? "TRUE" : "FALSE";
            e.holidayText = "FALSE";
            e.payCode = "BASIC";
            w.events.push_back(e);
        }
    }
    return w;
}

std::vector<rules::CompanyRule> companyRules()
{
    std::vector<rules::CompanyRule> r = {
        {"WORK DAYS", 0, 5, false, {}, {}, "Late start", ""},
        {"WORK DAYS", 1, 15, true, {}, {}, "Early finish", ""},
        {"WORK DAYS", 5, 29, false, at(12), at(14), "Lunch break under 30 minutes", ""},
        {"SUNDAY", 6, 0, true, at(0), at(24), "Sunday premium", "OT20"},
        {"ALL", 8, 60, false, {}, {}, "Late finish", ""},
    };
    rules::sortRules(r);
    return r;
}

void BM_RulesCore(benchmark::State& state)
{
    const WeekRows week = ruleWeek();
    const std::vector<rules::CompanyRule> rules = companyRules();
    // Monday to Friday, 08:00 to 16:30, 480 minutes a day.
    TemplateWeek office{"Office", {}};
    for (int d = 0; d < 5; ++d)
        office.days.push_back(
            {std::string(dayNameOf(kMonday.addDays(d))), "08:00", "16:30", at(8), at(16, 30), Minutes(480)});
    rules::DayInputs in;
    // The day before ended at 21:00, which the rules see when checking the Monday.
    in.previousDayLastEnd = at(21);
    // These hold pointers into week, rules and office, which stay alive and unchanged for the
    // whole loop.
    in.day = {kMonday, &week, &week.days[0], &office, {}};
    in.next = {kMonday.addDays(1), &week, &week.days[1], &office, {}};
    in.companyRules = &rules;
    in.checkBreakRules = true;
    for (auto _ : state) {
        const rules::DayResult r = rules::RunWorkTimeRules(in);
        // dates[1] is read so the result is used.
        benchmark::DoNotOptimize(r.dates[1].exceptions.size());
    }
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

/// The request side of the database benchmarks: connections and audit trail.
struct DemoRequest {
    // Members initialise in declaration order: the three attachments, then the log, which gets its
    // file name in the body.
    DemoRequest()
        : work(attach("data/globalwork.fdb")), employee(attach("data/hospital.fdb")), global(attach("data/global.fdb"))
    {
        setProgramFolder(bench::demoHome());
        log.setLogFileName((bench::demoHome() / "rules-bench.zvl").string());
    }
    // Paths are taken relative to the demo home.
    static db::Connection attach(const std::string& file)
    {
        db::ConnectionTarget target;
        target.path = (bench::demoHome() / file).string();
        return db::Connection::attach(target);
    }
    // Builds a new context on each call and reads the engine settings again.
    EngineContext context()
    {
        return EngineContext{
            work, employee, global, log, "bench", "Hospital", bench::demoToday(), EngineSettings::read(), {}};
    }
    // The staff who have tempwork rows dated on the first calculated Monday.
    std::vector<std::string> staffWithWeeks()
    {
        std::vector<std::string> staff;
        for (const db::Row& row : employee.query("select distinct staffno from tempwork where ddate = ?",
                                                 {DateTime{bench::firstCalculatedMonday()}}))
            staff.push_back(row[0].asString());
        return staff;
    }
    db::Connection work;
    db::Connection employee;
    db::Connection global;
    TLogFile log;
};

void recalculateWeeks(benchmark::State& state, bool withRules)
{
    // Without a demo home the benchmark is skipped before anything attaches.
    if (bench::demoHome().empty()) {
        state.SkipWithError("ENGINE_BENCH_HOME not set");
        return;
    }
    DemoRequest request;
    EngineContext c = request.context();
    const std::vector<std::string> staff = request.staffWithWeeks();
    const Date first = bench::firstCalculatedMonday();
    long long days = 0;
    long long rows = 0;
    for (auto _ : state) {
        for (const std::string& staffNo : staff) {
            // Covers the 28 days from first to first + 27, with or without the working-time rules.
            const RecalculationResult r =
                withRules ? RecalculateDays(c, staffNo, first, first.addDays(kDays - 1))
                          : RecalculateDaysWithoutRules(c, staffNo, first, first.addDays(kDays - 1));
            days += r.daysCalculated;
            rows += r.rowsWritten;
        }
    }
    // With Iterations(1), this is the days of one pass over all staff divided by its time.
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    state.counters["rows written"] = static_cast<double>(rows);
    state.counters["employees"] = static_cast<double>(staff.size());
}

void BM_RecalculateRulesOn(benchmark::State& state) { recalculateWeeks(state, true); }
void BM_RecalculateRulesOff(benchmark::State& state) { recalculateWeeks(state, false); }

/// A two-week holiday for one employee after another, each with its
/// recalculation: the mean time of one booking.
void BM_BookTwoWeekHoliday(benchmark::State& state)
{
    if (bench::demoHome().empty()) {
        state.SkipWithError("ENGINE_BENCH_HOME not set");
        return;
    }
    DemoRequest request;
    EngineContext c = request.context();
    const std::vector<std::string> staff = request.staffWithWeeks();
    // Two weeks after the first calculated Monday, so the holiday covers the third and fourth of
    // the four weeks.
    const Date first = bench::firstCalculatedMonday().addDays(14);
    std::size_t next = 0;
    std::string errors;
    for (auto _ : state) {
        // Takes staff in turn, starting again from the first when the list runs out.
        const std::string& staffNo = staff[next++ % staff.size()];
        // Ends on first + 13, which makes 14 days.
        const AbsenceBookingResult r = BookAbsence(c, {staffNo, "", first, first}, true, 1, "Annual Leave", "True",
                                                   DateTime{first.addDays(13), 0, 0, 0}, DateTime{first, 0, 0, 0});
        if (!r.errorText.empty())
            errors = r.errorText;
    }
    // Only the last error text is kept, and it marks the whole benchmark as failed.
    if (!errors.empty())
        state.SkipWithError(errors.c_str());
    state.counters["employees"] = static_cast<double>(staff.size());
}

} // namespace

// Needs no database, so it runs even without a demo home.
BENCHMARK(BM_RulesCore);
// After the booking benchmark the demo weeks hold holidays: the recalculation
// benchmarks run first.
BENCHMARK(BM_RecalculateRulesOn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RecalculateRulesOff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// 20 bookings, so the reported time is the mean of one booking.
BENCHMARK(BM_BookTwoWeekHoliday)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
