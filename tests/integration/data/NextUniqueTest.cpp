// The unique-key counter under concurrent sessions.

#include "TestDatabases.h"
#include "TestInstallation.h"

#include "data/UniqueKeys.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"
#include "data/db/Transaction.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace zorv::data {
namespace {

using test::TestInstallation;
using test::TestSession;

// Checks the unique-key counter as read through NextUnique, nextUnique and nextUniqueBlock. The
// tests cover keys drawn by many sessions at once, a counter row locked by another transaction,
// counters that start empty, and blocks of keys. Each counter is a column of the SYSNO row,
// counting on its own, and every successful call moves its column forward. The first two tests use
// a fresh installation and its shared pools; the last two build small databases with their own
// SYSNO table.
TEST(NextUniqueTest, ConcurrentSessionsNeverGetTheSameKey)
{
    // 32 threads of 200 keys each give 6400 keys in all, the figure the checks below expect.
    constexpr int kThreads = 32;
    constexpr int kKeysEach = 200;
    TestInstallation installation(std::vector<std::string>{});
    installation.open();

    std::vector<std::vector<int>> keys(kThreads);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            try {
                // An exception is caught and stored per thread, since one escaping a std::thread
                // would end the process.
                TestSession session(installation); // its own connections from the pools
                for (int i = 0; i < kKeysEach; ++i)
                    keys[t].push_back(session.dmMain->NextUnique("iUnique"));
            } catch (const std::exception& e) {
                errors[t] = e.what();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    std::set<int> distinct;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(errors[t], "") << "thread " << t;
        // The keys one thread draws must rise, since each call moves the counter forward.
        EXPECT_TRUE(std::is_sorted(keys[t].begin(), keys[t].end()));
        distinct.insert(keys[t].begin(), keys[t].end());
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kKeysEach));
    // With 6400 distinct keys, a largest key of 6400 means none was skipped, if keys start at 1 as
    // on the fresh counter of the next test.
    EXPECT_EQ(*distinct.rbegin(), kThreads * kKeysEach) << "no number skipped";
}

TEST(NextUniqueTest, ACounterLockedLongerThanTheRetriesGiveRaisesOneError)
{
    TestInstallation installation(std::vector<std::string>{});
    installation.open();
    // This transaction raises the counter and holds its row lock until the rollback below.
    auto holder = installation.data().pools().borrow("GlobalQuennel");
    db::Transaction blocking(*holder);
    blocking.execute("update SYSNO set IUNIQUE = IUNIQUE + 1");

    auto connection = installation.data().pools().borrow("GlobalQuennel");
    try {
        // With 0 as the third argument no retry outlasts the held lock, so the call must fail with
        // a lock conflict whose text says the counter stayed locked.
        nextUnique(*connection, "iUnique", 0);
        FAIL() << "got a key while another transaction held the counter";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.isLockConflict());
        EXPECT_NE(std::string(e.what()).find("stayed locked"), std::string::npos) << e.what();
    }
    // The rollback undoes the blocking increment, so the first key drawn is 1.
    blocking.rollback();
    EXPECT_EQ(nextUnique(*connection, "iUnique"), 1);
    // An unknown counter name is a DatabaseError, not a new counter.
    EXPECT_THROW(nextUnique(*connection, "NoSuchCounter"), db::DatabaseError);
}

TEST(NextUniqueTest, CountsOnADialectOneDatabaseAndFromAnEmptyCounter)
{
    test::TestDatabases databases;
    db::Connection connection = databases.create("old", 1);
    connection.execute("create table SYSNO (IUNIQUE integer, STAFFNO integer)");
    // IUNIQUE is left null, so its first key is 1, while STAFFNO counts on from 5 to 6.
    connection.execute("insert into SYSNO (STAFFNO) values (5)");
    EXPECT_EQ(nextUnique(connection, "iUnique"), 1);
    // Counter names match without case; iUnique and IUNIQUE count the same column.
    EXPECT_EQ(nextUnique(connection, "IUNIQUE"), 2);
    EXPECT_EQ(nextUnique(connection, "StaffNo"), 6);
}

TEST(NextUniqueTest, ABlockTakesItsNumbersInOneStepBetweenSingleOnes)
{
    test::TestDatabases databases;
    db::Connection connection = databases.create("block", 3);
    connection.execute("create table SYSNO (IUNIQUE integer)");
    connection.execute("insert into SYSNO (IUNIQUE) values (10)");
    // From 10, a block of five takes 11 to 15 and returns the first, so the next single key is 16.
    EXPECT_EQ(nextUniqueBlock(connection, "iUnique", 5), 11) << "11 to 15 belong to the caller";
    EXPECT_EQ(nextUnique(connection, "iUnique"), 16);
    EXPECT_EQ(nextUniqueBlock(connection, "iUnique", 1), 17);
    // A block of zero is refused before the counter moves, so after 17 the next key is 18.
    EXPECT_THROW(nextUniqueBlock(connection, "iUnique", 0), std::invalid_argument);
    EXPECT_EQ(nextUnique(connection, "iUnique"), 18) << "a refused block takes no number";
}

} // namespace
} // namespace zorv::data
