/*
 * Covers the server start-up pieces. These are claiming a numbered private folder under PRIV with
 * a lock file naming the process, deciding when the daily database reconnection is due, and
 * probing database aliases to keep connections alive. They also include reading the configuration
 * in runStartup and the background ServerTimers that run the reconnect and keep-alive ticks.
 * TempHome gives each test a fresh program folder, so the ini and log paths derived from it do not
 * clash between tests. CountingTdmdata takes the place of the data module: it lists given aliases,
 * records probes and reconnects, and fails on request.
 */
#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Tdmdata.h"
#include "server/KeepAliveProbe.h"
#include "server/PrivFolders.h"
#include "server/ReconnectSchedule.h"
#include "server/Startup.h"
#include "server/ServerTimers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zorv::server {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// A fresh installation home per test, removed afterwards.
class TempHome : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and different tests from sharing a
        // folder.
        home_ = fs::temp_directory_path() /
                ("zorv-startup-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes anything a previous run with the same name left, then creates the folder afresh.
        fs::remove_all(home_);
        fs::create_directories(home_);
        // A program-wide setting: paths such as zorvwebIniPath and errorIniPath used later resolve
        // under this home.
        setProgramFolder(home_);
    }
    void TearDown() override { fs::remove_all(home_); }

    static void writeFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // Parent folders are made first because std::ofstream does not create them. The stream
        // closes at the end of the statement, so the file is complete before anyone reads it.
        std::ofstream(path) << text;
    }

    fs::path home_;
};

/// A process id that certainly belongs to no running process.
pid_t deadPid() {
    // The child exits at once and waitpid reaps it, so its id no longer names a running process
    // unless the system reuses it.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// ---- private folders ------------------------------------------------------

using PrivFoldersTest = TempHome;

TEST_F(PrivFoldersTest, LeftoverFoldersAreEmptiedAndRemovedAndTheFirstFreeNumberIsClaimed) {
    const fs::path priv = home_ / "PRIV";
    // A lock file naming a dead process marks this folder as a leftover to clean up.
    writeFile(priv / "4100" / kPrivateLockFile, std::to_string(deadPid()));
    writeFile(priv / "4100" / "report.xls", "old");
    writeFile(priv / "4101" / "uploads" / "part.csv", "old");

    // The third argument picks the numbered folders (4 gives numbers from 4100). The second names
    // a plain PRIV subfolder that is created too.
    const fs::path chosen = preparePrivateFolder(home_, "2", "4");

    // Although both old folders are removed, the claim lands on 4102, after them.
    EXPECT_EQ(chosen, priv / "4102");
    EXPECT_FALSE(fs::exists(priv / "4100"));
    EXPECT_FALSE(fs::exists(priv / "4101"));
    EXPECT_TRUE(fs::is_directory(priv / "2"));
    EXPECT_TRUE(isLockedByLiveProcess(chosen));
    std::string owner;
    std::ifstream(chosen / kPrivateLockFile) >> owner;
    EXPECT_EQ(owner, std::to_string(getpid()));
    // Exactly two entries remain: the claimed folder is made in place, with no temporary folder
    // left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(priv), fs::directory_iterator()), 2)
        << "only PRIV/2 and PRIV/4102 remain, no staging folder";

    writeFile(chosen / "uploads" / "part.csv", "new");
    // Release removes the folder and its contents because its lock names this process.
    releasePrivateFolder(chosen);
    EXPECT_FALSE(fs::exists(chosen));
}

TEST_F(PrivFoldersTest, FolderOfALiveProcessIsSkippedAndKeptIntact) {
    const fs::path live = home_ / "PRIV" / "4100";
    // This process's own id counts as live, so the folder is neither cleaned nor claimed and the
    // next number is used.
    writeFile(live / kPrivateLockFile, std::to_string(getpid()));
    writeFile(live / "session.tmp", "in use");

    const fs::path chosen = preparePrivateFolder(home_, "2", "4");

    EXPECT_EQ(chosen, home_ / "PRIV" / "4101");
    EXPECT_TRUE(fs::exists(live / "session.tmp"));
    EXPECT_TRUE(fs::exists(live / kPrivateLockFile));
}

TEST_F(PrivFoldersTest, ReleaseLeavesAFolderClaimedByAnotherProcess) {
    const fs::path other = home_ / "PRIV" / "4100";
    // Id 1 belongs to a process other than this one, so release must leave the folder alone.
    writeFile(other / kPrivateLockFile, "1");
    releasePrivateFolder(other);
    EXPECT_TRUE(fs::exists(other / kPrivateLockFile));
}

TEST_F(PrivFoldersTest, FolderValuesThatLeavePrivAreRefused) {
    // A parent reference or separator in either value would place the folder outside PRIV, so both
    // are rejected.
    EXPECT_THROW(preparePrivateFolder(home_, "2", "../4"), std::invalid_argument);
    EXPECT_THROW(preparePrivateFolder(home_, "a/b", "4"), std::invalid_argument);
}

// ---- daily reconnection -----------------------------------------------------

DateTime at(const char* text) {
    // Throws on text that does not parse, so a mistyped case fails loudly instead of passing an
    // empty optional along.
    const auto value = DateTime::parse(text);
    if (!value)
        throw std::invalid_argument(text);
    return *value;
}

// One reconnect scenario: the current time, the stored last run, the reset switch and session
// time, and the decision expected back.
struct ReconnectCase {
    const char* name;
    const char* now;
    // Absent when no last run has been stored yet.
    std::optional<const char*> storedLast;
    bool reset;
    const char* time;
    bool reconnect;
    // The last-run value the decision asks to store; absent means leave the stored value
    // unchanged.
    std::optional<const char*> newLast;
};

TEST(ReconnectScheduleTest, DecidesFromTheLastRunAndTheSessionTime) {
    // In these cases a reconnect needs reset on, a parsable time within range and a stored run
    // more than a full day old. It then stores today's slot. With nothing stored, the first tick
    // only records today's slot, or yesterday's if today's time has not come yet.
    const ReconnectCase cases[] = {
        {"first tick after the time: last run is today", "01/01/2025 04:00", {}, true, "03:00",
         false, "01/01/2025 03:00"},
        {"one minute short of a day", "02/01/2025 02:59", "01/01/2025 03:00", true, "03:00", false,
         {}},
        {"exactly a day is not more than a day", "02/01/2025 03:00", "01/01/2025 03:00", true,
         "03:00", false, {}},
        {"one minute past a day: reconnect, last moves to today", "02/01/2025 03:01",
         "01/01/2025 03:00", true, "03:00", true, "02/01/2025 03:00"},
        {"first tick before the time: last run is yesterday", "01/01/2025 01:00", {}, true,
         "03:00", false, "31/12/2024 03:00"},
        {"after yesterday's first tick, runs just after today's time", "01/01/2025 03:01",
         "31/12/2024 03:00", true, "03:00", true, "01/01/2025 03:00"},
        {"long overdue before today's time", "10/01/2025 01:00", "01/01/2025 03:00", true,
         "03:00", true, "10/01/2025 03:00"},
        {"time with seconds", "01/01/2025 04:00", {}, true, "03:15:30", false,
         "01/01/2025 03:15:30"},
        {"reset on, no time", "05/01/2025 04:00", "01/01/2025 03:00", true, "", false, {}},
        {"reset off", "05/01/2025 04:00", "01/01/2025 03:00", false, "03:00", false, {}},
        {"reset off, nothing stored", "05/01/2025 04:00", {}, false, "03:00", false, {}},
        {"time that does not parse", "05/01/2025 04:00", {}, true, "3 o'clock", false, {}},
        {"time out of range", "05/01/2025 04:00", {}, true, "25:00", false, {}},
    };
    for (const ReconnectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DateTime> stored =
            c.storedLast ? std::optional(at(*c.storedLast)) : std::nullopt;
        const ReconnectDecision expected{
            c.reconnect, c.newLast ? std::optional(at(*c.newLast)) : std::nullopt};
        EXPECT_EQ(decideReconnect(at(c.now), stored, c.reset, c.time), expected);
    }
}

class CountingTdmdata : public data::Tdmdata {
public:
    std::vector<std::string> aliasNames() const override {
        return {aliases.begin(), aliases.end()};
    }
    bool aliasExists(const std::string& alias) const override { return aliases.count(alias) > 0; }
    void probe(const std::string& alias, const std::string& sql) override {
        // The lock guards probes against calls from timer threads.
        std::lock_guard lock(mutex);
        probes.emplace_back(alias, sql);
        if (failing.count(alias))
            throw std::runtime_error("connection lost");
    }
    void ReconnectDatabases() override {
        ++reconnects;
        if (reconnectThrows)
            throw std::runtime_error("server unreachable");
    }

    std::set<std::string> aliases;
    std::set<std::string> failing;
    bool reconnectThrows = false;
    // Atomic because timer threads increment it while the test thread polls it.
    std::atomic<int> reconnects{0};
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> probes;
};

using DailyReconnectTest = TempHome;

TEST_F(DailyReconnectTest, TicksStoreLastAndReconnectOnceADay) {
    Ini ini(zorvwebIniPath());
    ini.writeBool("Session", "Reset", true);
    ini.writeString("Session", "time", "03:00");
    // A stored value that does not parse is treated as nothing stored, so the first tick only
    // records a slot.
    ini.writeString("Session", "Last", "not a date");
    CountingTdmdata db;

    // 04:00 is past the 03:00 time, so today's slot is stored and no reconnect happens.
    dailyReconnectTick(ini, &db, at("01/01/2025 04:00"));
    EXPECT_EQ(ini.readString("Session", "Last"), "01/01/2025 03:00:00");
    EXPECT_EQ(db.reconnects, 0);

    db.reconnectThrows = true;
    // More than a day later, so a reconnect is tried; it throws, and Last keeps its old value.
    EXPECT_THROW(dailyReconnectTick(ini, &db, at("02/01/2025 03:01")), std::runtime_error);
    EXPECT_EQ(ini.readString("Session", "Last"), "01/01/2025 03:00:00") << "a failed run stays due";

    db.reconnectThrows = false;
    // Still due, so this tick reconnects and stores today's slot. The tick a minute later is no
    // longer due, so the count of two includes the earlier failed call.
    dailyReconnectTick(ini, &db, at("02/01/2025 03:02"));
    dailyReconnectTick(ini, &db, at("02/01/2025 03:03"));
    EXPECT_EQ(db.reconnects, 2);
    EXPECT_EQ(ini.readString("Session", "Last"), "02/01/2025 03:00:00");
}

TEST_F(DailyReconnectTest, WithoutADataModuleTheHookReconnects) {
    Ini ini(zorvwebIniPath());
    ini.writeBool("Session", "Reset", true);
    ini.writeString("Session", "time", "03:00");
    ini.writeString("Session", "Last", "01/01/2025 03:00:00");

    // With no data module and no hook nothing reconnects, so Last is not advanced.
    dailyReconnectTick(ini, nullptr, at("02/01/2025 03:01"));
    EXPECT_EQ(ini.readString("Session", "Last"), "01/01/2025 03:00:00")
        << "nothing reconnected, so the run stays due";

    int hookCalls = 0;
    // The hook takes the place of the reconnection when no module exists and counts as a
    // successful run.
    dailyReconnectTick(ini, nullptr, at("02/01/2025 03:02"), [&] { ++hookCalls; });
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(ini.readString("Session", "Last"), "02/01/2025 03:00:00");
}

// ---- keep-alive -----------------------------------------------------------

struct KeepAliveCase {
    const char* name;
    bool logSuccess;
    std::set<std::string> failing;
    // Each key written under the tick's section mapped to its value; an empty map means nothing
    // was written.
    std::map<std::string, std::string> expected;
};

using KeepAliveTest = TempHome;

TEST_F(KeepAliveTest, LogsFailuresAlwaysAndSuccessesOnlyWhenAsked) {
    // Two aliases are logged under other key names, and those starting with dbZorv in any case are
    // logged under their own name. Failures are written as Failure every time, successes as
    // success only when logSuccess is set.
    const KeepAliveCase cases[] = {
        {"all well, log off", false, {}, {}},
        {"all well, log on",
         true,
         {},
         {{"Zorvcent", "success"}, {"GlobalHR", "success"}, {"dbZorvLondon", "success"},
          {"DBZORVPARIS", "success"}}},
        {"failures, log off",
         false,
         {"CentQuennel", "DBZORVPARIS"},
         {{"Zorvcent", "Failure"}, {"DBZORVPARIS", "Failure"}}},
        {"failures, log on",
         true,
         {"GlobalQuennel", "dbZorvLondon"},
         {{"Zorvcent", "success"}, {"GlobalHR", "Failure"}, {"dbZorvLondon", "Failure"},
          {"DBZORVPARIS", "success"}}},
    };
    for (const KeepAliveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CountingTdmdata db;
        // VizereDivIdid is absent; "dbZorv" needs all six letters.
        db.aliases = {"CentQuennel", "GlobalQuennel", "dbZorvLondon", "DBZORVPARIS", "dbZor",
                      "dbZorkX", "Payroll"};
        db.failing = c.failing;
        Ini log(keepAliveIniPath());
        // Clears what an earlier case wrote to the same section, since all cases share one log
        // file in one home.
        log.eraseSection("02/01/2025 10:30:00");

        keepAliveTick(db, log, c.logSuccess, at("02/01/2025 10:30:00"));

        std::map<std::string, std::string> written;
        for (const std::string& key : log.keys("02/01/2025 10:30:00"))
            written[key] = log.readString("02/01/2025 10:30:00", key);
        EXPECT_EQ(written, c.expected);
    }
}

TEST_F(KeepAliveTest, EachDatabaseIsProbedWithItsQuery) {
    CountingTdmdata db;
    // Payroll matches no known alias or prefix and is never probed. dbzorvRome shows the prefix
    // match ignores case.
    db.aliases = {"CentQuennel", "GlobalQuennel", "VizereDivIdid", "dbzorvRome", "Payroll"};
    Ini log(keepAliveIniPath());

    keepAliveTick(db, log, false, at("02/01/2025 10:30:00"));

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CentQuennel", "select * from users"},
        {"GlobalQuennel", "select * from label"},
        {"VizereDivIdid", "select * from label"},
        {"dbzorvRome", "select staffno from master"},
    };
    // The dbZorv family is probed by reading staff numbers, the other aliases by reading a whole
    // table.
    EXPECT_EQ(db.probes, expected);
}

// ---- start-up sequence ------------------------------------------------------

using RunStartupTest = TempHome;

TEST_F(RunStartupTest, ReadsTheConfigurationAndPreparesTheHome) {
    // Several values test fallbacks: timeout 0, an empty redirect, a non-numeric MaxPostKB,
    // KeepAlive 0 and a non-numeric Log each read as a default, as the expectations show.
    writeFile(home_ / "zorvweb.ini", "[Program]\nPrivdir=7\nPrivdirNew=9\n"
                                     "[WEB]\nPort=8081\ntimeout=0\nCompression=1\nredirect=\n"
                                     "System=Acme HR\nCreateUserSec=0\nMaxPostKB=abc\n"
                                     "MaxConnections=50\nMaxConnectionsPerAddress=7\nKeepAlive=0\n"
                                     "[Windows]\nAuth=1\nActiveDirectory=ldap://dc1\n"
                                     "ActivePrefix=CORP\\\nActiveSuffix=@corp.example\n"
                                     "[KeepAlive]\nOn=1\nLog=yes\n");

    const StartupResult r = runStartup(home_);

    EXPECT_EQ(programFolder(), home_);
    // Start-up also creates the Net/3 folder under the home.
    EXPECT_TRUE(fs::is_directory(home_ / "Net" / "3"));
    // Privdir=7 gives the numbered folder 7100, and PrivdirNew=9 gives the plain folder PRIV/9.
    EXPECT_EQ(r.privateFolder, home_ / "PRIV" / "7100");
    EXPECT_TRUE(fs::is_directory(home_ / "PRIV" / "9"));
    EXPECT_TRUE(r.authHookAttached);
    EXPECT_FALSE(r.debug);
    EXPECT_FALSE(fs::exists(debugIniPath())) << "nothing traced with the debugger off";

    const session::ServerConfig& c = r.config;
    EXPECT_EQ(c.port, 8081);
    // timeout=0 falls back to 10 minutes.
    EXPECT_EQ(c.timeoutMinutes, 10);
    EXPECT_TRUE(c.compression);
    // An empty redirect becomes the root path.
    EXPECT_EQ(c.redirect, "/");
    EXPECT_EQ(c.maxPostKB, 1024);
    // Neither value is in the file, so these are the defaults.
    EXPECT_EQ(c.maxSessions, 20000);
    EXPECT_EQ(c.address, "0.0.0.0");
    EXPECT_EQ(c.maxConnections, 50);
    EXPECT_EQ(c.maxConnectionsPerAddress, 7);
    EXPECT_EQ(c.keepAliveSeconds, 30) << "below 1 reads as the default";
    EXPECT_TRUE(c.windowsAuth);
    EXPECT_TRUE(c.keepAliveOn);
    EXPECT_FALSE(c.keepAliveLog) << "not a number reads as the default";

    // Text settings go to the process-wide server settings rather than only into the returned
    // config.
    EXPECT_EQ(session::serverSettings().systemName(), "Acme HR");
    EXPECT_EQ(session::serverSettings().activeDirectory(), "ldap://dc1");
    EXPECT_EQ(session::serverSettings().activePrefix(), "CORP\\");
    EXPECT_EQ(session::serverSettings().activeSuffix(), "@corp.example");
    EXPECT_FALSE(session::serverSettings().createUserSec());
    // createUserSec can still be changed after start-up through its setter.
    session::setCreateUserSec(true);
    EXPECT_TRUE(session::serverSettings().createUserSec());
    releasePrivateFolder(r.privateFolder);
}

TEST_F(RunStartupTest, DebuggerOnTracesTheStartUp) {
    // Only the debugger file exists, so everything else takes defaults: folder 4100 and the
    // default system name.
    writeFile(home_ / "zorvwebdebug.ini", "[Debugger]\ndebugger=1\n");

    const StartupResult r = runStartup(home_);

    EXPECT_TRUE(r.debug);
    EXPECT_EQ(r.privateFolder, home_ / "PRIV" / "4100");
    EXPECT_EQ(r.config.systemName, "ZorvWork");
    // With the debugger on, start-up writes its settings to the debug ini, giving the private
    // folder relative to the home as PRIV/4.
    const Ini trace(debugIniPath());
    EXPECT_EQ(trace.readString("IWServerController", "1"), "1");
    EXPECT_EQ(trace.readString("IWServerController", "Filepath"), zorvwebIniPath());
    EXPECT_EQ(trace.readString("IWServerController", "PrivateDir"), "PRIV/4");
    EXPECT_EQ(trace.readString("IWServerController", "System"), "ZorvWork");
    releasePrivateFolder(r.privateFolder);
}

TEST_F(RunStartupTest, APortOutOfRangeStopsTheStartUp) {
    // The lower-case [web] and port show section and key names match regardless of case. 70000 is
    // past the largest TCP port, 65535, so start-up throws.
    writeFile(home_ / "zorvweb.ini", "[web]\nport=70000\n");
    EXPECT_THROW(runStartup(home_), std::invalid_argument);
}

// ---- timers -----------------------------------------------------------------

/// Polls until done() holds; false after a generous time-out.
template <class Predicate>
bool eventually(Predicate done) {
    // Twenty seconds leaves slow machines room while a stuck timer still fails the test.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

using ServerTimersTest = TempHome;

TEST_F(ServerTimersTest, MissingDataModuleIsRecreatedAtMostOncePerInterval) {
    std::atomic<int> ticks{0};
    std::atomic<int> ensures{0};
    ServerTimersOptions options;
    // Ticks every millisecond but may recreate the missing module only once an hour, so the many
    // ticks seen must give one ensure call.
    options.interval = 1ms;
    options.ensureInterval = 1h;
    // The module never appears, so every tick finds it missing.
    options.dataModule = [] { return nullptr; };
    options.ensureDataModule = [&] { ++ensures; };
    // Counting clock calls stands in for counting ticks.
    options.clock = [&] {
        ++ticks;
        return at("02/01/2025 10:30");
    };
    ServerTimers timers(options);

    // Twenty clock calls show the timer kept running well past the first tick.
    ASSERT_TRUE(eventually([&] { return ticks >= 20; }));
    timers.stop();
    EXPECT_EQ(ensures, 1);
}

TEST_F(ServerTimersTest, FailingTicksAreLoggedAndTheTimersCarryOn) {
    Ini zorvweb(zorvwebIniPath());
    zorvweb.writeBool("Session", "Reset", true);
    zorvweb.writeString("Session", "time", "03:00");
    zorvweb.writeString("Session", "Last", "01/01/2025 03:00:00");

    CountingTdmdata db;
    db.aliases = {"CentQuennel"};
    db.failing = {"CentQuennel"};
    // The keep-alive probe and the reconnect both fail on every tick once the module exists.
    db.reconnectThrows = true;
    CountingTdmdata* module = nullptr;
    std::atomic<int> ticks{0};

    ServerTimersOptions options;
    options.interval = 1ms;
    // An ensure interval of 0 lets the first tick create the module at once.
    options.ensureInterval = 0ms;
    options.keepAliveOn = true;
    options.dataModule = [&] { return module; };
    // The module appears only through this callback, so the timers must move from missing to
    // present.
    options.ensureDataModule = [&] { module = &db; };
    options.clock = [&] {
        ++ticks;
        return at("05/01/2025 10:30:00");
    };
    ServerTimers timers(options);

    // Three failed reconnects show the timers kept going after throwing ticks.
    ASSERT_TRUE(eventually([&] { return db.reconnects >= 3; }));
    timers.stop();
    // Once stop() returns no tick may run, so the count must stay the same after the pause.
    const int ticksAtStop = ticks;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks, ticksAtStop) << "no tick after stop()";

    // CentQuennel is logged under its keep-alive key as a failure.
    EXPECT_EQ(Ini(keepAliveIniPath()).readString("05/01/2025 10:30:00", "Zorvcent"), "Failure");
    // Every reconnect failed, so Last was never advanced.
    EXPECT_EQ(zorvweb.readString("Session", "Last"), "01/01/2025 03:00:00");
    const Ini errors(errorIniPath());
    const std::vector<std::string> sections = errors.sections();
    // The thrown message must appear under the key Error in some section of the error log.
    EXPECT_TRUE(std::any_of(sections.begin(), sections.end(), [&](const std::string& section) {
        return errors.readString(section, "Error") == "server unreachable";
    })) << "the failed reconnections were logged";
}

} // namespace
} // namespace zorv::server
