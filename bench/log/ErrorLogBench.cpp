// The cost of one error-log entry with an empty log and with one of 50 000
// entries, for the appending log and, as the yardstick, for the rewrite of
// the whole file that it replaced (Ini::appendUnique).
//
//   build/bench/bench/log/errorlog_bench [--benchmark_repetitions=3]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/DateTime.h"
#include "common/Ini.h"
#include "log/ErrorLog.h"

namespace {

using namespace zorv;

const std::string kMessage = "Statement failed, SQLSTATE = 08006 Error reading data from the connection.";

/// A fresh folder with a log of `entries` entries, five to a second.
std::string logOf(int entries)
{
    std::string folder = std::filesystem::temp_directory_path() / "errorlog-bench-XXXXXX";
    if (!::mkdtemp(folder.data()))
        std::abort();
    const std::string path = folder + "/ZorvError.ini";
    const ErrorLogLimits unlimited{.maxBytes = 0, .keep = 0};
    const long long start = DateTime{{2026, 1, 5}, 8, 0, 0}.serial();
    for (int i = 0; i < entries; ++i)
        logError(path, DateTime::fromSerial(start + i / 5), "TfrmMainDetails.Redisplay",
                 kMessage + " #" + std::to_string(i), unlimited);
    return path;
}

void appendOne(benchmark::State& state)
{
    const std::string path = logOf(static_cast<int>(state.range(0)));
    const long long start = DateTime{{2026, 12, 13}, 9, 0, 0}.serial();
    long long n = 0;
    for (auto _ : state) {
        ++n;
        logError(path, DateTime::fromSerial(start + n), "Error", kMessage + " @" + std::to_string(n),
                 {.maxBytes = 0, .keep = 0});
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

void rewriteWhole(benchmark::State& state)
{
    const std::string path = logOf(static_cast<int>(state.range(0)));
    const long long start = DateTime{{2026, 12, 13}, 9, 0, 0}.serial();
    long long n = 0;
    for (auto _ : state) {
        ++n;
        Ini(path).appendUnique(DateTime::fromSerial(start + n).format(), "Error", kMessage + " @" + std::to_string(n));
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

BENCHMARK(appendOne)->Arg(0)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(rewriteWhole)->Arg(0)->Arg(50000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
