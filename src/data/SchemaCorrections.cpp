/*
 * Brings the web, global work and employee databases up to the schema the program expects: missing
 * tables, columns and indexes are created, and a few data fixes are applied. Every check and
 * statement goes through attempt. attempt logs errors, tells a refusal for lack of rights from
 * other failures, and records each failed step in a process-wide set so it is not tried again.
 * oneOff ties a step to an ini flag and sets the flag unless the step Failed, so one-time work
 * repeats only after a failure.
 */
#include "data/SchemaCorrections.h"
#include "data/Aliases.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "data/Tdmdata.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"
#include "data/db/Transaction.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <set>
#include <utility>

namespace zorv::data {

namespace {
using zorv::data::alias::kWeb;
using zorv::data::alias::kGlobalWork;

// Seven days of four times each, 28 columns; runAtEmployeeConnect adds them in this order,
// stopping at the first that is not Done.
constexpr const char* kTmeSheetColumns[] = {
    "MONStart", "MONLunchStart", "MONLunchEnd", "MONEnd", "TueStart", "TueLunchStart", "TueLunchEnd",
    "TueEnd",   "WedStart",      "WedLunchStart", "WedLunchEnd", "WedEnd", "ThuStart", "ThuLunchStart",
    "ThuLunchEnd", "ThuEnd",     "FriStart",      "FriLunchStart", "FriLunchEnd", "FriEnd", "SatStart",
    "SatLunchStart", "SatLunchEnd", "SatEnd",    "SunStart",      "SunLunchStart", "SunLunchEnd", "SunEnd",
};
/// The GDS codes of "no permission for … access" and of "There is no
/// privilege for this operation" (a CREATE without the right to create).
constexpr long kNoPermission = 335544352L;
constexpr long kNoPrivilegeForOperation = 335545094L;

/// The tables read by staff number on every page and every day calculated,
/// each with the name of its index on upper(STAFFNO).
constexpr std::pair<const char*, const char*> kStaffIndexes[] = {
    {"TEMPHRS", "IX_UPPER_STAFFNO_TEMPHRS"},
    {"TEMPWORK", "IX_UPPER_STAFFNO_TEMPWORK"},
    {"TTPLWEEK", "IX_UPPER_STAFFNO_TTPLWEEK"},
    {"TWEEKTPL", "IX_UPPER_STAFFNO_TWEEKTPL"},
    {"TEMPSP", "IX_UPPER_STAFFNO_TEMPSP"},
    {"MASTER", "IX_UPPER_STAFFNO_MASTER"},
    {"ABSENCE", "IX_UPPER_STAFFNO_ABSENCE"},
    // Read by every recalculation for the working-time rules.
    {"TEMPEXC", "IX_UPPER_STAFFNO_TEMPEXC"},
    {"TEMPARR", "IX_UPPER_STAFFNO_TEMPARR"},
};

/// An index expression as stored, without blanks and enclosing parentheses,
/// upper-cased.
std::string normalisedExpression(const std::string& source)
{
    std::string text;
    for (const char c : source) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            text += c;
    }
    text = toUpper(text);
    // Example: "( upper( staffno ) )" becomes "(UPPER(STAFFNO))" and then "UPPER(STAFFNO)"; the
    // loop stops once either end is no longer a parenthesis.
    while (text.size() > 2 && text.front() == '(' && text.back() == ')')
        text = text.substr(1, text.size() - 2);
    return text;
}

/// Whether the table has the index name or another index on upper(STAFFNO).
bool hasStaffIndex(db::Connection& connection, const std::string& table, const std::string& name)
{
    // The relation name is compared exactly; every table in kStaffIndexes is spelled upper-case.
    const db::ResultSet indexes = connection.query(
        "select RDB$INDEX_NAME, RDB$EXPRESSION_SOURCE from RDB$INDICES where RDB$RELATION_NAME = ?", {table});
    return std::any_of(indexes.begin(), indexes.end(), [&](const db::Row& index) {
        // System names are blank-padded, so the index name is trimmed; an index with another name
        // but the same expression also counts, so no second one is made.
        return trim(index[0].asString()) == name ||
               (!index[1].isNull() && normalisedExpression(index[1].asString()) == "UPPER(STAFFNO)");
    });
}

/// Whether the login may add an index to table: only its owner (or the
/// administrator) may.
bool ownsTable(db::Connection& connection, const std::string& table)
{
    // A row comes back only for the table's owner, SYSDBA or the RDB$ADMIN role; a table that does
    // not exist gives false.
    return !connection
                .query("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = ? and (RDB$OWNER_NAME = CURRENT_USER or "
                       "CURRENT_USER = 'SYSDBA' or CURRENT_ROLE = 'RDB$ADMIN')",
                       {table})
                .empty();
}

bool lacksRights(const std::exception& e)
{
    // Any exception that is not a DatabaseError counts as a plain failure.
    const auto* error = dynamic_cast<const db::DatabaseError*>(&e);
    return error && (error->hasGdsCode(kNoPermission) || error->hasGdsCode(kNoPrivilegeForOperation));
}

/// The corrections that failed in this process, by alias and statement.
class FailedCorrections {
public:
    bool contains(const std::string& key)
    {
        std::lock_guard lock(mutex_);
        return failed_.contains(key);
    }
    void add(std::string key)
    {
        std::lock_guard lock(mutex_);
        failed_.insert(std::move(key));
    }

private:
    // Guards failed_ against concurrent callers.
    std::mutex mutex_;
    // Only ever grows: a failed correction stays skipped until the process ends.
    std::set<std::string> failed_;
};

FailedCorrections& failedCorrections()
{
    // A function-local static, made on first use; the language makes its initialisation
    // thread-safe.
    static FailedCorrections failed;
    return failed;
}

using Outcome = SchemaCorrections::Outcome;

/// Runs one correction (what names it in the log and among the failed ones).
template <class Work>
Outcome attempt(const std::string& alias, const std::string& what, Work work)
{
    // The alias is upper-cased but what is not, so alias spellings that differ only in case share
    // one key. Example: alias "web" and "table LOGIP" give "WEB\ntable LOGIP".
    const std::string key = toUpper(alias) + '\n' + what;
    if (failedCorrections().contains(key))
        return Outcome::Failed;
    try {
        work();
        return Outcome::Done;
    } catch (const std::exception& e) {
        // Refused steps are recorded too, so a later call reports them as Failed.
        failedCorrections().add(key);
        const bool refused = lacksRights(e);
        logError("Error-Schema",
                 alias + ": " + (refused ? "not made, the login lacks the rights: " : "") + what + ": " + e.what());
        return refused ? Outcome::Refused : Outcome::Failed;
    }
}

// Keeps the outcome with the greater value in the Outcome enum, so one bad result in a loop is not
// lost.
Outcome worst(Outcome a, Outcome b) { return std::max(a, b); }

} // namespace

Outcome SchemaCorrections::run(const std::string& alias, const std::string& sql)
{
    // The statement text itself names the step, so identical SQL on the same alias is not retried
    // after a failure.
    return attempt(alias, sql, [&] { data_.pools().borrow(alias)->execute(sql); });
}

Outcome SchemaCorrections::createTableIfMissing(const std::string& alias, const std::string& table,
                                                const std::string& ddl)
{
    bool exists = false;
    // The existence check is its own step; if it cannot run, its outcome is returned and the table
    // is not created.
    if (Outcome checked = attempt(alias, "table " + table, [&] { exists = data_.TableExists(table, alias); });
        checked != Outcome::Done)
        return checked;
    return exists ? Outcome::Done : run(alias, ddl);
}

Outcome SchemaCorrections::addColumnIfMissing(const std::string& alias, const std::string& table,
                                              const std::string& type, const std::string& column)
{
    bool exists = false;
    if (Outcome checked =
            attempt(alias, "column " + table + "." + column, [&] { exists = data_.FieldExists(alias, table, column); });
        checked != Outcome::Done)
        return checked;
    if (exists)
        return Outcome::Done;
    // Table and column are pasted into the statement, so names that fail isValidIdentifier are
    // rejected; this rejection is logged but not recorded among the failed corrections.
    if (!db::isValidIdentifier(table) || !db::isValidIdentifier(column)) {
        logError("Error-Schema", "not a column name: " + table + "." + column);
        return Outcome::Failed;
    }
    return run(alias, "alter table " + table + " add " + column + " " + type);
}

Outcome SchemaCorrections::createIndexIfMissing(const std::string& alias, const std::string& table,
                                                const std::string& column, const std::string& ddl)
{
    bool wanted = false;
    const Outcome checked = attempt(alias, "index of " + table, [&] {
        auto connection = data_.pools().borrow(alias);
        // Looks for any index whose first segment is the column; the names are compared exactly,
        // so callers pass upper-case identifiers.
        const bool indexed = !connection
                                  ->query("select 1 from RDB$INDICES i join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = "
                                          "i.RDB$INDEX_NAME where i.RDB$RELATION_NAME = ? and s.RDB$FIELD_NAME = ? and "
                                          "s.RDB$FIELD_POSITION = 0",
                                          {table, column})
                                  .empty();
        // Without ownership, wanted stays false and the call returns Done silently, unlike
        // createStaffIndexIfMissing, which reports Refused.
        wanted = !indexed && ownsTable(*connection, table);
    });
    if (checked != Outcome::Done || !wanted)
        return checked;
    return run(alias, ddl);
}

Outcome SchemaCorrections::createStaffIndexIfMissing(const std::string& alias, const std::string& table,
                                                     const std::string& name)
{
    enum class Need { None, Index, Rights };
    Need need = Need::None;
    const Outcome checked = attempt(alias, "index " + name, [&] {
        // A missing table needs no index, leaving need at None and the outcome Done.
        if (!data_.TableExists(table, alias))
            return;
        auto connection = data_.pools().borrow(alias);
        if (hasStaffIndex(*connection, table, name))
            return;
        need = ownsTable(*connection, table) ? Need::Index : Need::Rights;
    });
    // Built before the checks are judged so that the Rights branch can log the statement it did
    // not run.
    const std::string ddl = "create index " + name + " on " + table + " computed by (upper(STAFFNO))";
    if (checked != Outcome::Done || need == Need::None)
        return checked;
    // This refusal is logged on every call, because it is not recorded among the failed
    // corrections.
    if (need == Need::Rights) {
        logError("Error-Schema", alias + ": not made, the login lacks the rights: " + ddl);
        return Outcome::Refused;
    }
    return run(alias, ddl);
}

Outcome SchemaCorrections::createStaffIndexes(const std::string& alias)
{
    Outcome outcome = Outcome::Done;
    // All nine tables are tried even after one fails; the worst outcome is returned.
    for (const auto& [table, name] : kStaffIndexes)
        outcome = worst(outcome, createStaffIndexIfMissing(alias, table, name));
    return outcome;
}

template <class Step>
void SchemaCorrections::oneOff(Ini& ini, const std::string& section, const std::string& key, bool def,
                               bool flagAfter, Step step)
{
    // Example: with def true and flagAfter false, a missing key reads true, so the step runs;
    // unless it Failed, false is written and later calls return here. A Refused step therefore
    // sets the flag too.
    if (ini.readBool(section, key, def) == flagAfter)
        return;
    if (step() != Outcome::Failed)
        ini.writeBool(section, key, flagAfter);
}

// Outcomes are not checked here: each step stands alone, so a failure is logged and the next step
// still runs.
void SchemaCorrections::runAtCreation()
{
    // QuennelMain: the two sign-off tables.
    createTableIfMissing(kWeb, "ABSSignUser",
                         "create table ABSSignUser(auser varchar(20),ikey integer,dstart timestamp,dend timestamp)");
    createTableIfMissing(kWeb, "ABSSign",
                         "create table absSign(auser varchar(20),ikey integer,dsignoff timestamp,iPeriod integer,"
                         "iYear integer)");

    // The global work steps run only when that alias is configured.
    if (data_.aliasExists(kGlobalWork)) {
        oneOff(zorvweb_, "update", "VizereDivIdidContact", true, false, [&] {
            return attempt(kGlobalWork, "LABEL 998", [&] {
                auto connection = data_.pools().borrow(kGlobalWork);
                // The row is inserted only when no LABEL row has that AFIELD, so a rerun after a
                // lost flag adds no duplicate.
                if (!connection->query("select count(*) from LABEL where AFIELD = ?", {"998"}).first()[0].asInt())
                    connection->execute("INSERT INTO LABEL (AFIELD, CAPTION, CAPTIONGA, TABLENAME, FIELDNAME, ATYPE, "
                                        "ALLOWQUERY, LMANDATORY, IFIELDSIZE, AMASK) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                        "?, NULL)",
                                        {"998", "Priority", "Priority", "EMERGENC", "iPriority", "I", "TRUE", "False",
                                         "20"});
            });
        });
        createTableIfMissing(
            kGlobalWork, "PaySign",
            "create table PaySign(staffno varchar(20),ikey integer,dstart timestamp,dend timestamp,aPaytype "
            "varchar(100),acode varchar(100),aCentre varchar(100),aOrigPaytype varchar(100),aOrigcode varchar(100),"
            "aOrigCentre varchar(100),aUSER varchar(100),nvalue DECIMAL(15,2),nOriginalvalue DECIMAL(15,2),lholiday "
            "varchar(5),LbankHol varchar(5),llock varchar(5),mComments BLOB SUB_TYPE TEXT SEGMENT SIZE 80)");
    }

    createTableIfMissing(kWeb, "LOGIP",
                         "CREATE TABLE LOGIP(IPADDRESS VARCHAR(20), DLOGGED TIMESTAMP, AREASON VARCHAR(200), "
                         "AUsername VARCHAR(100), Astaffno VARCHAR(100))");
    createTableIfMissing(kWeb, "TREMEMBER",
                         "CREATE TABLE TREMEMBER (ATOKENHASH VARCHAR(64) NOT NULL, AUSER VARCHAR(30) NOT NULL, "
                         "ASTAFFNO VARCHAR(20) NOT NULL, DISSUEDUTC TIMESTAMP NOT NULL, DEXPIRESUTC TIMESTAMP NOT "
                         "NULL, DREVOKEDUTC TIMESTAMP, CONSTRAINT PK_TREMEMBER PRIMARY KEY (ATOKENHASH))");
    runNchdCorrections();
    // Sets the stored table name in ttagevts, matched in any case, to the given spelling; the flag
    // limits this to one successful pass.
    oneOff(zorvweb_, "update", "template", true, false, [&] {
        return attempt(kWeb, "ttagevts templat", [&] {
            data_.pools().borrow(kWeb)->execute("update ttagevts set atablename = ? where upper(atablename) = ?",
                                                {"templat", "TEMPLATE"});
        });
    });
    addColumnIfMissing(kWeb, "TLOGIN", "Varchar(30)", "aLanguage");
}

void SchemaCorrections::runNchdCorrections()
{
    oneOff(zorvweb_, "Create", "Roster", true, false, [&] {
        return createTableIfMissing(kWeb, "NCHDRostered",
                                    "create table NCHDRostered(Groupname varchar(50),ikey integer,aTitle varchar(20),"
                                    "aSurname varchar(50),aforename varchar(50),Aspec varchar(100),iBasic integer,"
                                    "iOT integer,iOnCall integer,iStand integer,aPostnumber varchar(100))");
    });
    // All six columns are tried; the flag is set unless the combined outcome is Failed.
    oneOff(zorvweb_, "Create", "update1", true, false, [&] {
        static const std::array<std::pair<const char*, const char*>, 6> added = {{
            {"lqueste", "varchar(5)"}, {"lquestf", "varchar(5)"}, {"dEFrom", "timestamp"},
            {"dETO", "timestamp"},     {"dfFrom", "timestamp"},   {"dfTO", "timestamp"},
        }};
        Outcome outcome = Outcome::Done;
        for (const auto& [column, type] : added)
            outcome = worst(outcome, addColumnIfMissing(kWeb, "NCHDSub", type, column));
        return outcome;
    });
    oneOff(zorvweb_, "Create", "update2", true, false,
           [&] { return addColumnIfMissing(kWeb, "NCHDSub", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80", "mApprove"); });
    oneOff(zorvweb_, "Create", "nchdwork", true, false, [&] {
        return createTableIfMissing(kWeb, "NCHDWORK",
                                    "CREATE TABLE NCHDWORK(STAFFNO VARCHAR(20), ikey integer, DDATE TIMESTAMP, "
                                    "L5WEEK VARCHAR(5))");
    });
    // These columns, like aRatio below and aLanguage in runAtCreation, carry no flag: their
    // existence is checked on every call and only a missing column costs an alter.
    for (const char* column : {"iUR", "iAL", "iannual", "iSL", "iAD", "iCallin"})
        addColumnIfMissing(kWeb, "nchdHrs", "DECIMAL(15,2)", column);
    addColumnIfMissing(kWeb, "nchdRostered", "varchar(100)", "aRatio");
}

void SchemaCorrections::runAtEmployeeConnect(const std::string& alias, const std::string& name)
{
    // The flag key holds the alias, so each employee database gets the column once.
    oneOff(zorvweb_, "update", alias + "EmpContact", true, false,
           [&] { return addColumnIfMissing(alias, "EMERGENC", "integer", "iPriority"); });
    (void)name;
    const std::string globalIni = data_.layout().resolve(data_.layout().globalSystemDirectory + "global.ini", false);
    Ini global(globalIni);
    // EmpRestrict is considered only when global.ini names an UpdateEmpDB Location.
    if (!global.readString("UpdateEmpDB", "Location", "").empty()) {
        oneOff(global, "UpdateEmpDB", "Location", false, true, [&] {
            return createTableIfMissing(alias, "EmpRestrict",
                                        "create table EmpRestrict (staffno varchar(20), aUsername varchar(70))");
        });
    }
    // Made only where the login owns GROUPS and no index starts with STAFFNO.
    createIndexIfMissing(alias, "GROUPS", "STAFFNO", "create index IX_GROUPS_STAFFNO on GROUPS (STAFFNO)");
    // The alias in the flag key gives each employee database its own pass over the staff indexes.
    oneOff(zorvweb_, "update", alias + "StaffIndexes", true, false, [&] { return createStaffIndexes(alias); });
    bool timesheetDone = true;
    // MONStart, the first column, stands for the whole set: only when the check succeeds and it is
    // missing are the 28 columns added.
    if (attempt(alias, "column TMESHEET.MONStart",
                [&] { timesheetDone = data_.FieldExists(alias, "TMESHEET", "MONStart"); }) == Outcome::Done &&
        !timesheetDone)
        for (const char* column : kTmeSheetColumns)
            if (addColumnIfMissing(alias, "TMESHEET", "TimeStamp", column) != Outcome::Done)
                break;
}

void SchemaCorrections::runAtEveryEmployeeConnect(const std::string& alias, const std::string& requestedName)
{
    // The flag is keyed by requestedName, not by alias; both alters are tried and the worse
    // outcome decides whether the flag is set.
    oneOff(zorvweb_, "Updateevent", requestedName, true, false, [&] {
        const Outcome event = run(alias, "alter table temphrs alter aevent type varchar(100)");
        return worst(event, run(alias, "alter table temphrs alter AEVENTCLASS type varchar(100)"));
    });
}

} // namespace zorv::data
