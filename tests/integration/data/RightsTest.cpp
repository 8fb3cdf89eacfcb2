// Record, table, field, screen and database rights on real databases.

#include "TestInstallation.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "data/Rights.h"
#include "data/RightsAccess.h"
#include "data/RightsTables.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv::data {
namespace {

using test::ConnectedSessionTest;
using test::FakeSession;
using StaffNos = std::vector<std::string>;

// Tests the rights rules against seeded databases. They cover which employees a user's list may
// show and the pieces that build that restriction. They also cover screen rights per login,
// database access kept in the home folder, and the table and field rights of a query. RightsTest
// seeds five MASTER employees whose surnames run opposite to their staff numbers, a group,
// exclusions, users and screen rights; RightsTablesTest adds table and field rights on top. The
// free functions take the central, web and employee connections that databases() bundles, while
// the dmMain overloads take the user from the session's view and its settings from the
// installation's ini files.
class RightsTest : public ConnectedSessionTest {
protected:
    RightsTest()
    {
        // Surnames run against the staff numbers, so the kept "order by" shows.
        const std::vector<std::vector<std::string>> master = {{"S1", "Eagan", "North", "A"},
                                                              {"S2", "Dunne", "south", "B"},
                                                              {"S3", "Casey", "NORTH", "a"},
                                                              {"S4", "Byrne", "", "B"},
                                                              {"S5", "Ahern", "East", "A"}};
        // Divisions North, south, NORTH, blank and East and classes A, B, a and B let the cases
        // show that division and class match without case.
        for (const auto& row : master)
            employee->execute("insert into MASTER (STAFFNO, SURNAME, DIVISION, ABSCLASS) values (?, ?, ?, ?)",
                              {row[0], row[1], row[2], row[3]});
        // Ward G holds S1, S2 and S3.
        for (const char* member : {"S1", "S2", "S3"})
            employee->execute("insert into GROUPS (GROUPNAME, STAFFNO) values ('Ward G', ?)", {member});
        // Security code HIDE excludes S1 and S2.
        for (const char* excluded : {"S1", "S2"})
            central->execute("insert into TSECREC (AUSERCODE, STAFFNO) values ('HIDE', ?)", {excluded});
        // Security code Div restricts to DIVISION north; the FORGED row puts SQL text where a
        // column name belongs.
        central->execute("insert into USERS (ASYSTEM, CUSERCODE, ASECURITYCODE, ARESTRICTVIEWFIELD, "
                         "ARESTRICTVIEWVALUE) values ('WEB', 'NORTHERN', 'Div', 'DIVISION', 'north')");
        central->execute("insert into USERS (ASYSTEM, CUSERCODE, ASECURITYCODE, ARESTRICTVIEWFIELD, "
                         "ARESTRICTVIEWVALUE) values ('WEB', 'FORGED', 'BAD', 'SURNAME) or (1=1', 'x')");
        // HIDE also has a Users row, but with no restriction field, so its restriction clause is
        // empty.
        central->execute("insert into USERS (ASYSTEM, CUSERCODE, ASECURITYCODE) values ('WEB', 'PLAIN', 'HIDE')");
        const char* screenRight = "insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS, IKEY) values (?, ?, ?, ?)";
        // Only boss has the Supervisor View right, stored as yes; clerk's is No.
        web->execute(screenRight, {"boss", "Supervisor View", "yes", 1});
        web->execute(screenRight, {"clerk", "Supervisor View", "No", 2});
    }

    // Central, web and employee connections, in the order the rights functions take them.
    RightsDatabases databases() { return {*central, *web, *employee}; }

    // Runs the built statement with its bound values on the employee database and returns STAFFNO
    // in result order.
    StaffNos listed(const BoundSql& statement)
    {
        StaffNos result;
        for (const db::Row& row : employee->query(statement.sql, statement.params))
            result.push_back(row["STAFFNO"].asString());
        return result;
    }

    // Pooled connections held for the whole test; the fixture's rows go in through them.
    db::PooledConnection central = database("CentQuennel");
    db::PooledConnection web = database("QuennelMain");
    db::PooledConnection employee = hospital();
};

struct RestrictCase {
    const char* name;
    RightsUser user;
    bool byAbsenceClass;
    StaffNos expected; // in the order of the caller's "order by SURNAME"
};

TEST_F(RightsTest, RestrictEmployeeSqlListsOnlyTheEmployeesTheUserMaySee)
{
    // No surname is above 'Z', so any row listed shows that the caller's where was replaced while
    // its order by SURNAME was kept.
    const std::string sql = "select STAFFNO from MASTER where SURNAME > 'Z' order by SURNAME";
    // Surname order is S5, S4, S3, S2, S1. HIDE drops S1 and S2, Ward G keeps S1 to S3, and div
    // keeps the north rows S1 and S3. Boss's yes adds the own number only when a condition exists.
    // In the last class case, HIDE then class b leave S4, and boss adds S2.
    const RestrictCase cases[] = {
        {"view self only drops the caller's where", {"ann", "HIDE", "view self only", "s3", ""}, false, {"S3"}},
        {"no exclusion, group or restriction shows everyone", {"ann", "OPEN", "", "S1", ""}, false,
         {"S5", "S4", "S3", "S2", "S1"}},
        {"exclusions alone", {"ann", "HIDE", "", "S1", ""}, false, {"S5", "S4", "S3"}},
        {"exclusions and a group", {"ann", "HIDE", "ward g", "S1", ""}, false, {"S3"}},
        {"group alone", {"ann", "OPEN", "Ward G", "S5", ""}, false, {"S3", "S2", "S1"}},
        {"restriction field compared upper-cased", {"ann", "div", "", "S5", ""}, false, {"S3", "S1"}},
        {"restriction after a group", {"ann", "DIV", "Ward G", "S5", ""}, false, {"S3", "S1"}},
        {"supervisor view adds the own record to the group", {"boss", "OPEN", "Ward G", "s5", ""}, false,
         {"S5", "S3", "S2", "S1"}},
        {"supervisor view needs YES", {"clerk", "OPEN", "Ward G", "S5", ""}, false, {"S3", "S2", "S1"}},
        {"supervisor view without any condition changes nothing", {"BOSS", "OPEN", "", "S5", ""}, false,
         {"S5", "S4", "S3", "S2", "S1"}},
        {"absence class alone", {"ann", "OPEN", "", "S1", "a"}, true, {"S5", "S3", "S1"}},
        {"absence class after exclusions, with supervisor view", {"boss", "HIDE", "", "S2", "b"}, true,
         {"S4", "S2"}},
        {"values are bound, not composed", {"ann", "OPEN", "x') or (1=1", "S1", ""}, false, {}},
    };
    for (const RestrictCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(RestrictEmployeeSql(sql, c.user, databases(), c.byAbsenceClass)), c.expected);
    }
}

TEST_F(RightsTest, RestrictEmployeeSqlKeepsWhatHasNoConditions)
{
    const RightsUser user{"ann", "OPEN", "", "S1", ""};
    // An empty statement gives an empty result, not an error.
    EXPECT_TRUE(RestrictEmployeeSql("", user, databases(), false).empty());
    EXPECT_EQ(listed(RestrictEmployeeSql("select STAFFNO from MASTER", user, databases(), false)).size(), 5U);
    // A statement without a where still gets the exclusions, and its descending order is kept:
    // Casey S3, Byrne S4, Ahern S5.
    EXPECT_EQ(listed(RestrictEmployeeSql("select STAFFNO from MASTER order by SURNAME desc",
                                         {"ann", "HIDE", "", "S1", ""}, databases(), false)),
              (StaffNos{"S3", "S4", "S5"}));
}

TEST_F(RightsTest, TheStepsGoToTheDebugTraceWhenItIsOn)
{
    const std::string tracePath = installation.path("trace.ini");
    const std::string sql = "select STAFFNO from MASTER where SURNAME > 'Z' order by SURNAME";
    const RightsUser user{"boss", "DIV", "Ward G", "S5", ""};
    // With tracing off nothing is written, not even the file.
    RestrictEmployeeSql(sql, user, databases(), false, DebugTrace(false, tracePath));
    EXPECT_FALSE(std::filesystem::exists(tracePath));

    // With tracing on, SQLWRITE gets the input under 1, the security code, the statement stripped
    // of where and order by under 2, and the trimmed result under OutPut.
    const BoundSql traced = RestrictEmployeeSql(sql, user, databases(), false, DebugTrace(true, tracePath));
    const Ini trace(tracePath);
    EXPECT_EQ(trace.readString("SQLWRITE", "1", ""), sql);
    EXPECT_EQ(trace.readString("SQLWRITE", "Usercode", ""), "DIV");
    EXPECT_EQ(trace.readString("SQLWRITE", "2", ""), "select STAFFNO from MASTER");
    EXPECT_EQ(trace.readString("SQLWRITE", "OutPut", ""), trim(traced.sql));
    // DIV leaves S1 and S3 of the group, and boss's supervisor view adds S5.
    EXPECT_EQ(listed(traced), (StaffNos{"S5", "S3", "S1"}));
}

TEST_F(RightsTest, ExclusionListAndRestrictionClauseHaveTheirShapes)
{
    // With no exclusions the list is still a bracket pair; otherwise one placeholder per excluded
    // staff number, bound in order.
    const BoundSql none = StaffExclusionList(*central, "OPEN");
    EXPECT_EQ(none.sql, " ( ) ");
    EXPECT_TRUE(none.params.empty());
    const BoundSql two = StaffExclusionList(*central, "HIDE");
    EXPECT_EQ(two.sql, " ( ?,? ) ");
    EXPECT_EQ(two.params, (db::Params{"S1", "S2"}));

    // The clause is empty both for a Users row without a restriction field and for a code with no
    // Users row.
    EXPECT_TRUE(RestrictViewClause(databases(), "HIDE", true).empty()) << "no restriction field";
    EXPECT_TRUE(RestrictViewClause(databases(), "NOBODY", true).empty()) << "no Users row";
    // The last argument picks where or and, so the clause can open the condition or join one; the
    // lower-case div still finds the Div row.
    const BoundSql opening = RestrictViewClause(databases(), "DIV", true);
    EXPECT_EQ(opening.sql, " where Upper(DIVISION) = Upper(?)");
    EXPECT_EQ(opening.params, (db::Params{"north"}));
    EXPECT_EQ(RestrictViewClause(databases(), "div", false).sql, " and Upper(DIVISION) = Upper(?)");
}

TEST_F(RightsTest, ARestrictionFieldThatIsNoMasterColumnRefusesTheList)
{
    // BAD's restriction field is checked against the MASTER columns and refused, with a message
    // naming field and code.
    const RightsUser forged{"ann", "BAD", "", "S1", ""};
    try {
        RestrictEmployeeSql("select STAFFNO from MASTER", forged, databases(), false);
        FAIL() << "a forged restriction field must not reach the SQL";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The restriction field 'SURNAME) or (1=1' of security code 'BAD' is not a "
                                   "column of master.");
    }
}

struct SessionRestrictCase {
    const char* name;
    const char* user;
    const char* securityCode;
    const char* group;
    const char* staffNo;
    StaffNos expected;
};

TEST_F(RightsTest, TheMainModuleRestrictsListsForTheSessionsUser)
{
    const std::string sql = "select STAFFNO from MASTER where SURNAME > 'Z' order by SURNAME";
    const SessionRestrictCase cases[] = {
        {"exclusions and group of the session", "ann", "HIDE", "ward g", "S1", {"S3"}},
        {"view self only keeps the session's own number", "ann", "HIDE", "VIEW SELF ONLY", "s3", {"S3"}},
        {"restriction of the session's security code", "ann", "div", "", "S5", {"S3", "S1"}},
        {"supervisor view of the session's login", "boss", "OPEN", "Ward G", "s5", {"S5", "S3", "S2", "S1"}},
    };
    // The module overload takes login, security code, group and own staff number from this view,
    // so changing the view between calls changes the list.
    FakeSession& view = session->view;
    for (const SessionRestrictCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.user = c.user;
        view.security = c.securityCode;
        view.groupName = c.group;
        view.ownStaffNo = c.staffNo;
        EXPECT_EQ(listed(dmMain().RestrictEmployeeSql(sql, false)), c.expected);
    }
    // None of these calls shows a message.
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(RightsTest, TheMainModuleFiltersByTheProfilesCurrentAbsenceClass)
{
    FakeSession& view = session->view;
    view.security = "OPEN";
    Ini zorvweb(installation.path("zorvweb.ini"));
    // Section of the current profile in zorvweb.ini, whose CurrentClient holds the class to filter
    // on.
    const std::string section = "Client_" + view.profileName;

    // With no CurrentClient the class Current is used and written back; no seeded employee has it,
    // so the list is empty.
    EXPECT_EQ(listed(dmMain().RestrictEmployeeSql("select STAFFNO from MASTER", true)), StaffNos{})
        << "no class configured: the default class, which nobody has here";
    EXPECT_EQ(zorvweb.readString(section, "CurrentClient", ""), "Current") << "the default is written back";

    // Class b matches S2 and S4, whose class is B.
    zorvweb.writeString(section, "CurrentClient", "b");
    EXPECT_EQ(listed(dmMain().RestrictEmployeeSql("select STAFFNO from MASTER order by STAFFNO", true)),
              (StaffNos{"S2", "S4"}));
    // Without class filtering the same profile lists all five.
    EXPECT_EQ(listed(dmMain().RestrictEmployeeSql("select STAFFNO from MASTER order by STAFFNO", false)).size(), 5U);
}

TEST_F(RightsTest, TheMainModuleShowsMessage591ForABlankStatement)
{
    auto hr = database("GlobalQuennel");
    hr->execute("insert into MESSAGES (IKEY, MESSAGEEN) values (778, 'Error')");
    hr->execute("insert into MESSAGES (IKEY, MESSAGEEN) values (591, 'No list to restrict')");
    // Both an empty and a blank statement give an empty result and show message 591 once.
    for (const char* blank : {"", "  "}) {
        SCOPED_TRACE("'" + std::string(blank) + "'");
        session->view.messages.clear();
        EXPECT_TRUE(dmMain().RestrictEmployeeSql(blank, false).empty());
        EXPECT_EQ(session->view.messages, (std::vector<std::string>{"Error 591. No list to restrict"}));
    }
}

TEST_F(RightsTest, TheMainModuleGivesNoListWhenTheRightsCannotBeApplied)
{
    // BAD's forged restriction field throws instead of returning a list.
    session->view.security = "BAD";
    EXPECT_THROW(dmMain().RestrictEmployeeSql("select STAFFNO from MASTER", false), std::runtime_error)
        << "a restriction field that is no master column";

    // A session that never connected an employee database throws too.
    test::TestSession unconnected(installation);
    unconnected.view.security = "OPEN";
    EXPECT_THROW(unconnected.dmMain->RestrictEmployeeSql("select STAFFNO from MASTER", false), std::runtime_error)
        << "no employee database";
}

TEST_F(RightsTest, TheMainModuleTracesWhileTheDebugSwitchIsOn)
{
    const std::string sql = "select STAFFNO from MASTER order by SURNAME";
    session->view.security = "HIDE";
    // The trace goes to zorvwebdebug.ini, switched on by Debugger/debugger in that same file.
    Ini debug(installation.path("zorvwebdebug.ini"));
    dmMain().RestrictEmployeeSql(sql, false);
    // Until the switch is set no OutPut value appears.
    EXPECT_FALSE(debug.valueExists("SQLWRITE", "OutPut")) << "off by default";

    debug.writeBool("Debugger", "debugger", true);
    const BoundSql traced = dmMain().RestrictEmployeeSql(sql, false);
    EXPECT_EQ(debug.readString("SQLWRITE", "1", ""), sql);
    EXPECT_EQ(debug.readString("SQLWRITE", "Usercode", ""), "HIDE");
    EXPECT_EQ(debug.readString("SQLWRITE", "OutPut", ""), trim(traced.sql));
}

TEST_F(RightsTest, ScreenRightsAreReadAndSetPerLoginAndScreen)
{
    web->execute("insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS, IKEY) values ('old', 'Flexi', 'No Access', null)");
    auto keys = database("GlobalQuennel");
    // Writes match an existing row by login and screen without case and rewrite both as given, so
    // BOSS and FLEXI replace the stored names, and newbie's second call updates the row its first
    // call inserted.
    SetScreenRight(*web, *keys, "BOSS", "Supervisor View", "NO");
    SetScreenRight(*web, *keys, "old", "FLEXI", "Full Access");
    SetScreenRight(*web, *keys, "newbie", "Status", "Read Only");
    SetScreenRight(*web, *keys, "Newbie", "status", "Full Access");

    const struct {
        const char* user;
        const char* screen;
        const char* expected;
    } cases[] = {
        {"boss", "Supervisor View", "NO"},  {"Clerk", "Supervisor View", "No"}, {"clerk", "supervisor view", ""},
        {"OLD", "FLEXI", "Full Access"},    {"old", "Flexi", ""},               {"newbie", "status", "Full Access"},
        {"nobody", "Status", ""},
    };
    // Reads match the login without case but the screen as stored, so clerk/supervisor view and
    // old/Flexi find nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.screen);
        EXPECT_EQ(ScreenRights(*web, c.user, c.screen), c.expected);
    }
    // Two seeded rows, old's row and one insert for newbie make four.
    EXPECT_EQ(web->query("select count(*) from TUSERSEC").first()[0].asInt(), 4) << "updated in place, one insert";
    // The inserted row gets a key, drawn through the GlobalQuennel connection passed in.
    EXPECT_FALSE(web->query("select IKEY from TUSERSEC where AUSER = 'Newbie'").first()[0].isNull());

    // A right of 31 characters is refused by the database and the stored NO is kept.
    EXPECT_THROW(SetScreenRight(*web, *keys, "boss", "Supervisor View", std::string(31, 'x')), db::DatabaseError);
    EXPECT_EQ(ScreenRights(*web, "boss", "Supervisor View"), "NO") << "a failed write changes nothing";
}

TEST_F(RightsTest, ScreenRightsWorkOnATableWithoutItsKeyColumn)
{
    // The table as the desktop products create it: AUSER, ASCREEN, ARIGHTS only.
    web->execute("alter table TUSERSEC drop IKEY");
    // Adds IKEY back when the test ends, even after a failed assertion.
    struct Restore {
        db::PooledConnection& web;
        ~Restore() { web->execute("alter table TUSERSEC add IKEY integer"); }
    } restore{web};
    auto keys = database("GlobalQuennel");

    SetScreenRight(*web, *keys, "BOSS", "Supervisor View", "NO");
    SetScreenRight(*web, *keys, "newbie", "Status", "Read Only");
    SetScreenRight(*web, *keys, "Newbie", "status", "Full Access");

    EXPECT_EQ(ScreenRights(*web, "boss", "Supervisor View"), "NO");
    EXPECT_EQ(ScreenRights(*web, "newbie", "status"), "Full Access");
    EXPECT_EQ(ScreenRights(*web, "clerk", "Supervisor View"), "No");
    // Two seeded rows plus one insert for newbie make three.
    EXPECT_EQ(web->query("select count(*) from TUSERSEC").first()[0].asInt(), 3) << "updated in place, one insert";
}

TEST_F(RightsTest, DatabaseAccessIsAllowedUnlessDbSecDeniesIt)
{
    const std::filesystem::path home = installation.home();
    // With no settings file in the home folder every database is allowed.
    EXPECT_TRUE(DatabaseAllowed(home, "S1", "ann", "Council")) << "no file";
    // Denies Council only in the section for S1 and ann; the cases show the database name matches
    // without case and other staff or logins stay allowed.
    SetDatabaseAllowed(home, DatabaseSection("S1", "ann"), "Council", false);
    const struct {
        const char* staffNo;
        const char* user;
        const char* database;
        bool allowed;
    } cases[] = {
        {"S1", "ann", "Council", false}, {"S1", "ann", "council", false}, {"S1", "ann", "Hospital", true},
        {"S1", "bob", "Council", true},  {"S2", "ann", "Council", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.staffNo) + c.user + "/" + c.database);
        EXPECT_EQ(DatabaseAllowed(home, c.staffNo, c.user, c.database), c.allowed);
    }
    // The plain name S1ann reaches the same section DatabaseSection gave, so Council is allowed
    // again.
    SetDatabaseAllowed(home, "S1ann", "Council", true);
    EXPECT_TRUE(DatabaseAllowed(home, "S1", "ann", "Council"));
}

class RightsTablesTest : public RightsTest {
protected:
    RightsTablesTest()
    {
        // NOMASTER denies MASTER, PARTIAL may read it, TWICE has two rows for it, and ALLFULL has
        // every table Full.
        const std::vector<std::vector<std::string>> tables = {
            {"NOMASTER", "master", "None"}, {"PARTIAL", "MASTER", "Read Only"}, {"TWICE", "Master", "Full"},
            {"TWICE", "MASTER", "Full"},    {"ALLFULL", "MASTER", "Full"},      {"ALLFULL", "GROUPS", "Full"}};
        for (const auto& row : tables)
            central->execute("insert into TSECTBL (AUSERCODE, ATABLE, ARIGHTS) values (?, ?, ?)",
                             {row[0], row[1], row[2]});
        // Field rights: PARTIAL hides dob and reads SURNAME, while TWICE and ALLFULL both hide
        // SURNAME.
        const std::vector<std::vector<std::string>> fields = {{"PARTIAL", "MASTER", "dob", "None"},
                                                              {"PARTIAL", "MASTER", "SURNAME", "Read Only"},
                                                              {"TWICE", "master", "SURNAME", "None"},
                                                              {"ALLFULL", "MASTER", "SURNAME", "None"}};
        for (const auto& row : fields)
            central->execute("insert into TSECFLD (AUSERCODE, ATABLE, AFIELD, ARIGHTS) values (?, ?, ?, ?)",
                             {row[0], row[1], row[2], row[3]});
    }

    // Reads the whole error log kept in the installation, for the fail-closed test.
    std::string errorLog() const
    {
        std::ifstream file(installation.path("ZorvError.ini"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(RightsTablesTest, TableRightReadsOneRowOrSaysFullOrUnknown)
{
    // Without a row the right is Full; the table matches without case but the security code only
    // as stored, so nomaster falls back to Full.
    EXPECT_EQ(TableRight(*central, "Master", "OPEN"), "Full") << "no row";
    EXPECT_EQ(TableRight(*central, "Master", "NOMASTER"), "None") << "table name case ignored";
    EXPECT_EQ(TableRight(*central, "MASTER", "nomaster"), "Full") << "security code compared as stored";
    EXPECT_EQ(TableRight(*central, "MASTER", "PARTIAL"), "Read Only");
    // Two rows for one table give UnKnown rather than either right.
    EXPECT_EQ(TableRight(*central, "master", "TWICE"), "UnKnown");
    // Field names match without case: Surname is Read Only and passes, Dob meets the None row and
    // fails; an empty list passes.
    EXPECT_TRUE(FieldsAllowed(*central, "master", "PARTIAL", {"STAFFNO", "Surname"}));
    EXPECT_FALSE(FieldsAllowed(*central, "master", "PARTIAL", {"STAFFNO", "Dob"}));
    EXPECT_TRUE(FieldsAllowed(*central, "master", "PARTIAL", {}));
}

TEST_F(RightsTablesTest, FieldOriginsComeFromTheDescriptionOfTheQuery)
{
    // Origins come from the prepared query's description: the alias m resolves to MASTER, and an
    // alias gives the field name while baseField keeps DOB.
    const std::vector<FieldOrigin> origins =
        FieldOrigins(*employee, "select m.STAFFNO, m.DOB as BORN, g.GROUPNAME, 1 + 1 as TWO "
                                "from MASTER m join GROUPS g on g.STAFFNO = m.STAFFNO");
    ASSERT_EQ(origins.size(), 4U);
    const std::vector<std::vector<std::string>> expected = {
        {"MASTER", "STAFFNO", "STAFFNO"}, {"MASTER", "BORN", "DOB"}, {"GROUPS", "GROUPNAME", "GROUPNAME"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(origins[i].table, expected[i][0]);
        EXPECT_EQ(origins[i].field, expected[i][1]);
        EXPECT_EQ(origins[i].baseField, expected[i][2]);
    }
    // The computed column has an empty table and keeps its alias.
    EXPECT_EQ(origins[3].table, "") << "an expression has no table";
    EXPECT_EQ(origins[3].field, "TWO");
}

TEST_F(RightsTablesTest, FieldDataTypeSortsColumnsIntoThreeKinds)
{
    // AGE and nwte come out NUMERIC, DOB DATETIME, and SURNAME, an unknown column and
    // GROUPS.STAFFNO STRING; names match without case.
    const struct {
        const char* field;
        const char* table;
        const char* expected;
    } cases[] = {
        {"AGE", "MASTER", "NUMERIC"},      {"nwte", "master", "NUMERIC"}, {"DOB", "Master", "DATETIME"},
        {"SURNAME", "MASTER", "STRING"},   {"NOSUCH", "MASTER", "STRING"}, {"STAFFNO", "GROUPS", "STRING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        EXPECT_EQ(FieldDataType(*employee, c.field, c.table), c.expected);
    }
}

struct QueryCase {
    const char* name;
    const char* securityCode;
    const char* query;
    bool allowed;
};

TEST_F(RightsTablesTest, QueryAllowedAppliesTableThenFieldRights)
{
    // A join, to show that one denied table refuses the whole query.
    const char* masterAndGroups = "select m.STAFFNO, g.GROUPNAME from MASTER m join GROUPS g on g.STAFFNO = m.STAFFNO";
    // Table rights come first: None refuses, and Full on every table skips the field rights. Read
    // Only or UnKnown send each column, traced to its base field, through the field rights, so DOB
    // behind the alias BORN is still hidden.
    const QueryCase cases[] = {
        {"no rights rows", "OPEN", "select STAFFNO, SURNAME, DOB from MASTER", true},
        {"table None", "NOMASTER", "select STAFFNO from MASTER", false},
        {"table None in a join", "NOMASTER", masterAndGroups, false},
        {"another table", "NOMASTER", "select GROUPNAME from GROUPS", true},
        {"partial table, visible fields", "PARTIAL", "select STAFFNO, SURNAME from MASTER", true},
        {"partial table, hidden field behind an alias", "PARTIAL", "select STAFFNO, DOB as BORN from MASTER", false},
        {"two table rows are UnKnown: fields checked", "TWICE", "select STAFFNO, SURNAME from MASTER", false},
        {"two table rows, visible fields", "TWICE", "select STAFFNO from MASTER", true},
        {"all tables Full: field rights not read", "ALLFULL", "select STAFFNO, SURNAME from MASTER", true},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QueryAllowed(*central, *employee, c.query, c.securityCode), c.allowed);
    }
    // Refusals by rights are not errors and write no error log.
    EXPECT_FALSE(std::filesystem::exists(installation.path("ZorvError.ini")));
}

TEST_F(RightsTablesTest, QueryAllowedFailsClosedAndLogsTheError)
{
    // The employee database has no rights tables, and the second query names a table that does not
    // exist; both must be refused.
    const struct {
        const char* name;
        db::Connection& rights;
        const char* query;
    } cases[] = {
        {"rights tables cannot be read", *employee, "select STAFFNO from MASTER"},
        {"query does not prepare", *central, "select NOTHING from NOWHERE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(QueryAllowed(c.rights, *employee, c.query, "OPEN"));
    }
    // The log must mention TSECTBL for the first failure and NOWHERE for the second.
    const std::string log = errorLog();
    EXPECT_NE(log.find("TSECTBL"), std::string::npos) << log;
    EXPECT_NE(log.find("NOWHERE"), std::string::npos) << log;
}

} // namespace
} // namespace zorv::data
