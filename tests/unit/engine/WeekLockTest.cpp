#include "engine/WeekLocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace zorv::engine {
namespace {

using namespace std::chrono_literals;

// The thread that holds an employee's lock takes it again (a row save that
// creates the week); another thread waits until the outermost holder ends,
// also after the inner lock is gone, whatever the case of the staff number.
TEST(WeekLock, ReentersInItsThreadAndExcludesOthersUntilTheOuterLockEnds)
{
    std::atomic<bool> otherHasIt{false};
    std::optional<WeekLock> outer;
    outer.emplace("dbZorvDemo", "1005");
    {
        const WeekLock inner("DBZORVDEMO", " 1005 ");
    }
    std::thread other([&] {
        const WeekLock lock("dbzorvdemo", "1005");
        otherHasIt = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(otherHasIt) << "another thread entered while the outer lock was held";
    outer.reset();
    other.join();
    EXPECT_TRUE(otherHasIt);
}

TEST(WeekLock, OtherEmployeesAreNotHeldUp)
{
    const WeekLock mine("dbZorvDemo", "1005");
    std::atomic<bool> done{false};
    std::thread other([&] {
        const WeekLock sameNumberOtherDatabase("dbZorvTest", "1005");
        const WeekLock otherNumber("dbZorvDemo", "1006");
        done = true;
    });
    other.join();
    EXPECT_TRUE(done);
}

} // namespace
} // namespace zorv::engine
