// One save: dataset changes and the statements that go with them commit
// together, and only what committed reaches the audit file.

#include "TestDatabases.h"
#include "TestFolder.h"

#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/db/Connection.h"
#include "log/LogFile.h"

#include <gtest/gtest.h>

namespace zorv::data {
namespace {

struct SavePlanFixture : ::testing::Test {
    test::TestDatabases dbs;
    // Members are built in declaration order, so dbs exists before conn is created from it, and
    // log exists before the dataset's handler refers to it.
    db::Connection conn = dbs.create("emp");
    test::TestFolder auditDir;
    TLogFile log;
    Dataset contacts{"qryEmpEct", "select * from emergenc where staffno = '001' order by ikey"};

    void SetUp() override
    {
        conn.execute("create table emergenc (staffno varchar(20) not null, ikey integer not null, ipriority integer, "
                     "aname varchar(30), primary key (staffno, ikey))");
        // The exception has to be created before the trigger, because the trigger's body names it.
        conn.execute("create exception e_refused 'priority refused'");
        // A database rule the save does not know of: priority 9 is refused.
        conn.execute("create trigger emergenc_refuse for emergenc before update as begin "
                     "if (new.ipriority = 9) then exception e_refused; end");
        conn.execute("insert into emergenc values ('001', 1, 1, 'Ann')");
        conn.execute("insert into emergenc values ('001', 2, 2, 'Bob')");
        // The audit file sits in a folder made for this run alone, so a run starts with no audit
        // lines.
        log.setLogFileName((auditDir.path() / "audit.zvl").string());
        contacts.setModuleName("dmMain");
        // The key columns given here match the table's primary key (staffno, ikey).
        contacts.setUpdateTable("EMERGENC", {"STAFFNO", "IKEY"});
        // For each change the save applies, the handler writes one audit line through the shared
        // log. This is how a dataset change reaches the audit file.
        contacts.onUpdateRecord = [this](Dataset& d, const PendingChange& c) {
            log.LogChange(AuditAction::Insert, "ann", d.auditRow(c), "Web");
        };
        // The dataset is opened only after the rows are inserted, so it holds Ann and Bob.
        contacts.open(conn);
    }
    std::vector<std::string> auditLines()
    {
        if (!std::filesystem::exists(log.logFileName()))
            return {};
        // readAuditFile fills in this flag, but nothing here reads it.
        bool whole = false;
        return readAuditFile(log.logFileName(), whole);
    }
    // Values come back ordered by ikey: Ann first, then Bob, then any new row at ikey 3.
    std::vector<int> priorities()
    {
        std::vector<int> result;
        for (const auto& row : conn.query("select ipriority from emergenc order by ikey"))
            result.push_back(static_cast<int>(row[0].asInt()));
        return result;
    }
    /// A new contact at priority 1 and the step that moves the others from 1 down by shift.
    SavePlan newFirstContact(int shift)
    {
        // post only leaves the new row pending in the dataset. Nothing reaches the database until
        // a save runs.
        contacts.append();
        contacts.setField("STAFFNO", "001");
        contacts.setField("IKEY", 3);
        contacts.setField("IPRIORITY", 1);
        contacts.setField("ANAME", "Cat");
        contacts.post();
        // The plan holds the dataset, one step and the user. In the step, ikey <> 3 leaves Cat
        // out. The step's text and the staff number "001" are what its audit line carries. With
        // shift 1, Ann goes from 1 to 2 and Bob from 2 to 3, while Cat stays at 1.
        return {{&contacts},
                {{"update emergenc set ipriority = ipriority + ? where staffno = ? and ikey <> ? and ipriority >= ?",
                  {shift, "001", 3, 1},
                  "Emergency contacts moved down",
                  "001"}},
                "ann"};
    }
};

TEST_F(SavePlanFixture, StepsCommitWithTheDatasetsAndAreAuditedAfterThem)
{
    runSave(conn, newFirstContact(1), log);
    EXPECT_EQ(priorities(), (std::vector<int>{2, 3, 1}));
    EXPECT_FALSE(contacts.updatesPending());
    const auto lines = auditLines();
    // There are two lines: the dataset change first, then the step.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Cat"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Emergency contacts moved down"), std::string::npos) << lines[1];
    // The step's staff number follows a comma in its audit line.
    EXPECT_NE(lines[1].find(",001"), std::string::npos) << lines[1];
}

TEST_F(SavePlanFixture, AStepRefusedByTheDatabaseLeavesNothingAndKeepsTheChange)
{
    // Bob's priority 2 + 7 is refused by the trigger: the insert before it goes too.
    EXPECT_ANY_THROW(runSave(conn, newFirstContact(7), log));
    EXPECT_EQ(priorities(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(auditLines().empty());
    // No audit entry is left queued in the log for a save that did not commit.
    EXPECT_EQ(log.pendingCount(), 0u);
    EXPECT_TRUE(contacts.updatesPending()) << "the user can save again";

    // This plan has no steps, so only Cat's pending insert is saved: {1, 2, 1}, with one audit
    // line.
    SavePlan again{{&contacts}, {}, "ann"};
    runSave(conn, again, log);
    EXPECT_EQ(priorities(), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(auditLines().size(), 1u);
}

TEST_F(SavePlanFixture, AnAuditFileThatCannotBeWrittenIsToldApartFromAFailedSave)
{
    // The subfolder "missing" is never made, so the audit file cannot be created there.
    log.setLogFileName((auditDir.path() / "missing" / "audit.zvl").string());
    // The exception type alone tells this case apart from a refused save. The data has already
    // committed.
    EXPECT_THROW(runSave(conn, newFirstContact(1), log), AuditNotWritten);
    EXPECT_EQ(priorities(), (std::vector<int>{2, 3, 1})) << "committed";
    EXPECT_FALSE(contacts.updatesPending());
}

} // namespace
} // namespace zorv::data
