/*
 * Builds a program home for tests: folders, two ini files, application databases copied from
 * schema templates, a seed row in SYSNO, and one employee database per given name registered in
 * DBLIST. open() points the program folder at the home and creates the data object, which
 * TestSession needs before any connection is made. TestSession builds five data modules on one
 * shared context and links them, and its destructor releases every connection.
 * ConnectedSessionTest chains these steps and connects the "Hospital" employee database, and
 * auditLines reads back an audit log.
 */
#include "TestInstallation.h"

#include "SchemaTemplates.h"
#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/db/Connection.h"
#include "log/LogFile.h"

#include <array>
#include <map>

namespace zorv::test {

namespace fs = std::filesystem;

namespace {

// Keys are the schema kinds copied at setup and the names databaseFile accepts; paths are relative
// to the home.
const std::map<std::string, std::string> kApplicationFiles = {
    {"global", "data/global.fdb"},         {"central", "data/central.fdb"},         {"web", "data/web.fdb"},
    {"globalwork", "data/globalwork.fdb"}, {"locallist", "data/dblist/tables.fdb"},
};

void writeIni(const std::string& file, const std::vector<std::array<std::string, 3>>& values)
{
    Ini ini(file);
    for (const auto& [section, key, value] : values)
        ini.writeString(section, key, value);
}

} // namespace

TestInstallation::TestInstallation(const std::vector<std::string>& employeeDatabases)
{
    for (const char* folder : {"windows", "data/global", "data/work", "data/central", "data/local"})
        fs::create_directories(home() / folder);
    writeIni(path("zorvweb.ini"), {
                                      {"Database", "Type", "INTRBASE"},
                                      {"PROGRAM", "GlobalSystemFile", "data/global.fdb"},
                                      {"PROGRAM", "GlobalSystemDirectory", "data/global/"},
                                      {"PROGRAM", "webFile", "data/web.fdb"},
                                      {"PROGRAM", "WorkGlobalSystemFile", "data/globalwork.fdb"},
                                      {"PROGRAM", "WorkGlobalSystemDirectory", "data/work/"},
                                      {"PROGRAM", "DBListDirectory", "data/"},
                                      {"PROGRAM", "LocalDataDirectory", "data/local/"},
                                  });
    writeIni(path("windows/ZorvCent.INI"), {
                                               {"PROGRAM", "GlobalSystemFile", "data/central.fdb"},
                                               {"PROGRAM", "GlobalSystemDirectory", "data/central/"},
                                           });
    // Kinds are copied in the map's key order.
    for (const auto& [kind, file] : kApplicationFiles)
        copySchemaDatabase(kind, path(file));
    // Run as the schema owner, the owner of every template database.
    run(databaseFile("global"), {"insert into SYSNO (IUNIQUE, STAFFNO) values (0, 0)"});
    for (const std::string& name : employeeDatabases) {
        const std::string file = createEmployeeDatabase(name);
        // The employee database is listed by name with its file, the same list databaseFiles reads
        // back.
        attach(databaseFile("locallist")).execute("insert into DBLIST (NAME, LOCATION) values (?, ?)", {name, file});
    }
}

TestInstallation::~TestInstallation() = default;

// map::at throws std::out_of_range for a kind not in the table.
std::string TestInstallation::databaseFile(const std::string& kind) const { return path(kApplicationFiles.at(kind)); }

data::Tdmdata& TestInstallation::open()
{
    // The program folder is set first, so the data object created next works on this home.
    setProgramFolder(home());
    data_ = data::Tdmdata::create(home());
    return *data_;
}

db::Connection TestInstallation::attach(const std::string& file) const
{
    return db::Connection::attach(db::ConnectionTarget{file, kSchemaOwner, kSchemaOwnerPassword});
}

std::string TestInstallation::createEmployeeDatabase(const std::string& name) const
{
    const std::string file = path("data/" + name + ".fdb");
    copySchemaDatabase("employee", file);
    return file;
}

void TestInstallation::run(const std::string& file, const std::vector<std::string>& statements) const
{
    db::Connection connection = attach(file);
    for (const std::string& statement : statements)
        connection.execute(statement);
}

// Application files come first in key order, followed by every location registered in DBLIST.
std::vector<std::string> TestInstallation::databaseFiles() const
{
    std::vector<std::string> files;
    for (const auto& [kind, file] : kApplicationFiles)
        files.push_back(path(file));
    for (const db::Row& row : attach(databaseFile("locallist")).query("select LOCATION from DBLIST"))
        files.push_back(row[0].asString());
    return files;
}

void TestInstallation::grantDataRights(const std::string& file, const std::string& user) const
{
    db::Connection connection = attach(file);
    std::vector<std::string> grants;
    // trim removes the padding of the system tables' names; only user tables are granted, not
    // views or system relations.
    for (const db::Row& row : connection.query("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                               "where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null"))
        grants.push_back("grant select, insert, update, delete on " + row[0].asString() + " to user " + user);
    for (const db::Row& row :
         connection.query("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where RDB$SYSTEM_FLAG = 0"))
        grants.push_back("grant usage on generator " + row[0].asString() + " to user " + user);
    // All grants are collected first, so none runs while a query's rows are still being read.
    for (const std::string& grant : grants)
        connection.execute(grant);
}

TestSession::TestSession(TestInstallation& installation)
    : connections([&installation]() -> db::Pools* { return &installation.data().pools(); })
{
    // Both the pools and the data object are fetched through lambdas at use time, so open() must
    // have run before the modules touch the database.
    data::DataContext context{[&installation] { return &installation.data(); }, &connections, &view};
    dmMain = std::make_unique<data::TdmMain>(context);
    dmWork = std::make_unique<data::TdmWork>(context);
    dmEmpCom = std::make_unique<data::TdmEmpCom>(context);
    dmEmpDts = std::make_unique<data::TdmEmpDts>(context);
    dmGlobal = std::make_unique<data::TdmGlobal>(context);
    // The modules are linked only after all five exist.
    data::linkSessionModules(*dmMain, *dmWork, *dmEmpCom, *dmEmpDts, *dmGlobal);
}

// The destructor body runs before the members are destroyed, so every connection is released while
// the modules still exist.
TestSession::~TestSession() { connections.releaseAll(); }

ConnectedSessionTest::ConnectedSessionTest()
{
    // open() comes before the session because the session's lambdas reach installation.data().
    installation.open();
    session = std::make_unique<TestSession>(installation);
    session->dmMain->ConnectEmployeeDatabase("Hospital");
}

std::vector<std::string> ConnectedSessionTest::auditLines(const TLogFile& log)
{
    // A log that was never written gives no lines.
    if (!fs::exists(log.logFileName()))
        return {};
    bool whole = false;
    std::vector<std::string> lines = readAuditFile(log.logFileName(), whole);
    // A partial read fails the test without stopping it, and the lines read so far are still
    // returned.
    EXPECT_TRUE(whole);
    return lines;
}

} // namespace zorv::test
