/*
 * Finds where an installation's databases live from its ini files, then keeps one connection pool
 * per alias. aliases.ini entries are registered before the built-in databases, so they win. Each
 * built-in database is connected at start, and the schema corrections run after that. Probes track
 * whether each alias is down and drop idle connections when that state matters. Employee databases
 * are registered on first use under a mutex, and that first use runs their connect-time
 * corrections once.
 */
#include "data/Tdmdata.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/SchemaCorrections.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <filesystem>

namespace zorv::data {

namespace fs = std::filesystem;

namespace {
// Log key used for every alias whose reconnection fails.
constexpr const char* kReconnectError = "Error-Unable to connect DB Session Manager";

// Appends a slash unless the text already ends in one: "C:/data" becomes "C:/data/". An empty
// value stays empty, so a later "dblist/" appended to it stays relative.
std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    return dir;
}

// Any value holding a colon that does not start with "/" counts as a server path: "host:/db/x.fdb"
// does, "/var/x.fdb" does not.
bool isServerPath(const std::string& path)
{
    return path.find(':') != std::string::npos && !path.empty() && path[0] != '/';
}
} // namespace

// Example: with home "/opt/zorv", the value "data/" and folder true, the result is
// "/opt/zorv/data/tables.fdb". An empty value or a server path is returned untouched, and no
// tables.fdb is added to it.
std::string DatabaseLayout::resolve(const std::string& value, bool folder) const
{
    if (value.empty() || isServerPath(value))
        return value;
    fs::path p(value);
    if (p.is_relative())
        p = home / p;
    if (folder)
        p /= "tables.fdb";
    return p.lexically_normal().string();
}

DatabaseLayout DatabaseLayout::read(const fs::path& home)
{
    DatabaseLayout l;
    l.home = home;
    Ini zorvweb((home / "zorvweb.ini").string());
    Ini windows((home / "windows" / "ZorvCent.INI").string());
    // Trimmed and upper-cased so that " standard " still selects the standard driver.
    l.driver = toUpper(trim(zorvweb.readString("Database", "Type", "")));
    l.user = zorvweb.readString("Database", "User", l.user);
    l.password = zorvweb.readString("Database", "Password", l.password);
    l.globalSystemDirectory = withSlash(zorvweb.readString("PROGRAM", "GlobalSystemDirectory", ""));
    l.workGlobalSystemDirectory = withSlash(zorvweb.readString("PROGRAM", "WorkGlobalSystemDirectory", ""));
    l.centralSystemDirectory = withSlash(windows.readString("PROGRAM", "GlobalSystemDirectory", ""));

    Ini aliases((home / "aliases.ini").string());
    // Kept as read here; openApplicationDatabases resolves these paths later, never as folders.
    for (const auto& key : aliases.keys("Aliases"))
        l.configured.emplace_back(key, aliases.readString("Aliases", key, ""));

    const bool standard = l.standardDriver();
    // Under the standard driver the directory setting is used, and resolve then adds tables.fdb;
    // otherwise the file setting is used.
    auto pick = [&](const std::string& file, const std::string& dir) { return standard ? dir : file; };
    l.databases.emplace_back(alias::kGlobal, l.resolve(pick(zorvweb.readString("PROGRAM", "GlobalSystemFile", ""),
                                                              l.globalSystemDirectory),
                                                         standard));
    l.databases.emplace_back(alias::kCentral, l.resolve(pick(windows.readString("PROGRAM", "GlobalSystemFile", ""),
                                                            l.centralSystemDirectory),
                                                       standard));
    std::string web = zorvweb.readString("PROGRAM", "webFile", "");
    // webFile has no directory setting, yet under the standard driver it is still resolved as a
    // folder.
    l.databases.emplace_back(alias::kWeb, l.resolve(web, standard));
    std::string work = zorvweb.readString("PROGRAM", "WorkGlobalSystemFile", "");
    // The work database is listed only when its file key is set, even though the standard driver
    // then uses the directory setting.
    if (!work.empty())
        l.databases.emplace_back(alias::kGlobalWork, l.resolve(pick(work, l.workGlobalSystemDirectory), standard));

    // The database list: DBListDirectory + "dblist/", else LocalDataDirectory.
    std::string listDir = withSlash(zorvweb.readString("PROGRAM", "DBListDirectory", "")) + "dblist/";
    // The folder is resolved to "<dir>dblist/tables.fdb". If no such file exists, the local data
    // folder's tables.fdb is used instead, whether or not that one exists.
    std::string list = l.resolve(listDir, true);
    if (!fs::exists(list))
        list = l.resolve(withSlash(zorvweb.readString("PROGRAM", "LocalDataDirectory", "")), true);
    l.databases.emplace_back(alias::kLocal, list);
    return l;
}

Tdmdata::Tdmdata(DatabaseLayout layout, db::PoolOptions pools) : layout_(std::move(layout)), pools_(pools) {}

Tdmdata::~Tdmdata() = default;

std::unique_ptr<Tdmdata> Tdmdata::create(const fs::path& home, std::size_t concurrentRequests)
{
    // Every request working at once may hold a connection per database: fewer
    // idle ones would be closed on return and attached anew a moment later.
    db::PoolOptions pools;
    // This only ever raises the pool default. A smaller concurrentRequests keeps the default
    // number of idle connections.
    pools.maxIdle = std::max(pools.maxIdle, concurrentRequests);
    std::unique_ptr<Tdmdata> module(new Tdmdata(DatabaseLayout::read(home), pools));
    // The pools must exist before the corrections run, because the corrections work through this
    // module.
    module->openApplicationDatabases();
    module->runCreationCorrections();
    return module;
}

void Tdmdata::openApplicationDatabases()
{
    auto target = [&](const std::string& path) { return db::ConnectionTarget{path, layout_.user, layout_.password}; };
    // Configured aliases go in first, so the check below skips any built-in alias with the same
    // name.
    for (const auto& [alias, path] : layout_.configured)
        pools_.add(alias, target(layout_.resolve(path, false)));
    for (const auto& [alias, path] : layout_.databases) {
        if (pools_.contains(alias))
            continue; // the installation's own alias configuration wins
        // An empty built-in path, such as a missing webFile, stops the start unless aliases.ini
        // supplied that alias.
        if (path.empty())
            throw std::runtime_error("No database is configured for " + alias + ".");
        pools_.add(alias, target(path));
    }
    // Connecting each one now makes an unreachable database fail the start.
    for (const auto& [alias, path] : layout_.databases)
        pools_.borrow(alias);
}

void Tdmdata::runCreationCorrections()
{
    Ini zorvweb(zorvwebIniPath());
    SchemaCorrections corrections(*this, zorvweb);
    corrections.runAtCreation();
}

std::vector<std::string> Tdmdata::aliasNames() const { return pools_.aliases(); }

bool Tdmdata::aliasExists(const std::string& alias) const { return pools_.contains(alias); }

void Tdmdata::probe(const std::string& alias, const std::string& sql)
{
    // A connection of its own, so that the probe sees the database as a new request would.
    const std::shared_ptr<db::ConnectionPool> pool = pools_.pool(alias);
    bool up = false;
    try {
        // The connection is attached directly rather than taken from the pool, so a stale idle
        // connection cannot hide a failure.
        db::Connection connection = db::Connection::attach(pool->target());
        connection.query(sql);
        up = true;
    } catch (...) {
        noteProbe(alias, *pool, false);
        throw;
    }
    noteProbe(alias, *pool, up);
}

void Tdmdata::noteProbe(const std::string& alias, db::ConnectionPool& pool, bool up)
{
    bool changed = false;
    {
        std::lock_guard lock(probeMutex_);
        // On the first probe of an alias nothing counts as changed. Later, stored down=true with
        // up=true means the database came back, and stored down=false with up=false means it went
        // down. Either of these sets changed.
        auto [state, added] = databaseDown_.try_emplace(toUpper(alias), !up);
        changed = !added && state->second == up;
        state->second = !up;
    }
    // The idle connections of a database that went down, or that came back
    // (they were made before it stopped), are lost: the next request attaches afresh.
    if (changed || !up)
        pool.dropIdle();
}

void Tdmdata::ReconnectDatabases()
{
    for (const auto& alias : pools_.aliases()) {
        try {
            // The pool is recycled first and then borrowed from, so a fresh connection is attached
            // at once. A failure is logged, and the loop carries on with the next alias.
            pools_.pool(alias)->recycle();
            pools_.borrow(alias);
        } catch (const std::exception& e) {
            logError(kReconnectError, e.what());
        }
    }
}

bool Tdmdata::TableExists(const std::string& name, const std::string& alias)
{
    // The borrowed connection stays held while the catalogue lookup runs.
    auto connection = pools_.borrow(alias);
    return db::tableExists(*connection, name);
}

bool Tdmdata::FieldExists(const std::string& alias, const std::string& table, const std::string& column)
{
    auto connection = pools_.borrow(alias);
    return db::fieldExists(*connection, table, column);
}

void Tdmdata::AddColumn(const std::string& alias, const std::string& table, const std::string& type,
                        const std::string& column)
{
    try {
        // Table and column are spliced into the statement text, so they must pass
        // isValidIdentifier. A failure is thrown into the catch below and only logged.
        if (!db::isValidIdentifier(table) || !db::isValidIdentifier(column))
            throw std::invalid_argument("not a column name: " + table + "." + column);
        auto connection = pools_.borrow(alias);
        // An existing column is left alone, so repeated calls change nothing.
        if (!db::fieldExists(*connection, table, column))
            connection->execute("alter table " + table + " add " + column + " " + type);
    } catch (const std::exception& e) {
        logError("Error", e.what());
    }
}

std::string Tdmdata::ensureEmployeeDatabase(const std::string& name, const std::string& location)
{
    const std::string alias = alias::kEmployeePrefix + name;
    // The lock covers connecting and the corrections too, so concurrent first uses of one name run
    // the corrections only once.
    std::lock_guard lock(employeeMutex_);
    // The key is upper-cased, so "dbZorvA" and "DBZORVA" count as the same database.
    if (employeeAliases_.count(toUpper(alias)))
        return alias;
    // location is used only when the pool does not exist yet. Later calls with another location
    // reuse the first one.
    if (!pools_.contains(alias))
        pools_.add(alias, db::ConnectionTarget{layout_.resolve(location, layout_.standardDriver()), layout_.user,
                                             layout_.password});
    // The connect comes first, so an unreachable database throws before its corrections run and
    // before it is recorded. The next call then tries again.
    pools_.borrow(alias);
    runEmployeeCorrections(alias, name);
    employeeAliases_.insert(toUpper(alias));
    return alias;
}

void Tdmdata::runEveryConnectCorrections(const std::string& alias, const std::string& requestedName)
{
    Ini zorvweb(zorvwebIniPath());
    SchemaCorrections corrections(*this, zorvweb);
    corrections.runAtEveryEmployeeConnect(alias, requestedName);
}

void Tdmdata::runEmployeeCorrections(const std::string& alias, const std::string& name)
{
    Ini zorvweb(zorvwebIniPath());
    SchemaCorrections corrections(*this, zorvweb);
    corrections.runAtEmployeeConnect(alias, name);
}

} // namespace zorv::data
