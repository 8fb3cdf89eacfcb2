// Older databases are brought up to date when the server starts and when an
// employee database is connected.

#include "TestInstallation.h"

#include "common/Ini.h"
#include "common/Posix.h"
#include "common/Text.h"
#include "data/SchemaCorrections.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"

#include <gtest/gtest.h>

namespace zorv::data {
namespace {

using test::TestInstallation;
using test::TestSession;

TEST(SchemaCorrectionsTest, AnOldWebDatabaseGetsTheMissingColumnsAndFlags)
{
    TestInstallation installation;
    // Each statement runs on the web database before open, making it look like an older schema.
    installation.run(installation.databaseFile("web"),
                     {"alter table TLOGIN drop ALANGUAGE", "alter table NCHDSUB drop LQUESTE",
                      "alter table NCHDSUB drop DFTO", "alter table NCHDSUB drop MAPPROVE",
                      "alter table NCHDHRS drop ICALLIN", "drop table LOGIP", "drop table NCHDWORK"});
    // Opening the installation runs the start-time corrections that the checks below look for.
    Tdmdata& data = installation.open();

    // Every column dropped above must be back after open.
    for (const auto& [table, column] : std::vector<std::pair<const char*, const char*>>{{"TLOGIN", "ALANGUAGE"},
                                                                                        {"NCHDSUB", "LQUESTE"},
                                                                                        {"NCHDSUB", "DFTO"},
                                                                                        {"NCHDSUB", "MAPPROVE"},
                                                                                        {"NCHDHRS", "ICALLIN"}})
        EXPECT_TRUE(data.FieldExists("QuennelMain", table, column)) << table << "." << column;
    EXPECT_TRUE(data.TableExists("LOGIP", "QuennelMain"));
    EXPECT_TRUE(data.TableExists("NCHDWORK", "QuennelMain"));
    const Ini zorvweb(installation.path("zorvweb.ini"));
    // The readBool default is true, so a flag that was never written fails the check just as one
    // still set to true would.
    for (const char* flag : {"update1", "update2", "nchdwork", "Roster"})
        EXPECT_FALSE(zorvweb.readBool("Create", flag, true)) << flag;
}

TEST(SchemaCorrectionsTest, AFailedCorrectionLeavesItsFlagForTheNextStart)
{
    TestInstallation installation;
    // With NCHDSUB gone, the columns that belong on it cannot be added.
    installation.run(installation.databaseFile("web"), {"drop table NCHDSUB"});
    installation.open();
    const Ini zorvweb(installation.path("zorvweb.ini"));
    // Neither flag is written at all, so no value records these corrections as settled.
    EXPECT_FALSE(zorvweb.valueExists("Create", "update1")) << "the columns could not be added";
    EXPECT_FALSE(zorvweb.valueExists("Create", "update2"));
    // One failed correction does not stop the rest: the nchdwork flag is still cleared.
    EXPECT_FALSE(zorvweb.readBool("Create", "nchdwork", true)) << "the others still ran";
}

TEST(SchemaCorrectionsTest, AnOldEmployeeDatabaseIsCorrectedWhenFirstConnected)
{
    TestInstallation installation({"Hospital"});
    // Columns and a table are stripped from the employee database file itself, not from the web
    // database.
    installation.run(installation.path("data/Hospital.fdb"),
                     {"alter table EMERGENC drop IPRIORITY", "alter table TMESHEET drop MONSTART",
                      "alter table TMESHEET drop SUNEND", "drop table EMPRESTRICT"});
    Ini(installation.path("data/global/global.ini")).writeString("UpdateEmpDB", "Location", "0");
    installation.open();
    TestSession session(installation);
    // The employee database's corrections run here, at connect, under the alias dbZorvHospital
    // used below.
    session.dmMain->ConnectEmployeeDatabase("Hospital");

    Tdmdata& data = installation.data();
    EXPECT_TRUE(data.FieldExists("dbZorvHospital", "EMERGENC", "IPRIORITY"));
    EXPECT_TRUE(data.FieldExists("dbZorvHospital", "TMESHEET", "MONSTART"));
    EXPECT_TRUE(data.FieldExists("dbZorvHospital", "TMESHEET", "SUNEND"));
    EXPECT_TRUE(data.TableExists("EMPRESTRICT", "dbZorvHospital"));
    // The per-database flag lives in the [update] section, keyed by the alias followed by the
    // correction's name.
    EXPECT_FALSE(Ini(installation.path("zorvweb.ini")).readBool("update", "dbZorvHospitalEmpContact", true));
    Dataset& contacts = session.dmMain->dataset("qryEmpEct");
    // The contacts dataset opens against the corrected tables without error.
    EXPECT_NO_THROW(session.dmMain->open(contacts));
}

TEST(SchemaCorrectionsTest, AnEmployeeDatabaseGetsItsStaffNumberIndexesOnce)
{
    TestInstallation installation({"Hospital"});
    installation.run(installation.path("data/Hospital.fdb"),
                     {"drop index IX_UPPER_STAFFNO_TEMPHRS", "drop index IX_UPPER_STAFFNO_MASTER"});
    installation.open();
    TestSession session(installation);
    session.dmMain->ConnectEmployeeDatabase("Hospital");

    // A new attachment lists every expression index from the catalogue. Names are trimmed of
    // padding and expressions upper-cased, so the strings compare exactly.
    auto indexes = [&] {
        std::vector<std::string> found;
        for (const db::Row& row : installation.attach(installation.path("data/Hospital.fdb"))
                                      .query("select RDB$RELATION_NAME, RDB$INDEX_NAME, RDB$EXPRESSION_SOURCE from "
                                             "RDB$INDICES where RDB$EXPRESSION_SOURCE is not null order by 1, 2"))
            found.push_back(trim(row[0].asString()) + " " + trim(row[1].asString()) + " " + toUpper(row[2].asString()));
        return found;
    };
    std::vector<std::string> expected;
    // There are nine tables, in the same name order as "order by 1, 2". Each is expected to carry
    // IX_UPPER_STAFFNO_<table> on UPPER(STAFFNO).
    for (const char* table :
         {"ABSENCE", "MASTER", "TEMPARR", "TEMPEXC", "TEMPHRS", "TEMPSP", "TEMPWORK", "TTPLWEEK", "TWEEKTPL"})
        expected.push_back(std::string(table) + " IX_UPPER_STAFFNO_" + table + " (UPPER(STAFFNO))");
    EXPECT_EQ(indexes(), expected) << "the two dropped are back";
    Ini zorvweb(installation.path("zorvweb.ini"));
    EXPECT_FALSE(zorvweb.readBool("update", "dbZorvHospitalStaffIndexes", true));

    // With its flag cleared the correction runs again and finds them there.
    zorvweb.writeBool("update", "dbZorvHospitalStaffIndexes", true);
    // The correction is called directly for the alias and the database name. It runs because its
    // flag was just set back to true.
    SchemaCorrections(installation.data(), zorvweb).runAtEmployeeConnect("dbZorvHospital", "Hospital");
    EXPECT_EQ(indexes(), expected);
    EXPECT_FALSE(zorvweb.readBool("update", "dbZorvHospitalStaffIndexes", true));
    // The repeat run logs nothing about STAFFNO, and a missing error file counts as an empty log.
    EXPECT_EQ(readFileIfExists(installation.path("ZorvError.ini")).value_or("").find("STAFFNO"), std::string::npos);
}

TEST(SchemaCorrectionsTest, ALoginWithDataRightsOnlySettlesEachCorrectionOnceAndLogsItOnce)
{
    TestInstallation installation({"Hospital"});
    const std::string web = installation.databaseFile("web");
    const std::string hospital = installation.path("data/Hospital.fdb");
    installation.run(web, {"alter table TLOGIN drop ALANGUAGE", "drop table NCHDWORK"});
    installation.run(hospital, {"alter table EMERGENC drop IPRIORITY", "drop index IX_UPPER_STAFFNO_TEMPHRS"});
    // Every database file gives CLERKUSER data rights, and zorvweb.ini is then set to log in as
    // that user.
    for (const std::string& file : installation.databaseFiles())
        installation.grantDataRights(file, "CLERKUSER");
    Ini zorvweb(installation.path("zorvweb.ini"));
    zorvweb.writeString("Database", "User", "CLERKUSER");
    Ini(installation.path("data/global/global.ini")).writeString("UpdateEmpDB", "Location", "0");

    installation.open();
    // Two sessions each connect the employee database, so every correction is met twice.
    for (int signIn = 0; signIn < 2; ++signIn) {
        TestSession session(installation);
        session.dmMain->ConnectEmployeeDatabase("Hospital");
    }

    // The flag is cleared even though the creation was refused. This keeps the correction from
    // being tried at every start.
    EXPECT_FALSE(zorvweb.readBool("Create", "nchdwork", true)) << "refused: left to the owner";
    EXPECT_FALSE(zorvweb.readBool("update", "dbZorvHospitalEmpContact", true));
    EXPECT_FALSE(zorvweb.readBool("update", "dbZorvHospitalStaffIndexes", true)) << "refused: left to the owner";
    const std::string log = readFileIfExists(installation.path("ZorvError.ini")).value_or("");
    for (const char* correction : {"create table NCHDWORK", "add aLanguage", "add iPriority", "alter aevent type",
                                   "create index IX_UPPER_STAFFNO_TEMPHRS"}) {
        // Searching again one character past the first hit finds a second copy if there is one.
        // With no first hit, searching from 0 again also finds nothing.
        const std::size_t first = log.find(correction);
        EXPECT_EQ(log.find(correction, first == std::string::npos ? 0 : first + 1), std::string::npos)
            << correction << " logged more than once:\n"
            << log;
    }
    // The log must not mention IX_GROUPS at all.
    EXPECT_EQ(log.find("IX_GROUPS"), std::string::npos) << "the index is left to the owner, unasked";
}

} // namespace
} // namespace zorv::data
