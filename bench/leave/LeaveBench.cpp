// The leave figures of every employee of a demo installation, as the main
// page and the record save compute them: RecalcLeaveBalance (one master row,
// the sum of the year's annual leave and, when they differ, one update) and
// CalcLeaveAllowance (scheme, leave year and bands from the leave database).
// One session with one request's connections, as a page would hold them.
//   leave_bench --home DIR [benchmark flags]   (DIR: zorvweb-admin demo --home DIR)
// bench/leave/run.sh builds the demo and prints employees per second.

#include "common/ProgramFolder.h"
#include "data/Aliases.h"
#include "data/RequestConnections.h"
#include "data/SessionView.h"
#include "data/TdmMain.h"
#include "data/Tdmdata.h"
#include "data/db/Connection.h"
#include "data/db/FirebirdRoot.h"
#include "leave/CalcLeaveAllowance.h"
#include "leave/LeaveBalance.h"
#include "leave/LeaveLookups.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zorv;

constexpr double kCent = 0.005;

/// The session side the data modules see: a fixed user, messages counted.
class BenchSession : public data::SessionView {
public:
    // A fixed user, language and database name; the other fields are always empty.
    const std::string& userName() const override { return user_; }
    const std::string& profile() const override { return empty_; }
    const std::string& language() const override { return language_; }
    const std::string& databaseName() const override { return database_; }
    const std::string& securityCode() const override { return empty_; }
    const std::string& group() const override { return empty_; }
    const std::string& staffNo() const override { return empty_; }
    void setDatabaseName(const std::string& name) override { database_ = name; }
    // Messages are only counted, never shown.
    void showMessage(const std::string&) override { ++messages; }

    int messages = 0;

private:
    std::string user_ = "bench";
    std::string language_ = "EN";
    std::string database_;
    std::string empty_;
};

/// An employee as its master row stores it.
struct StoredEmployee {
    std::string staffNo;
    leave::AllowanceRequest request;
    // Zero when the master row's LEAVEALLOWANCE is null.
    double allowance = 0;
};

// Declared in this order so that, when destroyed, dmMain goes before the connections and the view,
// and app goes last.
struct Installation {
    std::unique_ptr<data::Tdmdata> app;
    BenchSession view;
    std::unique_ptr<data::RequestConnections> connections;
    std::unique_ptr<data::TdmMain> dmMain;
    std::vector<StoredEmployee> staff;
};

// Set by open before any benchmark runs; every benchmark dereferences it.
Installation* installation = nullptr;

std::vector<StoredEmployee> readStaff(data::TdmMain& dmMain)
{
    // The end of the leave year is read once and used for every employee's request.
    const Date yearEnd = leave::GetLeaveYear(dmMain.connection(leave::LeaveDatabaseName())).end;
    std::vector<StoredEmployee> staff;
    for (const db::Row& row : dmMain.connection(dmMain.employeeAlias()).query("select * from MASTER")) {
        // Returns an empty value for a column the master row lacks, rather than failing.
        const auto field = [&](std::string_view column) {
            const std::optional<size_t> index = row.columns().find(column);
            return index ? row[*index] : db::Value();
        };
        staff.push_back({row["STAFFNO"].asString(), leave::allowanceRequestOf(field, yearEnd),
                         row["LEAVEALLOWANCE"].isNull() ? 0 : row["LEAVEALLOWANCE"].asDouble()});
    }
    return staff;
}

void open(const fs::path& home)
{
    db::FirebirdRoot::prepare(home / "firebird" / "root", home / "firebird" / "lock");
    setProgramFolder(home);
    installation = new Installation;
    installation->app = data::Tdmdata::create(home);
    data::Tdmdata* app = installation->app.get();
    // Connections are drawn from the application's pools, looked up through app on each call.
    installation->connections =
        std::make_unique<data::RequestConnections>([app]() -> db::Pools* { return &app->pools(); });
    installation->dmMain = std::make_unique<data::TdmMain>(
        data::DataContext{[app] { return app; }, installation->connections.get(), &installation->view});
    data::TdmMain& dmMain = *installation->dmMain;
    // The employee database connected is the one named by the first DBLIST row.
    const db::ResultSet databases = dmMain.connection(data::alias::kLocal).query("select NAME from DBLIST");
    dmMain.ConnectEmployeeDatabase(databases.first()[0].asString());
    // Staff and their stored allowances are read once, outside all timing.
    installation->staff = readStaff(*installation->dmMain);
}

void BM_RecalcLeaveBalance(benchmark::State& state)
{
    data::TdmMain& dmMain = *installation->dmMain;
    int written = 0;
    int failed = 0;
    for (auto _ : state) {
        for (const StoredEmployee& e : installation->staff) {
            const leave::BalanceResult result = leave::RecalcLeaveBalance(dmMain, e.staffNo);
            written += result.outcome == leave::BalanceOutcome::Updated ? 1 : 0;
            // Counts every outcome other than Unchanged or Updated.
            failed += result.outcome == leave::BalanceOutcome::Unchanged ||
                              result.outcome == leave::BalanceOutcome::Updated
                          ? 0
                          : 1;
        }
    }
    const auto employees = static_cast<double>(installation->staff.size());
    // Employees × iterations over real time.
    state.counters["employees/s"] = benchmark::Counter(employees, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["written"] = written;
    state.counters["failed"] = failed;
}
BENCHMARK(BM_RecalcLeaveBalance)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalcLeaveAllowance(benchmark::State& state)
{
    data::TdmMain& dmMain = *installation->dmMain;
    int differing = 0;
    int failed = 0;
    for (auto _ : state) {
        for (const StoredEmployee& e : installation->staff) {
            const leave::AllowanceResult result = leave::CalcLeaveAllowance(dmMain, e.request);
            failed += result.recalculated() ? 0 : 1;
            // Only recalculated results are compared with the stored allowance, using kCent.
            differing += result.recalculated() && std::fabs(result.days - e.allowance) > kCent ? 1 : 0;
        }
    }
    const auto employees = static_cast<double>(installation->staff.size());
    state.counters["employees/s"] = benchmark::Counter(employees, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["differing"] = differing;
    state.counters["failed"] = failed;
}
BENCHMARK(BM_CalcLeaveAllowance)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    fs::path home;
    std::vector<char*> rest;
    // Removes --home and its value from the arguments; all others, including argv[0], go to the
    // benchmark library.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc)
            home = fs::absolute(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    if (home.empty()) {
        std::cerr << "usage: leave_bench --home DIR [benchmark flags]\n";
        return 2;
    }
    int restCount = static_cast<int>(rest.size());
    // Initialized with the filtered list, so it never sees --home.
    benchmark::Initialize(&restCount, rest.data());
    try {
        // Any exception while opening stops the program with code 1 before a benchmark runs.
        open(home);
    } catch (const std::exception& e) {
        std::cerr << "leave_bench: " << e.what() << '\n';
        return 1;
    }
    std::cout << installation->staff.size() << " employees\n";
    benchmark::RunSpecifiedBenchmarks();
    // dmMain goes first, then the connections are released, before the installation and Firebird
    // itself shut down.
    installation->dmMain.reset();
    installation->connections->releaseAll();
    delete installation;
    benchmark::Shutdown();
    db::FirebirdRoot::shutdown();
    return 0;
}
