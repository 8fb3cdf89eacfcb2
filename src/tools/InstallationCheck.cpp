/*
 * Checks an installation as the server would see it and collects one result per database, rights
 * check, password column and folder, rather than stopping at the first fault. checkInstallation
 * reads the layout and hands each configured database to a Checker. It adds the DBLIST employee
 * databases when the local list opens and the password-column check when the web database opens,
 * then checks a fixed set of folders. Checker appends to one results vector in call order, and
 * take moves that vector out at the end.
 */
#include "tools/InstallationCheck.h"

#include "common/Text.h"
#include "data/Aliases.h"
#include "data/Tdmdata.h"
#include "data/db/Connection.h"
#include "signin/PasswordColumn.h"
#include "tools/InstallationDatabase.h"

#include <array>
#include <fmt/format.h>
#include <map>
#include <unistd.h>

namespace zorv::admin {

namespace fs = std::filesystem;

namespace {

// Exception texts from the database layer can span several lines; only the first goes into a
// result, so each problem stays short.
std::string firstLine(const std::string& text)
{
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// A remote path cannot be tested with fs::exists, so callers use this to skip that test.
bool isServerPath(const std::string& path)
{
    db::ConnectionTarget target;
    target.path = path;
    return target.isRemote();
}

/// The rights the server needs on every table, as the catalogue letters them.
constexpr std::array<std::pair<char, const char*>, 4> kDataRights{
    {{'S', "SELECT"}, {'I', "INSERT"}, {'U', "UPDATE"}, {'D', "DELETE"}}};

/// "GRANT … ON table TO USER login;" for each table of connection on which
/// its login lacks one of kDataRights (its owner and SYSDBA lack none).
std::vector<std::string> missingGrants(db::Connection& connection)
{
    // The login is trimmed because CHAR values may carry padding. Letters for one table from the
    // login and from PUBLIC accumulate into a single string: "SI" followed by "U" gives "SIU".
    const std::string login = trim(connection.query("select CURRENT_USER from RDB$DATABASE").first()[0].asString());
    std::map<std::string, std::string> held; // table → letters held by the login or PUBLIC
    for (const db::Row& row :
         connection.query("select trim(RDB$RELATION_NAME), trim(RDB$PRIVILEGE) from RDB$USER_PRIVILEGES "
                          "where RDB$USER in (CURRENT_USER, 'PUBLIC') and RDB$OBJECT_TYPE = 0"))
        held[row[0].asString()] += row[1].asString();
    std::vector<std::string> grants;
    // SYSDBA holds every right, so no grant is listed for it.
    if (login == "SYSDBA")
        return grants;
    // Only user tables are read: system relations (non-zero RDB$SYSTEM_FLAG) and views
    // (RDB$VIEW_BLR set) are left out. Ordering by name keeps the suggested statements stable, and
    // tables owned by the login are skipped because an owner needs no grant.
    for (const db::Row& row : connection.query("select trim(RDB$RELATION_NAME), trim(RDB$OWNER_NAME) from "
                                               "RDB$RELATIONS where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null "
                                               "order by RDB$RELATION_NAME")) {
        const std::string table = row[0].asString();
        if (row[1].asString() == login)
            continue;
        std::vector<std::string> missing;
        // held[table] inserts an empty string for a table with no grant rows, so all four rights
        // are reported for it. With held "SU", INSERT and DELETE are missing, and the line reads
        // GRANT INSERT, DELETE ON T TO USER L;.
        for (const auto& [letter, name] : kDataRights)
            if (held[table].find(letter) == std::string::npos)
                missing.emplace_back(name);
        if (!missing.empty())
            grants.push_back(fmt::format("GRANT {} ON {} TO USER {};", join(missing, ", "), table, login));
    }
    return grants;
}

class Checker {
public:
    explicit Checker(data::DatabaseLayout layout) : layout_(std::move(layout)) {}

    /// Checks the database of alias at path (aliases.ini wins); returns an
    /// open connection when it is reachable.
    std::optional<db::Connection> database(const std::string& alias, const std::string& path)
    {
        const std::string effective = databasePath(layout_, alias, path);
        // The result is appended first and filled in only on failure. An empty problem therefore
        // means the database was opened, and a reachable database adds no second entry here.
        CheckResult& result = results_.emplace_back(CheckResult{alias, effective, {}});
        if (effective.empty()) {
            result.problem = "no database is configured";
            return std::nullopt;
        }
        if (!isServerPath(effective) && !fs::exists(effective)) {
            result.problem = "the database file does not exist";
            return std::nullopt;
        }
        try {
            db::Connection connection = db::Connection::attach({effective, layout_.user, layout_.password});
            // Attaching alone is not taken as proof; a catalogue read confirms that queries
            // succeed.
            connection.query("select count(*) from RDB$RELATIONS");
            return connection;
        } catch (const std::exception& e) {
            result.problem = "cannot be opened: " + firstLine(e.what());
            return std::nullopt;
        }
    }

    void employeeDatabases(db::Connection& list)
    {
        db::ResultSet rows;
        try {
            // A list database without a readable DBLIST produces one result under the name DBLIST
            // and no employee checks.
            rows = list.query("select NAME, LOCATION from DBLIST order by NAME");
        } catch (const std::exception& e) {
            results_.push_back({"DBLIST", list.target().path, "cannot be read: " + firstLine(e.what())});
            return;
        }
        if (rows.empty())
            results_.push_back({"DBLIST", list.target().path, "lists no employee database"});
        for (const db::Row& row : rows) {
            const std::string name = trim(row["NAME"].asString());
            // Each employee database is checked under the employee prefix plus its trimmed DBLIST
            // name, at its LOCATION as resolved by the layout. Rights are checked only for the
            // databases that open.
            const std::string alias = data::alias::kEmployeePrefix + name;
            if (std::optional<db::Connection> employee =
                    database(alias, layout_.resolve(trim(row["LOCATION"].asString()), layout_.standardDriver())))
                rights(alias, *employee);
        }
    }

    /// Checks a folder; writable says the system writes into it.
    void folder(const std::string& name, const std::string& configured, bool writable)
    {
        CheckResult& result = results_.emplace_back(CheckResult{name, configured, {}});
        if (configured.empty()) {
            result.problem = "no folder is configured";
            return;
        }
        fs::path path(configured);
        // Relative folders are taken from the installation home, and the reported path is
        // normalised, so "data/./work" below /srv is shown as /srv/data/work.
        if (path.is_relative())
            path = layout_.home / path;
        result.path = path.lexically_normal().string();
        if (!fs::is_directory(path))
            result.problem = "the folder does not exist";
        else if (writable && ::access(path.c_str(), W_OK) != 0)
            result.problem = "the folder cannot be written";
    }

    /// Checks that the web database can store password hashes.
    void passwordColumn(db::Connection& web)
    {
        CheckResult& result = results_.emplace_back(CheckResult{"TLOGIN.APASSWORD", web.target().path, {}});
        try {
            result.problem = signin::passwordColumnProblem(web);
            // needsChange marks a column problem as one of the database's design. An exception
            // leaves it false, because then nothing could be read.
            result.needsChange = !result.problem.empty();
        } catch (const std::exception& e) {
            result.problem = "cannot be read: " + firstLine(e.what());
        }
    }

    /// Checks that the login may read and write every table of a database:
    /// the missing rights are listed as the GRANT statements that give them.
    void rights(const std::string& alias, db::Connection& connection)
    {
        CheckResult& result = results_.emplace_back(CheckResult{alias + " rights", connection.target().path, {}});
        try {
            const std::vector<std::string> grants = missingGrants(connection);
            if (grants.empty())
                return;
            result.needsChange = true;
            // With two grants this reads "the login lacks rights on 2 tables; the database's owner
            // can run:", followed by each statement on its own line, indented four spaces.
            result.problem =
                fmt::format("the login lacks rights on {} table{}; the database's owner can run:", grants.size(),
                            grants.size() == 1 ? "" : "s");
            for (const std::string& grant : grants)
                result.problem += "\n    " + grant;
        } catch (const std::exception& e) {
            result.problem = "cannot be read: " + firstLine(e.what());
        }
    }

    // Moves the results out; call once, after the last check.
    std::vector<CheckResult> take() { return std::move(results_); }

private:
    data::DatabaseLayout layout_;
    std::vector<CheckResult> results_;
};

} // namespace

std::vector<CheckResult> checkInstallation(const fs::path& home)
{
    // Without zorvweb.ini nothing else can be located, so the single result names that file.
    if (!fs::is_regular_file(home / "zorvweb.ini"))
        return {{"zorvweb.ini", (home / "zorvweb.ini").string(), "the file does not exist"}};
    const data::DatabaseLayout layout = data::DatabaseLayout::read(home);
    Checker checker(layout);
    for (const auto& [alias, path] : layout.databases) {
        std::optional<db::Connection> connection = checker.database(alias, path);
        // The kLocal database also leads to the employee databases of its DBLIST, and their
        // results come before the list's own rights result.
        if (connection && alias == data::alias::kLocal)
            checker.employeeDatabases(*connection);
        if (connection && alias == data::alias::kWeb)
            checker.passwordColumn(*connection);
        if (connection)
            checker.rights(alias, *connection);
    }
    const std::string& global = layout.globalSystemDirectory;
    const std::string& work = layout.workGlobalSystemDirectory;
    const std::string& central = layout.centralSystemDirectory;
    checker.folder("Windows folder", (home / "windows").string(), false);
    checker.folder("global system folder", global, false);
    // Subfolders are appended to the configured directory as text, not joined as paths. An empty
    // directory gives an empty path and so the result "no folder is configured".
    checker.folder("attachments", global.empty() ? "" : global + "Attach", false);
    // Only the work folders, the csv exports and the uploads folder are checked for write access.
    checker.folder("work system folder", work, true);
    checker.folder("audit trail", work.empty() ? "" : work + "audit/zorvweb", true);
    checker.folder("time data", work.empty() ? "" : work + "TimeData", true);
    checker.folder("central system folder", central, false);
    checker.folder("e-mail templates", central.empty() ? "" : central + "Emails", false);
    checker.folder("reports", (home / "reports").string(), false);
    checker.folder("csv exports", (home / "csv").string(), true);
    checker.folder("uploads", (home / "files" / "Customer").string(), true);
    return checker.take();
}

} // namespace zorv::admin
