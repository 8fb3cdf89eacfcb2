// The cache of reference rows on real databases: what it serves, and when it
// reads again.

#include "TestInstallation.h"

#include "data/ReferenceCache.h"
#include "data/db/Connection.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <string>
#include <vector>

namespace zorv::data {
namespace {

// Tests the reference cache on real databases. rows takes a connection, a statement, its
// parameters and the tables it reads. It returns rows from an entry kept per database and
// parameter until one of those tables is invalidated, the entry reaches its maximum age, or it is
// dropped as least recently used. Other tests cover disabling, concurrent readers with
// invalidation, and a read that throws. kCaptions is the statement used throughout, with the table
// name as its one parameter.
const char* const kCaptions = "select CAPTION from LABEL where TABLENAME = ? order by CAPTION";

class ReferenceCacheTest : public ::testing::Test {
protected:
    ReferenceCacheTest()
    {
        addLabel("MASTER", "Surname");
        addLabel("ABSENCE", "Reason");
    }

    void addLabel(const std::string& table, const std::string& caption)
    {
        global.execute("insert into LABEL (TABLENAME, CAPTION) values (?, ?)", {table, caption});
    }

    // Reads through the cache, declaring label as the table read, and returns the captions in the
    // statement's order.
    std::vector<std::string> captions(ReferenceCache& cache, db::Connection& connection, const db::Value& table)
    {
        std::vector<std::string> result;
        const auto rows = cache.rows(connection, kCaptions, {table}, {"label"});
        for (const db::Row& row : *rows)
            result.push_back(row["CAPTION"].asString());
        return result;
    }

    // Members are initialised in declaration order, so the installation exists before global
    // attaches to it, and the constructor's labels are written through global.
    test::TestInstallation installation{std::vector<std::string>{}};
    db::Connection global = installation.attach(installation.databaseFile("global"));
    ReferenceCache cache;
};

using Captions = std::vector<std::string>;

TEST_F(ReferenceCacheTest, ServesTheFirstReadUntilItsTableIsInvalidated)
{
    EXPECT_EQ(captions(cache, global, "MASTER"), Captions{"Surname"});
    addLabel("MASTER", "Forenames");
    EXPECT_EQ(captions(cache, global, "MASTER"), Captions{"Surname"}) << "a hit does not read again";

    cache.invalidate("TABLES");
    EXPECT_EQ(captions(cache, global, "MASTER"), Captions{"Surname"}) << "another table leaves the entry";

    cache.invalidate("Label"); // the case of the name does not matter
    // Only now does the entry go, and the read picks up Forenames in caption order.
    EXPECT_EQ(captions(cache, global, "MASTER"), (Captions{"Forenames", "Surname"}));
}

TEST_F(ReferenceCacheTest, ReadsAgainOnceAnEntryIsOlderThanTheMaximumAge)
{
    std::chrono::steady_clock::time_point now{};
    // The clock is injected so the test moves time itself. The capacity is the default one.
    ReferenceCache aging(ReferenceCache::kCapacity, [&] { return now; });
    aging.setMaxAge(std::chrono::seconds{60});
    EXPECT_EQ(captions(aging, global, "MASTER"), Captions{"Surname"});
    addLabel("MASTER", "Forenames"); // written by another program: nobody invalidates
    now += std::chrono::seconds{59};
    EXPECT_EQ(captions(aging, global, "MASTER"), Captions{"Surname"});
    // At exactly 60 s the entry counts as too old: at 59 s it still hits, and at 60 s it is read
    // again.
    now += std::chrono::seconds{1};
    EXPECT_EQ(captions(aging, global, "MASTER"), (Captions{"Forenames", "Surname"}));
}

TEST_F(ReferenceCacheTest, ParametersAndDatabasesAreKeptApart)
{
    EXPECT_EQ(captions(cache, global, "MASTER"), Captions{"Surname"});
    EXPECT_EQ(captions(cache, global, "ABSENCE"), Captions{"Reason"});

    // The same statement on the global work database has rows of its own.
    db::Connection work = installation.attach(installation.databaseFile("globalwork"));
    work.execute("insert into LABEL (TABLENAME, CAPTION) values ('MASTER', 'Work surname')");
    // Both connections run the same statement for MASTER yet get different rows, so entries are
    // kept per database.
    EXPECT_EQ(captions(cache, work, "MASTER"), Captions{"Work surname"});
    EXPECT_EQ(captions(cache, global, "MASTER"), Captions{"Surname"});

    // A null parameter is not the empty text: each gets its own entry.
    global.execute("insert into LABEL (TABLENAME, CAPTION) values ('', 'Blank')");
    EXPECT_EQ(captions(cache, global, ""), Captions{"Blank"});
    // In SQL, TABLENAME = null matches no row, so the null entry is empty, unlike the '' entry.
    EXPECT_EQ(captions(cache, global, nullptr), Captions{});
}

TEST_F(ReferenceCacheTest, DisabledReadsEveryTimeAndKeepsNothing)
{
    EXPECT_EQ(captions(cache, global, "MASTER"), Captions{"Surname"});
    // Disabling empties the cache at once, and afterwards every read goes to the database.
    cache.setEnabled(false);
    EXPECT_FALSE(cache.enabled());
    EXPECT_EQ(cache.size(), 0u);
    addLabel("MASTER", "Forenames");
    EXPECT_EQ(captions(cache, global, "MASTER"), (Captions{"Forenames", "Surname"}));
    addLabel("MASTER", "Title");
    EXPECT_EQ(captions(cache, global, "MASTER"), (Captions{"Forenames", "Surname", "Title"}));
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(ReferenceCacheTest, DropsTheLeastRecentlyUsedEntryWhenFull)
{
    // Capacity 2. The reads go MASTER, ABSENCE, then MASTER again, so adding TRAINING drops
    // ABSENCE, the least recently used.
    ReferenceCache small(2);
    captions(small, global, "MASTER");
    captions(small, global, "ABSENCE");
    captions(small, global, "MASTER"); // MASTER is now the more recent one
    captions(small, global, "TRAINING");
    EXPECT_EQ(small.size(), 2u);

    addLabel("MASTER", "Forenames");
    addLabel("ABSENCE", "Days");
    // New labels show only where the entry was dropped and read again.
    EXPECT_EQ(captions(small, global, "MASTER"), Captions{"Surname"}) << "kept";
    EXPECT_EQ(captions(small, global, "ABSENCE"), (Captions{"Days", "Reason"})) << "dropped, read again";
}

TEST_F(ReferenceCacheTest, SessionsReadAndInvalidateAtTheSameTime)
{
    constexpr int kReaders = 4;
    constexpr int kRounds = 50;
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < kReaders; ++t) {
        // Each thread has its own connection to the global file but shares the one cache. Thread 0
        // invalidates LABEL after each of its reads.
        threads.emplace_back([&, t] {
            db::Connection own = installation.attach(installation.databaseFile("global"));
            for (int round = 0; round < kRounds; ++round) {
                // Threads alternate tables, with neighbours out of step, so both keys are read and
                // invalidated at the same time.
                const bool master = (round + t) % 2 == 0;
                const Captions expected = master ? Captions{"Surname"} : Captions{"Reason"};
                if (captions(cache, own, master ? "MASTER" : "ABSENCE") != expected)
                    ++wrong;
                if (t == 0)
                    cache.invalidate("LABEL");
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    // With two tables on one database file, at most two entries may remain across all four
    // connections.
    EXPECT_LE(cache.size(), 2u);
}

TEST_F(ReferenceCacheTest, AFailedReadIsNotCached)
{
    // The statement fails in the database. The exception reaches the caller and leaves no entry.
    EXPECT_THROW(cache.rows(global, "select NOSUCHCOLUMN from LABEL", {}, {"LABEL"}), std::exception);
    EXPECT_EQ(cache.size(), 0u);
}

} // namespace
} // namespace zorv::data
