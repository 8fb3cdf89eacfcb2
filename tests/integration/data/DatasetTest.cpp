// Datasets with cached updates, saved through ApplyWithAudit.

#include "TestDatabases.h"
#include "TestFolder.h"

#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/NamedSql.h"
#include "data/db/Connection.h"
#include "log/LogFile.h"

#include <gtest/gtest.h>

namespace zorv::data {
namespace {

using test::TestDatabases;
using test::TestFolder;

// Each test gets a fresh database with three employees. The dataset selects department WARD
// ordered by staff number, so it holds 001 and 002; 003 (LAB) is in the table but not in the
// dataset.
struct DatasetFixture : ::testing::Test {
    TestDatabases dbs;
    // Initialised from dbs, so dbs must stay declared above it.
    db::Connection conn = dbs.create("emp");
    TestFolder auditDir;
    TLogFile log;
    Dataset master{"qryEmpDts", "select * from master where dept = :Dept order by staffno"};

    void SetUp() override
    {
        conn.execute("create table master (staffno varchar(20) not null primary key, surname varchar(50), "
                     "dept varchar(20), npay numeric(15,2), apassword varchar(30))");
        conn.execute("insert into master values ('001', 'Byrne', 'WARD', 100.50, 'x')");
        conn.execute("insert into master values ('002', 'Walsh', 'WARD', 200.00, null)");
        conn.execute("insert into master values ('003', 'Kelly', 'LAB', 0, null)");
        log.setLogFileName((auditDir.path() / "audit.zvl").string());
        master.setModuleName("dmMain");
        // STAFFNO is the key that saved changes use to find their rows.
        master.setUpdateTable("MASTER", {"STAFFNO"});
        master.onUpdateRecord = [this](Dataset& d, const PendingChange& c) {
            // Indexed by the numeric value of the change kind, so the order of this table must
            // follow the kind's declared order.
            static const int kAction[] = {1, 0, 2}; // modify, insert, delete
            log.LogChange(kAction[static_cast<int>(c.kind)], "ann", d.auditRow(c), "Web");
        };
        // Matches :Dept even though the case differs, since NamedSql turns parameter names into
        // upper case.
        master.setParam("dept", "WARD");
        master.open(conn);
    }
    std::vector<std::string> auditLines()
    {
        // readAuditFile sets this; true is expected, meaning the file was read to its end.
        bool whole = false;
        if (!std::filesystem::exists(log.logFileName()))
            return {};
        auto lines = readAuditFile(log.logFileName(), whole);
        EXPECT_TRUE(whole);
        return lines;
    }
    std::string surnameOf(const std::string& staffNo)
    {
        auto r = conn.query("select surname from master where staffno = ?", {staffNo});
        return r.empty() ? "<none>" : r.first()["SURNAME"].asString();
    }
};

// One edit (002), one insert (004) and one delete (001) are saved together. The audit lines
// checked below come out delete first, then edit, then insert.
TEST_F(DatasetFixture, EditsInsertsAndDeletesAreSavedAndAudited)
{
    ASSERT_EQ(master.recordCount(), 2u) << "named parameter bound";
    // The second argument makes the match ignore case, so "walsh" finds Walsh.
    ASSERT_TRUE(master.locate({{"SURNAME", "walsh"}}, true));
    master.edit();
    master.setField("SURNAME", "Walsh-Byrne");
    master.post();
    master.append();
    master.setField("STAFFNO", "004");
    master.setField("SURNAME", "Doyle, Jr");
    master.setField("DEPT", "WARD");
    master.post();
    master.first();
    // first() is 001 Byrne, which the save then removes.
    master.deleteRecord();

    ApplyWithAudit(conn, {&master}, log);

    EXPECT_EQ(surnameOf("002"), "Walsh-Byrne");
    EXPECT_EQ(surnameOf("004"), "Doyle, Jr");
    EXPECT_EQ(surnameOf("001"), "<none>");
    EXPECT_FALSE(master.updatesPending());
    auto lines = auditLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("RD,"), std::string::npos);
    EXPECT_NE(lines[0].find(",ann,Web,dmMain,qryEmpDts,STAFFNO,001,SURNAME,Byrne,"), std::string::npos) << lines[0];
    // The password column is masked in the audit line, not written as stored.
    EXPECT_NE(lines[0].find("APASSWORD,********"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(",SURNAME,Walsh,Walsh-Byrne,DEPT,WARD,WARD,"), std::string::npos) << lines[1];
    // The value holds a comma, so it is quoted in the comma-separated line.
    EXPECT_NE(lines[2].find(",SURNAME,\"Doyle, Jr\","), std::string::npos) << lines[2];
}

// Only SURNAME was changed, so the department written meanwhile by the other update survives the
// save.
TEST_F(DatasetFixture, AnUpdateWritesOnlyTheColumnsThatChanged)
{
    // Another session changes the department after this one read the row.
    conn.execute("update master set dept = 'ICU' where staffno = '001'");
    master.first();
    master.edit();
    master.setField("SURNAME", "Burns");
    master.post();
    ApplyWithAudit(conn, {&master}, log);
    auto r = conn.query("select surname, dept from master where staffno = '001'");
    EXPECT_EQ(r.first()["SURNAME"].asString(), "Burns");
    EXPECT_EQ(r.first()["DEPT"].asString(), "ICU");
}

TEST_F(DatasetFixture, AFailedSaveWritesNothingAndKeepsTheChanges)
{
    master.first();
    master.edit();
    master.setField("SURNAME", "Changed");
    master.post();
    master.append();
    // 003 is in the table but outside this dataset, so the primary key refuses the insert while
    // the dataset itself accepts it.
    master.setField("STAFFNO", "003"); // taken: the insert fails
    master.post();

    EXPECT_ANY_THROW(ApplyWithAudit(conn, {&master}, log));
    // The edit of 001 was sent before the failing insert, yet it is undone with the rest.
    EXPECT_EQ(surnameOf("001"), "Byrne") << "the edit before the failure was rolled back";
    EXPECT_TRUE(auditLines().empty());
    // No audit line stays queued from the failed attempt, so the retry below writes exactly two.
    EXPECT_EQ(log.pendingCount(), 0u);
    EXPECT_TRUE(master.updatesPending());

    // The user corrects the number and saves again.
    master.last();
    master.edit();
    master.setField("STAFFNO", "005");
    master.post();
    ApplyWithAudit(conn, {&master}, log);
    EXPECT_EQ(surnameOf("001"), "Changed");
    EXPECT_EQ(auditLines().size(), 2u);
}

// The row is deleted under the dataset. The edit then finds no row to update, and the save must
// throw instead of reporting success.
TEST_F(DatasetFixture, ARowChangedByAnotherSessionIsNotOverwrittenSilently)
{
    conn.execute("delete from master where staffno = '002'");
    master.locate({{"STAFFNO", "002"}});
    master.edit();
    master.setField("SURNAME", "Ghost");
    master.post();
    try {
        ApplyWithAudit(conn, {&master}, log);
        FAIL() << "saved a row that no longer exists";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("changed or deleted by another user"), std::string::npos);
    }
    EXPECT_TRUE(auditLines().empty());
}

TEST_F(DatasetFixture, CancelUpdatesRestoresTheRowsAsRead)
{
    master.first();
    master.edit();
    master.setField("SURNAME", "X");
    master.post();
    master.deleteRecord();
    master.append();
    master.setField("STAFFNO", "009");
    master.post();
    // Discards the edit, the delete and the append together, bringing back the two rows with their
    // values as first read.
    master.cancelUpdates();
    EXPECT_FALSE(master.updatesPending());
    ASSERT_EQ(master.recordCount(), 2u);
    EXPECT_TRUE(master.locate({{"STAFFNO", "001"}}));
    EXPECT_EQ(master.fieldText("SURNAME"), "Byrne");
}

TEST(NamedSqlTest, ParametersBecomePositionsOutsideQuotesAndComments)
{
    // Names inside quotes and comments stay as text. Each named parameter elsewhere becomes a "?"
    // and its name is recorded in upper case, in order.
    auto parsed = NamedSql::parse("select ':x', \":y\" from t -- :z\n where a = :EmpNo and b = :tStart /* :w */");
    EXPECT_EQ(parsed.sql, "select ':x', \":y\" from t -- :z\n where a = ? and b = ? /* :w */");
    EXPECT_EQ(parsed.names, (std::vector<std::string>{"EMPNO", "TSTART"}));
}

} // namespace
} // namespace zorv::data
