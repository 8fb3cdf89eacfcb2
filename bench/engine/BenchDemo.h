#pragma once

#include "common/DateTime.h"

#include <filesystem>

namespace zorv::bench {

/// The demo installation the database benchmarks run on (ENGINE_BENCH_HOME).
const std::filesystem::path& demoHome();
/// The day the demo was built for (ENGINE_BENCH_TODAY, dd/mm/yyyy).
Date demoToday();
/// The Monday of the first of the four weeks the demo calculated.
Date firstCalculatedMonday();
/// Days per second of the pure calculation in this process, measured once.
double pureDaysPerSecond();

} // namespace zorv::bench
