// (b) RecalculateDay for every day of the four calculated weeks of every
// employee of a demo installation (embedded Firebird): one call a day, and
// the batched form that reads and writes each week once. The demo calculated
// those weeks with the engine, so a recalculation should write nothing: the
// rows written are counted. The share of the time not spent in the pure
// calculation (database reads and writes, mapping rows to and from the
// calculation's structures, the audit trail) is estimated from the pure rate
// of the same process; it is not a measurement of the database alone.

#include "BenchDemo.h"

#include "common/ProgramFolder.h"
#include "data/db/Connection.h"
#include "engine/DayRecalculation.h"
#include "log/LogFile.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zorv;
using namespace zorv::engine;

constexpr int kDays = 28;

db::Connection attach(const std::string& file)
{
    db::ConnectionTarget target;
    target.path = (bench::demoHome() / file).string();
    return db::Connection::attach(target);
}

std::vector<std::string> staffWithWeeks(db::Connection& employee, const Date& first)
{
    std::vector<std::string> staff;
    for (const db::Row& row : employee.query("select distinct staffno from tempwork where ddate = ?", {DateTime{first}}))
        staff.push_back(row[0].asString());
    return staff;
}

void recalculate(benchmark::State& state, bool batched)
{
    if (bench::demoHome().empty()) {
        state.SkipWithError("ENGINE_BENCH_HOME not set");
        return;
    }
    setProgramFolder(bench::demoHome());
    db::Connection work = attach("data/globalwork.fdb");
    db::Connection employee = attach("data/hospital.fdb");
    db::Connection global = attach("data/global.fdb");
    TLogFile log;
    log.setLogFileName((bench::demoHome() / "engine-bench.zvl").string());
    const Date first = bench::firstCalculatedMonday();
    const std::vector<std::string> staff = staffWithWeeks(employee, first);
    EngineContext c{work, employee, global, log, "bench", "Hospital", bench::demoToday(), EngineSettings::read(), {}};
    long long days = 0;
    long long callsWriting = 0; // calls that wrote rows: days (one call a day) or four-week ranges
    long long rows = 0;
    std::string errors;
    auto count = [&](const RecalculationResult& r) {
        days += r.daysCalculated;
        rows += r.rowsWritten;
        callsWriting += r.rowsWritten > 0 ? 1 : 0;
        if (!r.errorText.empty())
            errors = r.errorText;
    };
    for (auto _ : state) {
        for (const std::string& staffNo : staff) {
            if (batched) {
                count(RecalculateDays(c, staffNo, first, first.addDays(kDays - 1)));
                continue;
            }
            for (int d = 0; d < kDays; ++d)
                count(RecalculateDay(c, staffNo, first.addDays(d)));
        }
    }
    if (!errors.empty())
        state.SkipWithError(errors.c_str());
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    state.counters["employees"] = static_cast<double>(staff.size());
    state.counters["calls writing"] = static_cast<double>(callsWriting);
    state.counters["rows written"] = static_cast<double>(rows);
    const double pureSeconds = static_cast<double>(days) / bench::pureDaysPerSecond();
    state.counters["pure s"] = pureSeconds;
}

void BM_RecalculateDay(benchmark::State& state) { recalculate(state, false); }
void BM_RecalculateWeekBatched(benchmark::State& state) { recalculate(state, true); }

} // namespace

BENCHMARK(BM_RecalculateDay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RecalculateWeekBatched)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
