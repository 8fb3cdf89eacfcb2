// Connecting a session to an employee database of DBLIST, and the database
// names of the session modules.

#include "TestInstallation.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "data/MainCatalogue.h"
#include "data/db/Connection.h"

#include <gtest/gtest.h>

namespace zorv::data {
namespace {

using test::TestInstallation;
using test::TestSession;

// Picks the employee database aliases, those starting "dbZorv" with case ignored, out of every
// alias the data module knows.
std::vector<std::string> employeeAliases(Tdmdata& data)
{
    std::vector<std::string> result;
    for (const auto& alias : data.aliasNames())
        if (startsWithNoCase(alias, "dbZorv"))
            result.push_back(alias);
    return result;
}

// "Nowhere" is not in the list, so the session falls back to a listed database; the expected one
// is Council.
TEST(EmployeeConnectTest, AnUnknownNameConnectsTheFirstListedDatabase)
{
    TestInstallation installation({"Hospital", "Council"});
    installation.open();
    TestSession session(installation);
    session.dmMain->ConnectEmployeeDatabase("Nowhere");

    EXPECT_EQ(session.view.database, "Council");
    EXPECT_EQ(session.dmMain->employeeAlias(), "dbZorvCouncil");
    EXPECT_EQ(session.dmMain->dataset("qryEmpDts").databaseName(), "dbZorvCouncil");
    const Ini zorvweb(installation.path("zorvweb.ini"));
    // The default of true proves the flag was actually written, as false, under "Nowhere".
    EXPECT_FALSE(zorvweb.readBool("Updateevent", "Nowhere", true)) << "the flag is keyed by the requested name";
    EXPECT_FALSE(zorvweb.valueExists("Updateevent", "Council"));
}

// With no database listed, the session's database name is cleared, and the employee datasets of
// every module stay on Emphrdb.
TEST(EmployeeConnectTest, AnEmptyListLeavesTheSessionWithoutEmployeeDatabase)
{
    TestInstallation installation(std::vector<std::string>{});
    installation.open();
    TestSession session(installation);
    session.view.database = "Hospital";
    session.dmMain->ConnectEmployeeDatabase("Hospital");

    EXPECT_EQ(session.view.database, "");
    EXPECT_EQ(session.dmMain->dataset("qryEmpDts").databaseName(), "Emphrdb");
    EXPECT_EQ(session.dmWork->findDataset("qryCarryFor")->databaseName(), "Emphrdb");
    EXPECT_EQ(session.dmEmpDts->findDataset("qryEmpClk")->databaseName(), "Emphrdb");
    EXPECT_TRUE(employeeAliases(installation.data()).empty());
    // Unlocking succeeds trivially when there is no employee database.
    EXPECT_TRUE(session.dmMain->UnlockAllForUser()) << "no database, no locks";
}

// The second session's lowercase name resolves to the listed Hospital and reuses the one alias. A
// row written through the first session is read by the second.
TEST(EmployeeConnectTest, ASecondSessionReusesTheEmployeeDatabase)
{
    TestInstallation installation({"Hospital", "Council"});
    installation.open();
    TestSession first(installation);
    TestSession second(installation);
    first.dmMain->ConnectEmployeeDatabase("Hospital");
    second.dmMain->ConnectEmployeeDatabase("hospital");

    EXPECT_EQ(second.view.database, "Hospital");
    EXPECT_EQ(employeeAliases(installation.data()), (std::vector<std::string>{"dbZorvHospital"}));
    first.connections.get("dbZorvHospital").execute("insert into MASTER (STAFFNO) values ('S1')");
    Dataset& master = second.dmMain->dataset("qryEmpDts");
    second.dmMain->open(master);
    EXPECT_EQ(master.recordCount(), 1u);
}

// Switching from Hospital to Council moves every module's employee datasets to dbZorvCouncil. The
// main module's open ones are closed; an open one elsewhere is reopened on the new database.
TEST(EmployeeConnectTest, ChangingDatabaseRepointsEveryModuleAndReopensOpenFollowers)
{
    TestInstallation installation({"Hospital", "Council"});
    installation.open();
    // C1 is written straight into the Council file, so only a dataset reading Council can see one
    // record.
    installation.attach(installation.path("data/Council.fdb")).execute("insert into MASTER (STAFFNO) values ('C1')");
    TestSession session(installation);
    session.dmMain->ConnectEmployeeDatabase("Hospital");
    Dataset& master = session.dmMain->dataset("qryEmpDts");
    Dataset& names = *session.dmGlobal->findDataset("qryEmpNames");
    Dataset& clocks = *session.dmEmpDts->findDataset("qryEmpClk");
    Dataset& lookups = *session.dmGlobal->findDataset("qryLookup");
    session.dmMain->open(master);
    session.dmGlobal->open(names);
    session.dmGlobal->open(lookups);
    // Hospital's MASTER is empty, so the count of 1 after the switch shows names now reads
    // Council.
    EXPECT_EQ(names.recordCount(), 0u);

    session.dmMain->ConnectEmployeeDatabase("Council");
    EXPECT_FALSE(master.active()) << "the main module's employee datasets are closed";
    EXPECT_EQ(master.databaseName(), "dbZorvCouncil");
    ASSERT_TRUE(names.active()) << "an open follower is reopened";
    EXPECT_EQ(names.databaseName(), "dbZorvCouncil");
    EXPECT_EQ(names.recordCount(), 1u);
    EXPECT_FALSE(clocks.active());
    EXPECT_EQ(clocks.databaseName(), "dbZorvCouncil");
    // A dataset on a non-employee database keeps its database and stays open.
    EXPECT_EQ(lookups.databaseName(), "GlobalQuennel");
    EXPECT_TRUE(lookups.active());
}

// The first pass runs without an aliases.ini entry and the second with CentralGlobal defined.
// qryUsers must take CentralGlobal when it exists, and fall back to CentQuennel when it does not.
TEST(EmployeeConnectTest, DesignNamesYieldToTheInstallationsAliases)
{
    struct Case {
        bool defined;
        const char* expected;
    };
    for (const Case c : {Case{false, "CentQuennel"}, Case{true, "CentralGlobal"}}) {
        TestInstallation installation;
        if (c.defined)
            Ini(installation.path("aliases.ini"))
                .writeString("Aliases", "CentralGlobal", installation.databaseFile("central"));
        installation.open();
        TestSession session(installation);
        Dataset& users = *session.dmGlobal->findDataset("qryUsers");
        EXPECT_EQ(users.databaseName(), c.expected);
        EXPECT_NO_THROW(session.dmGlobal->open(users));
        EXPECT_EQ(session.dmGlobal->findDataset("qryTplWeek")->databaseName(), "VizereDivIdid");
        EXPECT_EQ(session.dmGlobal->findDataset("qryLookup")->databaseName(), "GlobalQuennel");
        // Both passes expect tag 1 here, unlike the other test, where defining Employee as well
        // changes it.
        EXPECT_EQ(session.dmGlobal->findDataset("qryEmpNames")->tag, 1);
        EXPECT_EQ(session.dmEmpDts->findDataset("qryEmpExc")->tag, 1);
    }
}

// The late test compares modules by position, so this order must be the same on every call.
std::vector<DataModule*> modulesOf(TestSession& session)
{
    return {session.dmMain.get(), session.dmWork.get(), session.dmEmpCom.get(), session.dmEmpDts.get(),
            session.dmGlobal.get()};
}

// Linking the modules makes no datasets. findDataset makes one the first time it is found,
// ignoring the case of the name, and createdDataset only returns what already exists.
TEST(DatasetsOnFirstUseTest, ASessionMakesOnlyTheDatasetsItLooksUp)
{
    TestInstallation installation;
    installation.open();
    TestSession session(installation);
    for (DataModule* module : modulesOf(session))
        EXPECT_TRUE(module->createdDatasets().empty()) << module->name() << " made datasets when linked";

    EXPECT_EQ(session.dmMain->findDataset("nosuchquery"), nullptr);
    EXPECT_EQ(session.dmMain->createdDataset("qryLogin"), nullptr);
    Dataset* login = session.dmMain->findDataset("QRYLOGIN");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->name(), "qryLogin");
    EXPECT_EQ(login->moduleName(), "dmMain");
    EXPECT_EQ(login->updateTable(), "TLOGIN");
    EXPECT_EQ(session.dmMain->findDataset("qryLogin"), login) << "made once";
    EXPECT_EQ(session.dmMain->createdDataset("qrylogin"), login);
    EXPECT_EQ(session.dmMain->createdDatasets(), std::vector<Dataset*>{login});
    // datasets() makes the rest, one per entry in the main catalogue.
    EXPECT_EQ(session.dmMain->datasets().size(), mainCatalogue().size());
}

// A dataset made late must end up on the database and tag it would have had
// if it had been made with its module, through the employee database being
// connected, the main module being replaced and re-linked, and another
// database being connected.
TEST(DatasetsOnFirstUseTest, ADatasetMadeLateGetsTheDatabaseItsModuleMovedTo)
{
    // Each pass is run with no design names in aliases.ini and with both defined, since those
    // names change which database and tag a dataset gets.
    const std::vector<std::vector<std::string>> definedDesignNames = {{}, {"CentralGlobal", "Employee"}};
    for (const auto& defined : definedDesignNames) {
        SCOPED_TRACE("aliases.ini defines " + join(defined, ","));
        TestInstallation installation({"Hospital", "Council"});
        for (const std::string& name : defined)
            Ini(installation.path("aliases.ini")).writeString("Aliases", name, installation.databaseFile("central"));
        installation.open();

        // Session 0 makes every dataset as soon as its module exists; session
        // s > 0 makes them all after step s.
        constexpr int kSessions = 4;
        std::vector<std::unique_ptr<TestSession>> sessions;
        for (int s = 0; s < kSessions; ++s)
            sessions.push_back(std::make_unique<TestSession>(installation));
        // datasets() forces every catalogue dataset of each module of session s to be made.
        auto makeAll = [&](int s) {
            for (DataModule* module : modulesOf(*sessions[s]))
                module->datasets();
        };
        makeAll(0);
        for (auto& session : sessions)
            session->dmMain->ConnectEmployeeDatabase("Hospital");
        makeAll(1);
        // Each main module is replaced and linked again. The later makeAll(0) then makes session
        // 0's datasets for the new module right away, as the comment above requires.
        for (auto& session : sessions) {
            DataContext context{[&] { return &installation.data(); }, &session->connections, &session->view};
            session->dmMain = std::make_unique<TdmMain>(context);
            linkSessionModules(*session->dmMain, *session->dmWork, *session->dmEmpCom, *session->dmEmpDts,
                               *session->dmGlobal);
        }
        makeAll(0);
        makeAll(2);
        for (auto& session : sessions)
            session->dmMain->ConnectEmployeeDatabase("Council");
        // By now session 1 made its datasets after the Hospital connect, session 2 after the
        // relink, and session 3 after the Council connect.
        makeAll(3);

        const std::vector<DataModule*> reference = modulesOf(*sessions[0]);
        EXPECT_EQ(sessions[0]->dmEmpDts->findDataset("qryEmpClk")->databaseName(), "dbZorvCouncil");
        EXPECT_EQ(sessions[0]->dmGlobal->findDataset("qryEmpNames")->tag, defined.empty() ? 1 : 0);
        // Each late session must match session 0 dataset by dataset, in both database and tag.
        for (int s = 1; s < kSessions; ++s) {
            const std::vector<DataModule*> late = modulesOf(*sessions[s]);
            for (std::size_t m = 0; m < reference.size(); ++m) {
                const std::vector<Dataset*> expected = reference[m]->datasets();
                const std::vector<Dataset*> actual = late[m]->datasets();
                ASSERT_EQ(actual.size(), expected.size());
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    SCOPED_TRACE("session " + std::to_string(s) + ": " + expected[i]->name());
                    EXPECT_EQ(actual[i]->databaseName(), expected[i]->databaseName());
                    EXPECT_EQ(actual[i]->tag, expected[i]->tag);
                }
            }
        }
    }
}

} // namespace
} // namespace zorv::data
