/*
 * Checks how ConnectionPool lends connections, how many it keeps, and how recycle, retireIdle,
 * concurrent use and a server restart affect it. It also checks lookup in the Pools alias
 * registry. Connections are told apart by the server's attachment number. Each PooledConnection
 * hands its connection back when it is destroyed, which shows up as a rise in idleCount. The
 * backend runs use a fresh "pool" database with a HIT table. The restart test needs a shared
 * server and is skipped without one.
 */
#include "FirebirdServer.h"
#include "TestDatabases.h"
#include "data/db/ConnectionPool.h"
#include "data/db/DatabaseError.h"
#include "data/db/Pools.h"
#include "data/db/Transaction.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace zorv::db {
namespace {

using test::BackendTest;

// At most this many returned connections are kept; the PoolOptions handed to the pool carry it.
constexpr std::size_t kMaxIdle = 3;

/// The server's number for the attachment behind a connection.
std::int64_t attachmentId(Connection& connection)
{
    // CURRENT_CONNECTION differs for each attachment, so equal numbers mean the same connection
    // was lent again.
    return connection.query("select CURRENT_CONNECTION from RDB$DATABASE").first()[0].asInt();
}

class PoolTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        // The connection that makes the table is used only for that. The pool opens its own.
        databases().create("pool").execute("CREATE TABLE HIT (THREADNO INTEGER, N INTEGER)");
        pool_.emplace(databases().target("pool"), PoolOptions{kMaxIdle});
    }

    ConnectionPool& pool() { return *pool_; }

private:
    std::optional<ConnectionPool> pool_;
};

TEST_P(PoolTest, LendsReturnedConnectionsAgainUpToTheIdleLimit)
{
    std::int64_t first = 0;
    {
        PooledConnection borrowed = pool().borrow();
        first = attachmentId(*borrowed);
        // While the first is still held, the second borrow gets a different attachment.
        PooledConnection meanwhile = pool().borrow();
        EXPECT_NE(attachmentId(*meanwhile), first);
    }
    // Locals are destroyed in reverse order: meanwhile goes back first, borrowed last.
    EXPECT_EQ(pool().idleCount(), 2u);
    // The pool lends the last connection returned, which is the first one borrowed.
    EXPECT_EQ(attachmentId(*pool().borrow()), first);

    {
        std::vector<PooledConnection> many;
        // Five are borrowed together. When they go back, three are kept and two are closed.
        for (std::size_t i = 0; i < kMaxIdle + 2; ++i)
            many.push_back(pool().borrow());
    }
    EXPECT_EQ(pool().idleCount(), kMaxIdle);
}

TEST_P(PoolTest, RecycleReplacesIdleAndBorrowedConnections)
{
    std::optional<PooledConnection> borrowed(pool().borrow());
    const std::int64_t borrowedId = attachmentId(**borrowed);
    // This borrow is temporary and goes back at the end of the statement, which leaves one idle.
    const std::int64_t idleId = attachmentId(*pool().borrow());
    ASSERT_EQ(pool().idleCount(), 1u);

    // recycle drops the idle connection. The borrowed one is discarded when it comes back, not
    // kept.
    pool().recycle();
    EXPECT_EQ(pool().idleCount(), 0u);
    (*borrowed)->execute("insert into HIT values (0, 0)"); // still usable until it goes back
    borrowed.reset();
    EXPECT_EQ(pool().idleCount(), 0u);

    const std::int64_t fresh = attachmentId(*pool().borrow());
    EXPECT_NE(fresh, borrowedId);
    EXPECT_NE(fresh, idleId);
}

TEST_P(PoolTest, RetiresOnlyConnectionsIdleLongerThanAsked)
{
    std::optional<PooledConnection> borrowed(pool().borrow());
    {
        PooledConnection a = pool().borrow();
        PooledConnection b = pool().borrow();
    }
    ASSERT_EQ(pool().idleCount(), 2u);
    // Only connections idle longer than the given time are retired.
    pool().retireIdle(std::chrono::hours(1));
    EXPECT_EQ(pool().idleCount(), 2u) << "used a moment ago";

    const std::int64_t idleId = attachmentId(*pool().borrow());
    // A limit of zero retires every idle connection, including the one just returned.
    pool().retireIdle(std::chrono::seconds(0));
    EXPECT_EQ(pool().idleCount(), 0u);
    EXPECT_NE(attachmentId(*pool().borrow()), idleId) << "a retired connection is not lent again";
    (*borrowed)->execute("insert into HIT values (0, 0)"); // a borrowed connection is not touched
    borrowed.reset();
    // The temporary borrow above and the reset here each return one, giving two idle.
    EXPECT_EQ(pool().idleCount(), 2u);
}

TEST_P(PoolTest, ServesManyThreadsWhileRecycling)
{
    // 6 threads of 20 rounds make 120 inserts. Thread 0 recycles at n = 0, 5, 10 and 15 while the
    // others hold connections.
    constexpr int kThreads = 6;
    constexpr int kRounds = 20;
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < kRounds; ++n) {
                try {
                    PooledConnection connection = pool().borrow();
                    Transaction transaction(*connection);
                    transaction.execute("insert into HIT values (?, ?)", {t, n});
                    transaction.commit();
                    if (t == 0 && n % 5 == 0)
                        pool().recycle();
                } catch (const DatabaseError&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures, 0);
    EXPECT_LE(pool().idleCount(), kMaxIdle);
    // THREADNO * 1000 + N is unique because N stays below 1000. A count of 120 means every insert
    // committed once.
    EXPECT_EQ(pool().borrow()->query("select count(distinct THREADNO * 1000 + N) from HIT").first()[0].asInt(),
              kThreads * kRounds);
}

ZORV_INSTANTIATE_FOR_BACKENDS(PoolTest);

TEST(ServerRestartTest, LostConnectionsAreReplacedBeforeAnythingIsWritten)
{
    std::string whyNot;
    test::FirebirdServer* server = test::FirebirdServer::shared(whyNot);
    if (!server)
        GTEST_SKIP() << whyNot;
    test::TestDatabases databases(test::Backend::Server);
    databases.create("restart").execute("create table T (A integer)");
    ConnectionPool pool(databases.target("restart"));
    {
        auto first = pool.borrow();
        auto second = pool.borrow();
        first->execute("insert into T values (1)");
        second->query("select count(*) from T");
    }
    // Both connections are idle before the restart, so both are lost by it.
    ASSERT_EQ(pool.idleCount(), 2u);

    server->restart();

    {
        auto reader = pool.borrow();
        EXPECT_EQ(reader->query("select count(*) from T").first()[0].asInt(), 1) << "read again on a new attachment";
    }
    // The reader's new connection went back. The other lost idle one was closed rather than kept.
    EXPECT_EQ(pool.idleCount(), 1u) << "the other idle connection, lost as well, was closed";
    server->restart();
    {
        auto writer = pool.borrow();
        // execute returns the number of rows changed. A count of 2 afterwards means the insert was
        // not applied twice.
        EXPECT_EQ(writer->execute("insert into T values (2)"), 1u) << "nothing was written before the loss";
        EXPECT_EQ(writer->query("select count(*) from T").first()[0].asInt(), 2);
    }
}

TEST(PoolsTest, FindsPoolsByAliasWhateverTheCase)
{
    test::TestDatabases databases;
    databases.create("global").execute("CREATE TABLE T (N INTEGER)");
    databases.create("staff");
    Pools pools;
    // Two aliases name the same target.
    pools.add("GlobalQuennel", databases.target("global"));
    pools.add("dbZorvGlobal", databases.target("global"));
    pools.add("dbZorvStaff", databases.target("staff"));

    EXPECT_TRUE(pools.contains("GLOBALQUENNEL"));
    EXPECT_FALSE(pools.contains("Global"));
    // Aliases keep the case they were added with but are ordered without regard to case: with case
    // counted, GlobalQuennel would come first.
    EXPECT_EQ(pools.aliases(), (std::vector<std::string>{"dbZorvGlobal", "dbZorvStaff", "GlobalQuennel"}));
    // Both aliases of the same target give equal pools.
    EXPECT_EQ(pools.pool("globalquennel"), pools.pool("DBZORVGLOBAL"));
    EXPECT_NE(pools.pool("globalquennel"), pools.pool("dbZorvStaff"));
    EXPECT_EQ(pools.borrow("globalQuennel")->query("select count(*) from T").first()[0].asInt(), 0);
    try {
        pools.borrow("Nowhere");
        ADD_FAILURE() << "lent a connection for an unknown alias";
    } catch (const DatabaseError& error) {
        EXPECT_STREQ(error.what(), "no database is known by the alias Nowhere");
    }
}

} // namespace
} // namespace zorv::db
