/*
 * Two demo installations are built once for the whole suite by runDemo, with the same arguments,
 * into separate home folders inside a TestFolder. Each test first asserts that both builds exited
 * Ok. It then opens the database files under the first home and checks one property: the server
 * layout, schemas, logins, record screens and their layout, key counter, employee links, leave
 * balances, stored encoding and record editing. The second home is compared with the first to show
 * that one seed gives the same data. The last test runs the demo again on the first home and
 * expects it to be refused.
 */
#include "InstallationTestSupport.h"
#include "TestFolder.h"
#include "common/Ini.h"
#include "common/Text.h"
#include "data/MainCatalogue.h"
#include "data/Tdmdata.h"
#include "data/db/ResultSet.h"
#include "engine/PayPerPeriod.h"
#include "signin/Passwords.h"
#include "tools/DemoNchd.h"
#include "tools/InstallCommands.h"
#include "tools/SchemaLoader.h"

#include <gtest/gtest.h>
#include <memory>

namespace zorv::admin {
namespace {

namespace fs = std::filesystem;
using test::columnsNamed;
using test::openDatabase;
using test::runCommand;
using test::tablesOf;

// The seed and the today date are fixed so that both builds are expected to match row for row.
// kYear is the year of that date, used to pick the leave booked for the balances.
const std::vector<std::string> kDemoArgs = {"--employees", "20", "--seed", "1", "--today", "11/06/2025"};
constexpr int kYear = 2025;

// Pairs a database file under the home folder with the schema kind its tables are expected to
// match.
struct DatabaseFile {
    const char* file;
    DatabaseKind kind;
};

// Both employee databases use the Employee schema. The list database sits in its own subfolder.
const DatabaseFile kDatabases[] = {
    {"data/global.fdb", DatabaseKind::Global},         {"data/central.fdb", DatabaseKind::Central},
    {"data/web.fdb", DatabaseKind::Web},               {"data/globalwork.fdb", DatabaseKind::GlobalWork},
    {"data/dblist/tables.fdb", DatabaseKind::LocalList}, {"data/hospital.fdb", DatabaseKind::Employee},
    {"data/council.fdb", DatabaseKind::Employee},
};

/// Two demo installations built with the same options, shared by the tests.
class DemoInstallation : public ::testing::Test {
protected:
    // The builds run before any test. A failed build is not reported here but by SetUp, so every
    // test then stops with its error output.
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<zorv::test::TestFolder>();
        first_ = build("first");
        second_ = build("second");
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // The home folder comes first, and the shared demo arguments follow it.
    static test::CommandRun build(const std::string& name)
    {
        std::vector<std::string> args = {"--home", home(name).string()};
        args.insert(args.end(), kDemoArgs.begin(), kDemoArgs.end());
        return runCommand(runDemo, args);
    }

    // Most tests read the first installation, so that is the default.
    static fs::path home(const std::string& name = "first") { return folder_->path() / name / "home"; }

    // ASSERT in SetUp ends the test before its body when either build failed.
    void SetUp() override
    {
        ASSERT_EQ(first_.code, ExitCode::Ok) << first_.err;
        ASSERT_EQ(second_.code, ExitCode::Ok) << second_.err;
    }

    // Static inline members are shared by all tests of the suite, from SetUpTestSuite to
    // TearDownTestSuite.
    static inline std::unique_ptr<zorv::test::TestFolder> folder_;
    static inline test::CommandRun first_;
    static inline test::CommandRun second_;
};

TEST_F(DemoInstallation, ServerLayoutFindsEveryDatabase)
{
    // The layout is expected to list exactly these aliases in this order, each path an existing
    // file, with nothing in configured.
    const data::DatabaseLayout layout = data::DatabaseLayout::read(home());
    EXPECT_EQ(layout.driver, "INTRBASE");
    std::vector<std::string> aliases;
    for (const auto& [alias, path] : layout.databases) {
        aliases.push_back(alias);
        EXPECT_TRUE(fs::is_regular_file(path)) << alias << ": " << path;
    }
    EXPECT_EQ(aliases, (std::vector<std::string>{"GlobalQuennel", "CentQuennel", "QuennelMain", "VizereDivIdid",
                                                 "Zorv-Localdat"}));
    EXPECT_TRUE(layout.configured.empty());
}

TEST_F(DemoInstallation, DatabaseListNamesBothEmployeeDatabases)
{
    const data::DatabaseLayout layout = data::DatabaseLayout::read(home());
    db::Connection list = openDatabase(home(), "data/dblist/tables.fdb");
    std::vector<std::string> names;
    // The names are read in name order, and each location must resolve under the home to an
    // existing file.
    for (const db::Row& row : list.query("select NAME, LOCATION from DBLIST order by NAME")) {
        names.push_back(row[0].asString());
        EXPECT_TRUE(fs::is_regular_file(layout.resolve(row[1].asString(), false))) << row[1].asString();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Council", "Hospital"}));
}

TEST_F(DemoInstallation, EachDatabaseHasTheTablesOfItsSchema)
{
    for (const DatabaseFile& database : kDatabases) {
        SCOPED_TRACE(database.file);
        db::Connection connection = openDatabase(home(), database.file);
        const std::vector<std::string> expected = schemaTables(schemaText(database.kind));
        // The tables are compared as sets, so order does not matter, but no table may be missing
        // or extra. The database must also use SQL dialect 3.
        EXPECT_EQ(tablesOf(connection), std::set<std::string>(expected.begin(), expected.end()));
        EXPECT_EQ(connection.dialect(), 3);
    }
}

TEST_F(DemoInstallation, EveryLoginHasAProfileOfThisSystemAndAnEmployeeRecord)
{
    db::Connection web = openDatabase(home(), "data/web.fdb");
    db::Connection central = openDatabase(home(), "data/central.fdb");
    db::Connection hospital = openDatabase(home(), "data/hospital.fdb");
    // Only logins with a password count, and seven are expected.
    const db::ResultSet logins = web.query(
        "select AUSER, ASTAFFNO, APASSWORD, APROFILE, AGROUP, LASTDB from TLOGIN where not APASSWORD is null");
    ASSERT_EQ(logins.size(), 7u);
    int selfOnly = 0;
    for (const db::Row& login : logins) {
        const std::string user = login["AUSER"].asString();
        SCOPED_TRACE(user);
        // Each login's profile must exist exactly once among the ZorvWork profiles in USERS.
        EXPECT_EQ(central.query("select count(*) from USERS where ASYSTEM = ? and CUSERCODE = ?",
                                {"ZorvWork", login["APROFILE"]})
                      .first()[0]
                      .asInt(),
                  1);
        EXPECT_EQ(login["LASTDB"].asString(), "Hospital");
        const db::ResultSet employee = hospital.query("select count(*) from MASTER where STAFFNO = ?",
                                                      {login["ASTAFFNO"]});
        EXPECT_EQ(employee.first()[0].asInt(), 1);
        EXPECT_GT(web.query("select count(*) from TUSERSEC where AUSER = ?", {user}).first()[0].asInt(), 0);
        // The VIEW SELF ONLY logins are counted and checked after the loop: there must be two.
        selfOnly += login["AGROUP"].asString() == "VIEW SELF ONLY" ? 1 : 0;
        // The printed table gives each login with its password (the login
        // name, any case); tLogin holds only its hash.
        const std::string stored = login["APASSWORD"].asString();
        EXPECT_NE(first_.out.find(user + " "), std::string::npos);
        EXPECT_TRUE(signin::isHashedPassword(stored)) << stored;
        // The password is the login name in upper case. Adding a character must fail, so the hash
        // does not accept any text.
        EXPECT_TRUE(signin::verifyPassword(stored, toUpper(user)).ok);
        EXPECT_FALSE(signin::verifyPassword(stored, user + "x").ok);
    }
    EXPECT_EQ(selfOnly, 2);
    // Exactly one profile in USERS is the administrator.
    EXPECT_EQ(central.query("select count(*) from USERS where LADMINISTRATOR = ?", {"TRUE"}).first()[0].asInt(), 1);
}

/// A control or text box of a record screen, in pixels.
struct Box {
    std::string what;
    std::int64_t left;
    std::int64_t top;
    std::int64_t width;
    std::int64_t height;
};

// The boxes are treated as half-open, so two that only touch do not overlap. A box at left 0 with
// width 10 and one at left 10 give 10 < 10, which is false, so no overlap.
bool overlap(const Box& a, const Box& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

TEST_F(DemoInstallation, RecordScreensShowCaptionedColumnsOfTheirTable)
{
    db::Connection web = openDatabase(home(), "data/web.fdb");
    db::Connection hospital = openDatabase(home(), "data/hospital.fdb");
    // Only tags above zero are record screens here, and at least one must exist.
    const db::ResultSet screens =
        web.query("select ITAG, AQUERY, ATABLENAME from TTAGEVTS where ITAG > 0 order by ITAG");
    ASSERT_FALSE(screens.empty());
    for (const db::Row& screen : screens) {
        const std::string table = toUpper(screen["ATABLENAME"].asString());
        SCOPED_TRACE(screen["ITAG"].asString() + " " + table);
        bool known = false;
        // A catalogue entry may have no update table, so it is checked before toUpper. The query
        // name must match the entry, and the table must match its update table in any case.
        for (const data::MainDatasetEntry& entry : data::mainCatalogue())
            known = known || (screen["AQUERY"].asString() == entry.name && entry.updateTable &&
                              toUpper(entry.updateTable) == table);
        EXPECT_TRUE(known) << screen["AQUERY"].asString() << " is no dataset of the main data module on " << table;

        const db::ResultSet fields =
            web.query("select AFIELDNAME from TUSRSCR where ITAG = ? and LVISIBLE = 'TRUE'", {screen["ITAG"]});
        EXPECT_FALSE(fields.empty());
        for (const db::Row& field : fields) {
            const std::string name = toUpper(field[0].asString());
            EXPECT_TRUE(db::fieldExists(hospital, table, name)) << name;
            // The captions are read from the global work database on this system, from the global one elsewhere.
            for (const char* file : {"data/globalwork.fdb", "data/global.fdb"}) {
                db::Connection global = openDatabase(home(), file);
                EXPECT_GE(global
                              .query("select count(*) from LABEL where upper(TABLENAME) = ? and upper(FIELDNAME) = ?",
                                     {table, name})
                              .first()[0]
                              .asInt(),
                          1)
                    << file << ": caption of " << name;
            }
        }
    }
}

TEST_F(DemoInstallation, ContactTrainingAndEducationScreensShowRealContent)
{
    struct Case {
        int tag;
        const char* table;
        std::vector<const char*> columns;
    };
    const Case cases[] = {
        {580, "EMERGENC", {"ANAME", "ARELATIONSHIP", "ATELEPHONE"}},
        {780, "TRAINING", {"ACOURSE", "APROVIDER"}},
        {570, "EDESTAB", {"AESTABLISHMENT", "AQUALIFICATION"}},
    };
    db::Connection web = openDatabase(home(), "data/web.fdb");
    // Each listed column must be laid out visibly exactly once on its tag. It must also be filled
    // in every row of the table in both employee databases, and the table must have rows.
    for (const char* file : {"data/hospital.fdb", "data/council.fdb"}) {
        db::Connection employees = openDatabase(home(), file);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file) + " " + c.table);
            ASSERT_GT(employees.query(std::string("select count(*) from ") + c.table).first()[0].asInt(), 0);
            for (const char* column : c.columns) {
                EXPECT_EQ(web.query("select count(*) from TUSRSCR where ITAG = ? and upper(AFIELDNAME) = ? "
                                    "and LVISIBLE = 'TRUE'",
                                    {c.tag, std::string(column)})
                              .first()[0]
                              .asInt(),
                          1)
                    << column << " is not laid out";
                // coalesce and trim make a null and a blank or spaces-only value count alike as
                // empty.
                EXPECT_EQ(employees
                              .query(std::string("select count(*) from ") + c.table + " where coalesce(trim(" + column +
                                     "), '') = ''")
                              .first()[0]
                              .asInt(),
                          0)
                    << column << " is empty in some rows";
            }
        }
    }
}

TEST_F(DemoInstallation, NoTwoThingsOfAScreenOverlap)
{
    db::Connection web = openDatabase(home(), "data/web.fdb");
    for (const db::Row& screen : web.query("select ITAG from TTAGEVTS where ITAG > 0")) {
        SCOPED_TRACE(screen[0].asString());
        std::vector<Box> boxes;
        // Every field adds its data box, plus its label unless that label is hidden. Every TUSRREC
        // row adds its caption box.
        for (const db::Row& f : web.query("select * from TUSRSCR where ITAG = ?", {screen[0]})) {
            const std::string name = f["AFIELDNAME"].asString();
            // Only a flag reading FALSE, in any case, hides the label. Any other value, empty
            // included, counts as shown.
            if (toUpper(f["LLABELVIS"].asString()) != "FALSE")
                boxes.push_back({"label " + name, f["ILABELLEFT"].asInt(), f["ILABELTOP"].asInt(),
                                 f["ILABELWIDTH"].asInt(), f["ILABELHEIGHT"].asInt()});
            boxes.push_back({"field " + name, f["IDATALEFT"].asInt(), f["IDATATOP"].asInt(), f["IDATAWIDTH"].asInt(),
                             f["IDATAHEIGHT"].asInt()});
        }
        for (const db::Row& r : web.query("select * from TUSRREC where ITAG = ?", {screen[0]}))
            boxes.push_back({"box " + r["ACAPTION"].asString(), r["ILABELLEFT"].asInt(), r["ILABELTOP"].asInt(),
                             r["ILABELWIDTH"].asInt(), r["ILABELHEIGHT"].asInt()});
        // More than two boxes are required, so a screen without its fields cannot pass the overlap
        // check by having nothing to compare.
        ASSERT_GT(boxes.size(), 2u);
        // Every box must have a positive size and a position not left of or above zero. Each pair
        // is compared once, the inner loop starting after i.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(boxes[i].width > 0 && boxes[i].height > 0 && boxes[i].left >= 0 && boxes[i].top >= 0)
                << boxes[i].what;
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(boxes[i], boxes[j])) << boxes[i].what << " / " << boxes[j].what;
        }
    }
}

TEST_F(DemoInstallation, ComputedCaptionsRunOnTheEmployeeDatabase)
{
    db::Connection web = openDatabase(home(), "data/web.fdb");
    db::Connection hospital = openDatabase(home(), "data/hospital.fdb");
    // Captions beginning with %SQL% hold a query to run. At least one such caption must exist.
    const db::ResultSet boxes = web.query("select ITAG, ACAPTION from TUSRREC where ACAPTION starting with '%SQL%'");
    ASSERT_FALSE(boxes.empty());
    // Any staff number with an absence is used, so the counts these queries return can be above
    // zero.
    const std::string staffNo = hospital.query("select first 1 STAFFNO from ABSENCE").first()[0].asString();
    for (const db::Row& box : boxes) {
        const std::string caption = box["ACAPTION"].asString();
        SCOPED_TRACE(caption);
        // The server binds the staff number in place of its marker.
        const std::string sql = replaceAll(caption.substr(5), "%STAFFNO%", "?");
        const db::ResultSet result = hospital.query(sql, {staffNo});
        ASSERT_EQ(result.size(), 1u);
        EXPECT_GT(result[0][0].asInt(), 0);
    }
}

TEST_F(DemoInstallation, BarButtonsOpenRegisteredScreensOfTheirProfile)
{
    db::Connection global = openDatabase(home(), "data/global.fdb");
    db::Connection central = openDatabase(home(), "data/central.fdb");
    db::Connection web = openDatabase(home(), "data/web.fdb");
    std::set<std::int64_t> tags;
    // Every tag registered for a screen, so each button can be checked to open a real screen.
    for (const db::Row& row : web.query("select ITAG from TTAGEVTS"))
        tags.insert(row[0].asInt());
    ASSERT_TRUE(tags.count(600)) << "the pay history screen";
    for (const db::Row& profile : central.query("select CUSERCODE from USERS")) {
        const std::string code = profile[0].asString();
        SCOPED_TRACE(code);
        for (const db::Row& button : global.query("select * from TBUTTONS where AUSER = ?", {code})) {
            // Each button must open a registered tag and sit on a bar that exists exactly once for
            // the same profile.
            EXPECT_TRUE(tags.count(button["ITAG"].asInt())) << button["ATEXT"].asString();
            const db::ResultSet bars =
                global.query("select count(*) from TBARS where AUSER = ? and IBARNO = ?", {code, button["IBARNO"]});
            EXPECT_EQ(bars.first()[0].asInt(), 1) << button["ATEXT"].asString();
        }
        // Pay history is offered to every profile that may see the table.
        const db::ResultSet pay = global.query("select LVISIBLE from TBUTTONS where AUSER = ? and ITAG = 600", {code});
        ASSERT_EQ(pay.size(), 1u);
        const db::ResultSet right = central.query(
            "select ARIGHTS from TSECTBL where AUSERCODE = ? and upper(ATABLE) = 'PAYHIST'", {code});
        // With no rights row for PAYHIST, the table counts as visible. Only None hides the pay
        // history button.
        const bool hidden = !right.empty() && right[0][0].asString() == "None";
        EXPECT_EQ(pay[0][0].asString(), hidden ? "FALSE" : "TRUE");
    }
}

TEST_F(DemoInstallation, ManagersGetTimePagesAndSelfServiceOnlyItsOwn)
{
    db::Connection web = openDatabase(home(), "data/web.fdb");
    const std::vector<std::string> managementScreens = {"Quick Edit", "Turnover", "CreWeek", "Template",
                                                        "Work Schedule", "Signoff", "EWTD"};
    auto rightOf = [&](const std::string& user, const std::string& screen) {
        const db::ResultSet rows =
            web.query("select ARIGHTS from TUSERSEC where AUSER = ? and ASCREEN = ?", {user, screen});
        // A screen with no rights row is read as No Access.
        return rows.empty() ? std::string("No Access") : rows[0][0].asString();
    };
    // Each manager needs at least one management screen open. Self-service logins need none of
    // them but do need Hours Entry.
    for (const char* manager : {"admin", "supervisor", "hr"}) {
        int open = 0;
        for (const std::string& screen : managementScreens)
            open += rightOf(manager, screen) != "No Access" ? 1 : 0;
        EXPECT_GT(open, 0) << manager << " gets a Time Report panel";
    }
    for (const char* self : {"employee", "doctor"}) {
        for (const std::string& screen : managementScreens)
            EXPECT_EQ(rightOf(self, screen), "No Access") << self << ' ' << screen;
        EXPECT_NE(rightOf(self, "Hours Entry"), "No Access") << self;
    }
}

TEST_F(DemoInstallation, UniqueCounterIsAboveEveryKeyUsed)
{
    db::Connection global = openDatabase(home(), "data/global.fdb");
    // The counter must be above every key already used in the four databases, so keys taken from
    // it cannot collide with demo rows.
    const std::int64_t counter = global.query("select IUNIQUE from SYSNO").first()[0].asInt();
    const std::vector<std::string> keyColumns = {"IKEY", "IAPPRNO", "IESTABNO", "ITIMESNO", "IID", "LOGIN_NUM"};
    std::int64_t highest = 0;
    for (const char* file : {"data/hospital.fdb", "data/council.fdb", "data/web.fdb", "data/globalwork.fdb"}) {
        db::Connection connection = openDatabase(home(), file);
        // columnsNamed gives each table and column pair whose column has one of these key names.
        for (const auto& [table, column] : columnsNamed(connection, keyColumns)) {
            const db::Value top = connection.query("select max(" + column + ") from " + table).first()[0];
            highest = std::max(highest, top.asInt());
        }
    }
    // A highest key above 1000 shows that key columns were found at all, so the comparison below
    // is not against zero.
    EXPECT_GT(highest, 1000);
    EXPECT_GT(counter, highest);
}

TEST_F(DemoInstallation, EmployeeRecordsBelongToEmployeesOfTheirDatabase)
{
    for (const char* file : {"data/hospital.fdb", "data/council.fdb"}) {
        db::Connection connection = openDatabase(home(), file);
        for (const auto& [table, column] : columnsNamed(connection, {"STAFFNO", "ASUBSTAFFNO"})) {
            // Every STAFFNO or ASUBSTAFFNO value in any table must name an employee in MASTER of
            // the same database.
            const std::int64_t strays =
                connection
                    .query("select count(*) from " + table + " where " + column +
                           " not in (select STAFFNO from MASTER)")
                    .first()[0]
                    .asInt();
            EXPECT_EQ(strays, 0) << file << ' ' << table << '.' << column;
        }
    }
}

TEST_F(DemoInstallation, LeaveBalancesAgreeWithTheAbsencesTaken)
{
    db::Connection hospital = openDatabase(home(), "data/hospital.fdb");
    // BOOKED sums the Annual Leave days lost starting in kYear, or 0 when there are none.
    const db::ResultSet rows = hospital.query(
        "select m.STAFFNO, m.LEAVECF, m.LEAVEALLOWANCE, m.LEAVETAKEN, m.LEAVEREMAINING, "
        "(select coalesce(sum(a.DAYSLOST), 0) from ABSENCE a where a.STAFFNO = m.STAFFNO and a.ACATEGORY = ? "
        "and extract(year from a.STARTDATE) = ?) as BOOKED from MASTER m",
        {"Annual Leave", kYear});
    // One MASTER row per demo employee, twenty as passed in kDemoArgs.
    ASSERT_EQ(rows.size(), 20u);
    for (const db::Row& row : rows) {
        SCOPED_TRACE(row["STAFFNO"].asString());
        EXPECT_DOUBLE_EQ(row["LEAVETAKEN"].asDouble(), row["BOOKED"].asDouble());
        // Leave remaining must equal carried forward plus allowance minus taken.
        EXPECT_DOUBLE_EQ(row["LEAVEREMAINING"].asDouble(),
                         row["LEAVECF"].asDouble() + row["LEAVEALLOWANCE"].asDouble() - row["LEAVETAKEN"].asDouble());
    }
}

TEST_F(DemoInstallation, NoAbsenceStartsOrEndsOnAWeekend)
{
    for (const char* file : {"data/hospital.fdb", "data/council.fdb"}) {
        db::Connection employees = openDatabase(home(), file);
        // There must be absences, or an empty weekend result would pass without checking anything.
        ASSERT_FALSE(employees.query("select first 1 IKEY from ABSENCE").empty()) << file;
        // Firebird counts weekdays from Sunday (0) to Saturday (6).
        const db::ResultSet weekend = employees.query(
            "select STAFFNO, STARTDATE, ENDDATE from ABSENCE where extract(weekday from STARTDATE) in (0, 6) "
            "or extract(weekday from ENDDATE) in (0, 6)");
        EXPECT_TRUE(weekend.empty()) << file << ": " << weekend.size() << " absences, the first of "
                                     << (weekend.empty() ? std::string() : weekend[0][0].asString());
    }
}

TEST_F(DemoInstallation, HourCodesAreStoredAsSingleWin1252Bytes)
{
    db::Connection web = openDatabase(home(), "data/web.fdb");
    // The three-character code must read back unchanged and take three bytes, one per character.
    const db::ResultSet rows =
        web.query("select A22, octet_length(A22) from NCHDHRS where A22 = ?", {std::string("¼¾O")});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0][0].asString(), "¼¾O");
    EXPECT_EQ(rows[0][1].asInt(), 3);
}

TEST_F(DemoInstallation, SameSeedGivesTheSameInstallation)
{
    for (const DatabaseFile& database : kDatabases) {
        db::Connection a = openDatabase(home("first"), database.file);
        db::Connection b = openDatabase(home("second"), database.file);
        // Row counts must match in every table of every database.
        for (const std::string& table : tablesOf(a)) {
            const std::string count = "select count(*) from " + table;
            EXPECT_EQ(a.query(count).first()[0], b.query(count).first()[0]) << database.file << ' ' << table;
        }
    }
    // Each sample is ordered by its keys, so rows can be compared position by position between the
    // two builds.
    const std::pair<const char*, const char*> kSamples[] = {
        {"data/hospital.fdb", "select * from MASTER order by STAFFNO"},
        {"data/hospital.fdb", "select * from ABSENCE order by STAFFNO, IKEY"},
        {"data/hospital.fdb", "select * from TEMPHRS order by STAFFNO, IKEY"},
        {"data/council.fdb", "select * from TMESHEET order by STAFFNO, ITIMESNO, IKEY"},
        {"data/web.fdb", "select * from NCHDHRS order by STAFFNO, IKEY"},
        {"data/globalwork.fdb", "select * from PAYSIGN order by STAFFNO, IKEY"},
        {"data/global.fdb", "select * from SYSNO"},
    };
    for (const auto& [file, sql] : kSamples) {
        SCOPED_TRACE(sql);
        db::Connection a = openDatabase(home("first"), file);
        db::Connection b = openDatabase(home("second"), file);
        const db::ResultSet rowsA = a.query(sql);
        const db::ResultSet rowsB = b.query(sql);
        // A sample must have rows, or equal empty results would prove nothing.
        ASSERT_FALSE(rowsA.empty());
        ASSERT_EQ(rowsA.size(), rowsB.size());
        for (std::size_t i = 0; i < rowsA.size(); ++i)
            EXPECT_EQ(rowsA[i].values(), rowsB[i].values()) << "row " << i;
    }
}

TEST_F(DemoInstallation, RecordEditingHasWhatItShowsOnTheDemo)
{
    db::Connection hospital = openDatabase(home(), "data/hospital.fdb");
    db::Connection global = openDatabase(home(), "data/global.fdb");
    // Every pay period offered is one the pay calculation knows.
    for (const db::Row& entry : global.query("select AENTRY from LOOKUP where ATYPE = 'Pay Period'"))
        EXPECT_TRUE(engine::payPerPeriod("Salary", entry[0].asString(), 37.5, 26000, {})) << entry[0].asString();
    // One current employee has no grade or point yet, in the record and the pay history.
    const db::ResultSet ungraded =
        hospital.query("select STAFFNO from MASTER where ABSCLASS = 'Current' and coalesce(AGRADE, '') = '' and "
                       "coalesce(POINTONSCALE, '') = ''");
    // Exactly one current employee lacks both grade and point, and that employee's pay history has
    // no grade either.
    ASSERT_EQ(ungraded.size(), 1u);
    EXPECT_EQ(
        hospital
            .query("select count(*) from PAYHIST where STAFFNO = ? and coalesce(AGRADE, '') <> ''", {ungraded[0][0]})
            .first()[0]
            .asInt(),
        0);
    // The triggers of a deleted absence and a grade change.
    for (const auto& [dataset, field] : {std::pair{"qryEmpAbs", "<<On Delete Record>>"}, {"qryEmpDts", "Grade"}})
        EXPECT_EQ(global
                      .query("select count(*) from T_EVTCAR where ADATASET = ? and AEVENTFIELDDESC = ? and "
                             "LTRIGGER = 'TRUE'",
                             {dataset, field})
                      .first()[0]
                      .asInt(),
                  1)
            << dataset << ' ' << field;
    // The notifications of the record screens go to HR.
    for (const char* name : {"qryEmpAbs.Insert", "qryEmpAbs.delete", "qryEmpPay.Insert", "Master1", "master2"}) {
        // Each notification needs its text file and an ini file naming the HR address.
        const fs::path folder = home() / "data/central/Emails";
        EXPECT_TRUE(fs::exists(folder / (std::string(name) + ".txt"))) << name;
        EXPECT_EQ(Ini((folder / (std::string(name) + ".ini")).string()).readString("email", "0"), "hr@hospital.example")
            << name;
    }
    // HR may not edit its own record; the administrator may.
    const Ini zorvweb((home() / "zorvweb.ini").string());
    // The Program default is false, so the flag must be present and true. The default for 1001 is
    // true, so that key must be present and false.
    EXPECT_TRUE(zorvweb.readBool("Program", "NoSelfEdit", false));
    EXPECT_FALSE(zorvweb.readBool("NoSelfEdit", "1001", true));
    EXPECT_TRUE(zorvweb.readBool("NoSelfEdit", "1003", true));
    // Career, benefits and attachments are offered to HR and the administrators.
    for (const db::Row& button :
         global.query("select AUSER, LVISIBLE from TBUTTONS where ITAG in (620, 630, 640) order by AUSER")) {
        const std::string profile = button[0].asString();
        const bool offered = profile == "HR" || profile == "ADMIN";
        EXPECT_EQ(button[1].asString(), offered ? "TRUE" : "FALSE") << profile;
    }
}

TEST_F(DemoInstallation, CheckFindsEverythingReachable)
{
    const test::CommandRun check = runCommand(runCheck, {"--home", home().string()});
    // The check command must exit Ok and report both employee databases as ok.
    EXPECT_EQ(check.code, ExitCode::Ok) << check.out;
    EXPECT_NE(check.out.find("ok      dbZorvHospital"), std::string::npos);
    EXPECT_NE(check.out.find("ok      dbZorvCouncil"), std::string::npos);
}

TEST_F(DemoInstallation, RefusesAFolderThatHoldsAnInstallation)
{
    // Building again into the first home must fail with exit code Failed and say that the folder
    // already holds an installation.
    const test::CommandRun again = build("first");
    EXPECT_EQ(again.code, ExitCode::Failed);
    EXPECT_NE(again.err.find("already holds an installation"), std::string::npos) << again.err;
}

} // namespace
} // namespace zorv::admin
