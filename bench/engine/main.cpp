// The engine benchmarks. The database ones need a demo installation:
//   ENGINE_BENCH_HOME=<home of zorvweb-admin demo> ENGINE_BENCH_TODAY=<its --today> engine_bench
// bench/engine/run.sh builds one and prints the figures.

#include "BenchDemo.h"

#include "engine/DayCalculation.h"
#include "tools/FirebirdSetup.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <iostream>

namespace zorv::bench {

namespace {
// Stays empty unless ENGINE_BENCH_HOME is set; the database benchmarks skip on an empty home.
std::filesystem::path home;
// Set from ENGINE_BENCH_TODAY only when the home is set.
Date today;
} // namespace

const std::filesystem::path& demoHome() { return home; }
Date demoToday() { return today; }

Date firstCalculatedMonday()
{
    // Steps back today.weekday() days to the start of the week, then 28 days further to the first
    // of the four calculated weeks.
    const Date monday = today.addDays(-today.weekday());
    return monday.addDays(-28);
}

double pureDaysPerSecond()
{
    // A static local, measured on the first call only; later calls return the same rate.
    static const double rate = [] {
        engine::WeekRows week;
        week.header.date = Date{2025, 3, 10};
        week.header.useSchemeText = "TRUE";
        engine::DayRow day;
        day.date = day.weekDate = week.header.date;
        day.dayName = "MONDAY";
        week.days.push_back(day);
        for (int i = 0; i < 4; ++i) {
            engine::Event e;
            e.key = i + 1;
            e.date = e.weekDate = week.header.date;
            e.dayName = "MONDAY";
            // Four two-hour events: (8 + 3i)/24 to (10 + 3i)/24 of the day, so i = 3 runs from
            // 17:00 to 19:00.
            e.start = engine::TimeOfDay::fromDayFraction((8 + 3 * i) / 24.0);
            e.end = engine::TimeOfDay::fromDayFraction((10 + 3 * i) / 24.0);
            e.minutes = engine::Minutes(120);
            e.paidText = "TRUE";
            week.events.push_back(e);
        }
        engine::OvertimeScheme s;
        s.name = "Day Hours";
        s.daily = s.target = s.roundOt = true;
        s.band1Hours = s.band2Hours = 1;
        s.payOt1 = "OT15";
        s.payOt2 = "OT20";
        s.payOt3 = "OT30";
        s.overrideText = "TRUE";
        s.bandRounding = {"Up/Down", 7, 8};
        engine::DayInputs in;
        in.schemeName = s.name;
        in.scheme = s;
        in.dayTemplate.days.push_back({"MONDAY", "09:00", "17:00", engine::TimeOfDay::fromDayFraction(0.375),
                                       engine::TimeOfDay::fromDayFraction(17 / 24.0), engine::Minutes(300)});
        constexpr int kRuns = 50000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i) {
            // UpdateDay changes the week it is given, so each run works on a copy, and the copy is
            // inside the timed loop.
            engine::WeekRows copy = week;
            engine::UpdateDay(copy, "MONDAY", in);
            benchmark::DoNotOptimize(copy.header.ot1);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Runs per second, for example 50 000 runs in 0.5 s give 100 000 days/s.
        return kRuns / took.count();
    }();
    return rate;
}

} // namespace zorv::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Without a home, only the database benchmarks skip; the pure benchmarks still run.
    if (const char* home = std::getenv("ENGINE_BENCH_HOME")) {
        zorv::bench::home = home;
        const char* today = std::getenv("ENGINE_BENCH_TODAY");
        // A missing variable is parsed as an empty string and fails like a malformed date.
        const auto date = zorv::Date::parse(today ? today : "");
        if (!date) {
            std::cerr << "ENGINE_BENCH_TODAY must be the demo's --today (dd/mm/yyyy)\n";
            return 2;
        }
        zorv::bench::today = *date;
        // Firebird is prepared for the demo home before any benchmark attaches.
        zorv::admin::prepareFirebird(zorv::bench::home);
    } else {
        benchmark::AddCustomContext("database benchmarks", "skipped: ENGINE_BENCH_HOME not set");
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
