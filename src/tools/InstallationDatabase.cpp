/*
 * Opens an installation's databases the way the server resolves them, with aliases.ini entries
 * overriding the layout's own paths through databasePath.
 */
#include "tools/InstallationDatabase.h"

#include "common/Text.h"
#include "data/Aliases.h"
#include "tools/FirebirdSetup.h"

#include <stdexcept>

namespace zorv::admin {

std::string databasePath(const data::DatabaseLayout& layout, const std::string& alias, const std::string& path)
{
    // Alias names compare without regard to case, and the first matching aliases.ini entry wins;
    // its value goes through layout.resolve before use.
    for (const auto& [name, configured] : layout.configured) {
        if (iequals(name, alias))
            return layout.resolve(configured, false);
    }
    return path;
}

db::Connection openApplicationDatabase(const std::filesystem::path& home, const std::string& alias)
{
    if (!std::filesystem::is_regular_file(home / "zorvweb.ini"))
        throw std::runtime_error(home.string() + " holds no installation (no zorvweb.ini)");
    prepareFirebird(home);
    const data::DatabaseLayout layout = data::DatabaseLayout::read(home);
    std::string path;
    // Names compare exactly here. If several layout entries share the alias, the last one is kept,
    // and aliases.ini can still replace it below.
    for (const auto& [name, layoutPath] : layout.databases) {
        if (name == alias)
            path = layoutPath;
    }
    path = databasePath(layout, alias, path);
    if (path.empty())
        throw std::runtime_error("no database is configured for " + alias);
    const db::ConnectionTarget target{path, layout.user, layout.password};
    if (!target.isRemote() && !std::filesystem::exists(path))
        throw std::runtime_error("the database file of " + alias + " does not exist: " + path);
    return db::Connection::attach(target);
}

std::vector<OpenEmployeeDatabase> employeeDatabases(const std::filesystem::path& home)
{
    db::Connection list = openApplicationDatabase(home, data::alias::kLocal);
    // The layout is read again for the credentials and for resolving each LOCATION;
    // openApplicationDatabase has already prepared Firebird.
    const data::DatabaseLayout layout = data::DatabaseLayout::read(home);
    std::vector<OpenEmployeeDatabase> databases;
    for (const db::Row& row : list.query("select NAME, LOCATION from DBLIST order by NAME")) {
        const std::string name = trim(row["NAME"].asString());
        const std::string location = layout.resolve(trim(row["LOCATION"].asString()), layout.standardDriver());
        const std::string path = databasePath(layout, data::alias::kEmployeePrefix + name, location);
        // No existence check is made here; a database that fails to attach ends the whole call
        // with the attach error.
        databases.push_back({name, db::Connection::attach({path, layout.user, layout.password})});
    }
    return databases;
}

} // namespace zorv::admin
