// (a) The pure day calculation: one realistic day (four events, a daily
// scheme with three bands and rounding) calculated from its rows as read.

#include "engine/DayCalculation.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace zorv;
using namespace zorv::engine;

// 10 March 2025 is a Monday; every row and event below is dated from it.
constexpr Date kMonday{2025, 3, 10};

// Minutes since midnight: at(7, 50) is 470.
TimeOfDay at(int hour, int minute = 0) { return TimeOfDay::fromMinutes(hour * 60 + minute); }

WeekRows realisticWeek()
{
    WeekRows w;
    w.staffNo = "1001";
    w.header.date = kMonday;
    w.header.useSchemeText = "TRUE";
    for (int d = 0; d < 7; ++d) {
        DayRow r;
        r.key = 10 + d;
        r.weekDate = kMonday;
        r.date = kMonday.addDays(d);
        r.dayName = std::string(dayNameOf(r.date));
        r.templateName = "37.5 hour week";
        // Monday to Friday (d < 5) get 450 minutes; Saturday and Sunday get none.
        r.hours = r.actualHours = Minutes(d < 5 ? 450 : 0);
        w.days.push_back(r);
    }
    struct Piece {
        TimeOfDay start, end;
        const char* name;
        const char* paid;
    };
    // Monday runs 07:50 to 20:30 with an unpaid half-hour lunch, which leaves 12 hours of paid
    // work against the 450-minute day.
    const Piece pieces[] = {{at(7, 50), at(12, 30), "Work", "TRUE"},
                            {at(12, 30), at(13), "Lunch", "FALSE"},
                            {at(13), at(17), "Work", "TRUE"},
                            {at(17), at(20, 30), "Work", "TRUE"}};
    int key = 100;
    for (const Piece& p : pieces) {
        Event e;
        e.key = key++;
        e.date = e.weekDate = kMonday;
        e.dayName = "MONDAY";
        e.start = p.start;
        e.end = p.end;
        // Derived from the ends rather than set by hand: 07:50 to 12:30 gives 280 minutes.
        e.minutes = exactMinutesBetween(p.start, p.end);
        e.name = p.name;
        e.eventClass = "Basic";
        e.payCode = "BASIC";
        e.paidText = p.paid;
        e.breakText = "FALSE";
        e.holidayText = "FALSE";
        w.events.push_back(e);
    }
    return w;
}

DayInputs realisticInputs()
{
    OvertimeScheme s;
    s.name = "Day Hours";
    s.daily = true;
    s.target = true;
    // Two bands of two hours each, with the three overtime pay codes set below.
    s.band1Hours = 2;
    s.band2Hours = 2;
    s.payOt1 = "OT15";
    s.payOt2 = "OT20";
    s.payOt3 = "OT30";
    s.payPre = "PRE";
    s.overrideText = "TRUE";
    s.roundOt = true;
    s.bandRounding = {"Up/Down", 7, 8};
    DayInputs in;
    in.schemeName = s.name;
    in.scheme = s;
    in.defaultPayCode = "BASIC";
    // Template days run 09:00 to 17:00, with 450 minutes on weekdays and none at the weekend.
    for (int d = 0; d < 7; ++d)
        in.dayTemplate.days.push_back({std::string(dayNameOf(kMonday.addDays(d))), "09:00", "17:00", at(9), at(17),
                                       Minutes(d < 5 ? 450.0 : 0.0)});
    return in;
}

void BM_PureDay(benchmark::State& state)
{
    // The rows of a batch of days are copied outside the timing: a run
    // starts from rows as they were read.
    constexpr std::size_t kBatch = 1024;
    const WeekRows read = realisticWeek();
    const DayInputs inputs = realisticInputs();
    std::vector<WeekRows> weeks;
    // Starting at kBatch makes the first iteration fill the batch.
    std::size_t next = kBatch;
    for (auto _ : state) {
        if (next == kBatch) {
            state.PauseTiming();
            // UpdateDay changes the week it is given, so every run needs a fresh copy; copying 1
            // 024 at once keeps the pauses rare.
            weeks.assign(kBatch, read);
            next = 0;
            state.ResumeTiming();
        }
        WeekRows& week = weeks[next++];
        const DayResult r = UpdateDay(week, "MONDAY", inputs);
        benchmark::DoNotOptimize(week.header.ot3);
        benchmark::DoNotOptimize(r.dayFound);
    }
    // One day per iteration, as a rate.
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_PureDay);
