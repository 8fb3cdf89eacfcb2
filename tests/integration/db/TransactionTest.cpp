/*
 * Integration tests of Transaction and of plain queries on a Connection, run once per backend
 * through the parameterized fixture. The tests cover four things: rollback unless committed, a
 * transaction ending when its connection is given back to a pool or closed, lock conflicts between
 * two connections, and prepared statements run many times with their row counts. SetUp builds the
 * "transactions" database for every test with a CLOCKING table holding the single row (1, 0). A
 * final row count of 1 therefore means every write the test left uncommitted was discarded.
 */
#include "TestDatabases.h"
#include "data/db/ConnectionPool.h"
#include "data/db/PooledConnection.h"
#include "data/db/DatabaseError.h"
#include "data/db/Transaction.h"

#include <gtest/gtest.h>
#include <memory>

namespace zorv::db {
namespace {

using test::BackendTest;

class TransactionTest : public BackendTest {
protected:
    // A skipped backend returns before any database is made; otherwise the table and its one row
    // exist before each test body runs.
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        Connection connection = databases().create("transactions");
        connection.execute("CREATE TABLE CLOCKING (ID INTEGER NOT NULL PRIMARY KEY, MINUTES INTEGER)");
        connection.execute("insert into CLOCKING values (1, 0)");
    }

    // Every connection in these tests, the pool's included, goes to this same database, so a
    // commit on one is visible to the others.
    ConnectionTarget target() { return databases().target("transactions"); }

    // Counts through a fresh connection of its own, so it sees only committed rows and none of the
    // test's open work.
    std::int64_t rowCount()
    {
        return Connection::attach(target()).query("select count(*) from CLOCKING").first()[0].asInt();
    }
};

// Three transactions in turn on one connection: one leaves scope uncommitted, one is rolled back,
// one commits. Only ID 4 from the committed one joins the original ID 1.
TEST_P(TransactionTest, RollsBackUnlessCommitted)
{
    Connection connection = Connection::attach(target());
    {
        // Destroyed without commit or rollback; the expected IDs {1, 4} show its insert of 2 was
        // discarded.
        Transaction forgotten(connection);
        forgotten.execute("insert into CLOCKING values (2, 0)");
    }
    {
        Transaction undone(connection);
        undone.execute("insert into CLOCKING values (3, 0)");
        undone.rollback();
        EXPECT_FALSE(undone.isActive());
        // After rollback the transaction is no longer active, so a commit is refused with
        // DatabaseError rather than ignored.
        EXPECT_THROW(undone.commit(), DatabaseError);
    }
    {
        Transaction kept(connection);
        kept.execute("insert into CLOCKING values (4, 0)");
        kept.commit();
    }
    std::vector<std::int64_t> ids;
    for (const Row& row : connection.query("select ID from CLOCKING order by ID"))
        ids.push_back(row["ID"].asInt());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 4}));
}

TEST_P(TransactionTest, EndsWhenItsConnectionGoesBackOrCloses)
{
    ConnectionPool pool(target());
    // Held by pointer so the Transaction can outlive the PooledConnection it was built on and
    // still be asked isActive afterwards.
    std::unique_ptr<Transaction> outlivesBorrow;
    {
        PooledConnection borrowed = pool.borrow();
        outlivesBorrow = std::make_unique<Transaction>(*borrowed);
        outlivesBorrow->execute("insert into CLOCKING values (2, 0)");
    }
    // The borrow ended at the closing brace, and that alone ended the transaction.
    EXPECT_FALSE(outlivesBorrow->isActive());

    Connection connection = Connection::attach(target());
    Transaction open(connection);
    open.execute("insert into CLOCKING values (3, 0)");
    // Closing the connection ends the open transaction, and its insert of 3 is not kept either, as
    // the count of 1 shows.
    connection.close();
    EXPECT_FALSE(open.isActive());
    EXPECT_EQ(rowCount(), 1);
}

TEST_P(TransactionTest, ConcurrentUpdatesAreLockConflicts)
{
    // Runs once with no lock wait and once with a one-second wait. In both runs the waiter must
    // fail rather than succeed, because holder keeps its update uncommitted until the end of the
    // iteration destroys it.
    for (const int lockTimeoutSeconds : {0, 1}) {
        Connection first = Connection::attach(target());
        Connection second = Connection::attach(target());
        Transaction holder(first);
        // Takes the lock on row 1 and keeps it until holder goes out of scope at the end of the
        // iteration.
        holder.execute("update CLOCKING set MINUTES = 1 where ID = 1");

        TransactionOptions options;
        options.lockTimeoutSeconds = lockTimeoutSeconds;
        Transaction waiter(second, options);
        try {
            waiter.execute("update CLOCKING set MINUTES = 2 where ID = 1");
            ADD_FAILURE() << "no conflict with timeout " << lockTimeoutSeconds;
        } catch (const DatabaseError& error) {
            // The error must be a lock conflict, belong to the Conflict category and carry a
            // nonzero sqlCode.
            EXPECT_TRUE(error.isLockConflict()) << error.what();
            EXPECT_EQ(error.category(), ErrorCategory::Conflict) << "worth trying again";
            EXPECT_NE(error.sqlCode(), 0);
        }
    }
}

// A prepared insert runs four times with IDs 2 to 5 and MINUTES 20 to 50, each reporting one row;
// the figures below depend on these values.
TEST_P(TransactionTest, StatementsRunManyTimesAndReportTheirRows)
{
    Connection connection = Connection::attach(target());
    Transaction transaction(connection);
    Statement insert = transaction.prepare("insert into CLOCKING (ID, MINUTES) values (?, ?)");
    EXPECT_EQ(insert.parameterCount(), 2u);
    for (int id = 2; id <= 5; ++id)
        EXPECT_EQ(insert.execute(transaction, {id, id * 10}), 1u);

    // IDs 3, 4 and 5 match, giving 3 rows; ID 5 goes from 50 to 51, which the returning clause
    // then reports as WAS.
    EXPECT_EQ(transaction.execute("update CLOCKING set MINUTES = MINUTES + 1 where ID >= ?", {3}), 3u);
    const ResultSet returned =
        transaction.query("update CLOCKING set MINUTES = 0 where ID = ? returning MINUTES, old.MINUTES as WAS", {5});
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0]["WAS"].asInt(), 51);

    // A cursor in the same transaction; with ID > 3 it yields 4 then 5, one row per call to next.
    Cursor cursor = transaction.prepare("select ID from CLOCKING where ID > ? order by ID").open(transaction, {3});
    std::vector<std::int64_t> ids;
    while (cursor.next())
        ids.push_back(cursor.row()["ID"].asInt());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{4, 5}));

    // A single value for the two-placeholder insert, execute on a select, and unparsable SQL each
    // throw DatabaseError; the transaction is still committed afterwards.
    EXPECT_THROW(insert.execute(transaction, {6}), DatabaseError);
    EXPECT_THROW(transaction.prepare("select ID from CLOCKING").execute(transaction), DatabaseError);
    EXPECT_THROW(transaction.execute("selec nothing"), DatabaseError);
    transaction.commit();
}

// Queries made straight on a connection see each commit of another connection, even when the same
// statement text is run again. A Transaction left open on a borrowed connection is rolled back
// when the borrow ends.
TEST_P(TransactionTest, QueriesSeeWhatOthersCommitAndTheReadTransactionOutlivesTheBorrow)
{
    ConnectionPool pool(target());
    Connection writer = Connection::attach(target());
    {
        PooledConnection borrowed = pool.borrow();
        EXPECT_EQ(borrowed->query("select MINUTES from CLOCKING where ID = ?", {1}).first()[0].asInt(), 0);
        // writer runs outside any Transaction, and the 5 read next through the borrowed connection
        // shows that the change was committed.
        writer.execute("update CLOCKING set MINUTES = 5 where ID = 1");
        // The same statement, kept prepared, in the same read transaction: still read-committed.
        EXPECT_EQ(borrowed->query("select MINUTES from CLOCKING where ID = ?", {1}).first()[0].asInt(), 5);
        Transaction unfinished(*borrowed);
        unfinished.execute("insert into CLOCKING values (2, 0)");
    }
    // The next borrower must see writer's later update to 6, and the earlier borrower's insert of
    // ID 2 must be gone.
    PooledConnection again = pool.borrow();
    writer.execute("update CLOCKING set MINUTES = 6 where ID = 1");
    EXPECT_EQ(again->query("select MINUTES from CLOCKING where ID = ?", {1}).first()[0].asInt(), 6);
    EXPECT_EQ(rowCount(), 1) << "the write of the earlier borrower was rolled back";
}

// Statements the connection keeps prepared are prepared again after another connection alters the
// table. They are let go so that the same connection can drop the table, and one with an open
// cursor is not lent out again.
TEST_P(TransactionTest, KeptStatementsGiveWayToMetadataChanges)
{
    Connection connection = Connection::attach(target());
    connection.execute("create table SCRATCH (A integer)");
    connection.execute("insert into SCRATCH values (1)");
    EXPECT_EQ(connection.query("select * from SCRATCH").columns().size(), 1u);

    // Another connection adds a column: "select *" is prepared again and shows it.
    Connection::attach(target()).execute("alter table SCRATCH add B integer");
    EXPECT_EQ(connection.query("select * from SCRATCH").columns().size(), 2u);

    // The connection that read the table may drop it: its kept statements and
    // its read transaction end first.
    connection.execute("drop table SCRATCH");
    // SCRATCH was dropped, so the query fails.
    EXPECT_THROW(connection.query("select * from SCRATCH"), DatabaseError);

    // A statement with an open cursor is not lent to a second run meanwhile.
    Transaction transaction(connection);
    // CLOCKING holds only ID 1, so outer has exactly one row to give.
    Cursor outer = transaction.prepare("select ID from CLOCKING").open(transaction);
    ASSERT_TRUE(outer.next());
    // The same SQL text runs while outer is still open and returns its one row; outer then reaches
    // its own end after that row, undisturbed.
    EXPECT_EQ(transaction.query("select ID from CLOCKING").size(), 1u);
    EXPECT_FALSE(outer.next());
}

ZORV_INSTANTIATE_FOR_BACKENDS(TransactionTest);

} // namespace
} // namespace zorv::db
