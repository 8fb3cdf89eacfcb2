/*
 * Tests the logon throttle, which counts failed sign-ins per normalised login and address and per
 * address alone, and decides whether an attempt is allowed, slowed or locked. Most cases are
 * table-driven scenarios: each step fails, succeeds or checks a login from an address at a
 * whole-minute offset from a fixed start, repeated a given number of times. Separate tests cover
 * the doubling wait of a slowed login, the name normalisation, the cap on the size of the tables
 * and concurrent use from several threads.
 */
#include "signin/LogonThrottle.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace zorv::signin {
namespace {

using std::chrono::minutes;
using Clock = LogonThrottle::Clock;

// Fail and Succeed change the throttle; the Expect actions only query it.
enum class Action { Fail, Succeed, ExpectAllowed, ExpectRefused, ExpectSlowed };

/// One line of a scenario. A '#' in login or address is replaced by the
/// repetition number, so {Fail, "user#", "a", 0, 3} fails user0..user2.
struct Step {
    Action action;
    std::string login;
    std::string address;
    // Minutes after the scenario's start; every repetition of the step happens at the same
    // instant.
    int atMinute = 0;
    int times = 1;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// Only the first '#' is replaced; text without one is returned unchanged.
std::string numbered(std::string text, int n)
{
    if (const auto at = text.find('#'); at != std::string::npos)
        text.replace(at, 1, std::to_string(n));
    return text;
}

void run(const Scenario& scenario)
{
    // A fresh throttle per scenario keeps the scenarios from sharing counts.
    LogonThrottle throttle;
    const Clock::time_point start{};
    for (std::size_t line = 0; line < scenario.steps.size(); ++line) {
        const Step& step = scenario.steps[line];
        SCOPED_TRACE("step " + std::to_string(line + 1));
        const auto now = start + minutes(step.atMinute);
        for (int n = 0; n < step.times; ++n) {
            const std::string login = numbered(step.login, n);
            const std::string address = numbered(step.address, n);
            switch (step.action) {
            case Action::Fail: throttle.failed(login, address, now); break;
            // Success takes no time, so it can only clear counts, never age them.
            case Action::Succeed: throttle.succeeded(login, address); break;
            // allowed gives only a yes or no, while check gives the verdict, so the refusal steps
            // can tell a lock from a slowdown.
            case Action::ExpectAllowed: EXPECT_TRUE(throttle.allowed(login, address, now)); break;
            case Action::ExpectRefused:
                EXPECT_EQ(throttle.check(login, address, now).verdict, LogonThrottle::Verdict::Locked);
                break;
            case Action::ExpectSlowed:
                EXPECT_EQ(throttle.check(login, address, now).verdict, LogonThrottle::Verdict::Slowed);
                break;
            }
        }
    }
}

TEST(LogonThrottle, Scenarios)
{
    using enum Action;
    // Traced case: in the fifteen-minute lock scenario the fifth failure at minute 3 still refuses
    // at 17 and is allowed at 18. In the window scenario the minute-0 failures no longer count at
    // minute 15, so the count only reaches five with the failure made at 16.
    const Scenario scenarios[] = {
        {"four failures leave the login open",
         {{Fail, "alice", "10.0.0.1", 0, 4}, {ExpectAllowed, "alice", "10.0.0.1", 0}}},
        {"fifth failure locks the login from that address, however the name is typed",
         {{Fail, "alice", "10.0.0.1", 0, 5},
          {ExpectRefused, "alice", "10.0.0.1", 0},
          {ExpectRefused, " ALICE\t", "10.0.0.1", 1},
          {ExpectAllowed, "alice", "10.0.0.2", 1},
          {ExpectAllowed, "bob", "10.0.0.1", 1}}},
        {"variants of a name share one count",
         {{Fail, "alice", "10.0.0.1", 0, 2},
          {Fail, "Alice ", "10.0.0.1", 0, 2},
          {Fail, "ALICE", "10.0.0.1", 0},
          {ExpectRefused, "alice", "10.0.0.1", 0}}},
        {"the lock lasts fifteen minutes",
         {{Fail, "alice", "10.0.0.1", 3, 5},
          {ExpectRefused, "alice", "10.0.0.1", 17},
          {ExpectAllowed, "alice", "10.0.0.1", 18}}},
        {"failures older than the window are forgotten",
         {{Fail, "alice", "10.0.0.1", 0, 4},
          {Fail, "alice", "10.0.0.1", 15},
          {Fail, "alice", "10.0.0.1", 16, 3},
          {ExpectAllowed, "alice", "10.0.0.1", 16},
          {Fail, "alice", "10.0.0.1", 16},
          {ExpectRefused, "alice", "10.0.0.1", 16}}},
        {"failures after the lock start a new count",
         {{Fail, "alice", "10.0.0.1", 0, 5},
          {Fail, "alice", "10.0.0.1", 15, 4},
          {ExpectAllowed, "alice", "10.0.0.1", 15}}},
        {"a success clears the login's count",
         {{Fail, "alice", "10.0.0.1", 0, 4},
          {Succeed, "Alice", "10.0.0.1", 0},
          {Fail, "alice", "10.0.0.1", 1, 4},
          {ExpectAllowed, "alice", "10.0.0.1", 1}}},
        {"twenty failures lock the address for every login",
         {{Fail, "user#", "10.0.0.1", 0, 19},
          {ExpectAllowed, "carol", "10.0.0.1", 0},
          {Fail, "carol", "10.0.0.1", 0},
          {ExpectRefused, "dave", "10.0.0.1", 0},
          {ExpectAllowed, "dave", "10.0.0.2", 0},
          {ExpectRefused, "dave", "10.0.0.1", 14},
          {ExpectAllowed, "dave", "10.0.0.1", 15}}},
        {"a success does not clear the address's count",
         {{Fail, "user#", "10.0.0.1", 0, 19},
          {Succeed, "user#", "10.0.0.1", 0, 19},
          {Fail, "carol", "10.0.0.1", 0},
          {ExpectRefused, "dave", "10.0.0.1", 0}}},
        {"failures from many addresses slow the login down, never lock it",
         {{Fail, "alice", "10.0.0.#", 0, 5},
          {ExpectSlowed, "alice", "10.0.1.1", 0},
          {ExpectAllowed, "alice", "10.0.1.1", 1},
          {ExpectAllowed, "bob", "10.0.1.1", 0}}},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        run(scenario);
    }
}

TEST(LogonThrottle, TheWaitOfASlowedLoginDoublesUpToAMinute)
{
    LogonThrottle throttle;
    Clock::time_point now{};
    // Each pair is the number of failures so far and the expected wait in seconds: the wait
    // doubles from 1 with each failure past the fifth, so 10 failures give 32, and 11 would give
    // 64 but is capped at 60.
    const std::pair<int, int> failuresAndWait[] = {{5, 1}, {6, 2}, {7, 4}, {8, 8}, {10, 32}, {11, 60}, {20, 60}};
    int failures = 0;
    for (const auto& [count, wait] : failuresAndWait) {
        while (failures < count)
            throttle.failed("alice", "10.0.0." + std::to_string(failures++), now);
        // Checked from an address that never failed, so the verdict comes from the login count
        // alone.
        const LogonThrottle::Decision decision = throttle.check("alice", "10.9.9.9", now);
        EXPECT_EQ(decision.verdict, LogonThrottle::Verdict::Slowed) << count;
        EXPECT_EQ(decision.wait.count(), wait) << count;
        // The attempt is allowed exactly when the wait has passed.
        EXPECT_TRUE(throttle.allowed("alice", "10.9.9.9", now + std::chrono::seconds(wait))) << count;
    }
}

TEST(LogonThrottle, NamesAreNormalisedAsTheDatabaseComparesThem)
{
    // Outer blanks are trimmed and letters upper-cased, non-ASCII bytes included; a tab or newline
    // inside the name makes it invalid (nullopt), and empty stays empty.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"timekeeper", "TIMEKEEPER"},   {"  timekeeper \t", "TIMEKEEPER"}, {"zo\xC3\xAB", "ZO\xC3\x8B"},
        {"time\tkeeper", std::nullopt}, {"time\nkeeper", std::nullopt},    {"", ""},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(normalisedLogin(typed), expected) << typed;
}

TEST(LogonThrottle, TableStaysBounded)
{
    constexpr std::size_t kCap = 3;
    LogonThrottle throttle(kCap);
    const Clock::time_point start{};

    for (int i = 0; i < 10; ++i)
        throttle.failed("user" + std::to_string(i), "10.0.0." + std::to_string(i), start + minutes(i));
    EXPECT_EQ(throttle.loginEntries(), kCap);
    EXPECT_EQ(throttle.addressEntries(), kCap);

    // At minute 60 every earlier entry has expired, so adding one entry leaves only that one.
    throttle.failed("late", "10.0.9.9", start + minutes(60));
    EXPECT_EQ(throttle.loginEntries(), 1u) << "expired entries go before live ones";
    EXPECT_EQ(throttle.addressEntries(), 1u);
}

TEST(LogonThrottle, SharedBetweenThreads)
{
    constexpr int kThreads = 4;
    constexpr int kFailuresPerThread = 50;
    LogonThrottle throttle;
    const Clock::time_point now{};
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&throttle, t, now] {
            for (int i = 0; i < kFailuresPerThread; ++i) {
                const std::string login = "t" + std::to_string(t) + "u" + std::to_string(i);
                if (throttle.allowed(login, "10.0.0.1", now))
                    throttle.failed(login, "10.0.0.1", now);
            }
        });
    // Clearing the vector joins every std::jthread before the checks run.
    threads.clear();
    // At least twenty failures pass the allowed check before the address locks, so the address
    // must be locked for any login.
    EXPECT_FALSE(throttle.allowed("anyone", "10.0.0.1", now));
    EXPECT_TRUE(throttle.allowed("anyone", "10.0.0.2", now));
}

} // namespace
} // namespace zorv::signin
