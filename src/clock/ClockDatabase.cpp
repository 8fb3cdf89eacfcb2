/*
 * Picks and connects the employee database the clocking pages use. The wanted name comes from
 * zorvweb.ini [section] db, falling back to "demo". listedName matches it against the local DBLIST
 * without regard to case or surrounding spaces. A signed-in user also needs DatabaseAllowed, while
 * a kiosk needs only the DBLIST row. When a check fails, the session's current DatabaseName is
 * connected instead and the reason goes to the error log.
 */
#include "clock/ClockDatabase.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/RightsAccess.h"
#include "data/TdmMain.h"
#include "log/ErrorLog.h"
#include "session/TUserSession.h"

namespace zorv::clock {

namespace {
constexpr const char* kDefaultDatabase = "demo";

/// The DBLIST spelling of name; empty when DBLIST does not list it.
std::string listedName(session::TUserSession& user, const std::string& name)
{
    // The first row whose trimmed NAME matches wins. The DBLIST spelling is returned, so " Demo "
    // in the table and "demo" in the ini both yield "Demo".
    for (const auto& row : user.dmMain->connection(data::alias::kLocal).query("select NAME from DBLIST"))
        if (iequals(trim(row[0].asString()), trim(name)))
            return trim(row[0].asString());
    return {};
}
} // namespace

std::string useClockDatabase(session::TUserSession& user, const char* section)
{
    const std::string wanted = Ini(zorvwebIniPath()).readString(section, "db", kDefaultDatabase);
    const std::string listed = listedName(user, wanted);
    // A session without a user name is treated as a kiosk and skips the rights check.
    const bool kiosk = user.UserName.empty();
    std::string chosen = user.DatabaseName;
    if (listed.empty())
        logError("Error-ClockDatabase", "[" + std::string(section) + "] db " + wanted + " is not in DBLIST");
    else if (!kiosk && !data::DatabaseAllowed(programFolder(), user.StaffNo, user.UserName, listed))
        logError("Error-ClockDatabase",
                 "[" + std::string(section) + "] db " + listed + " may not be used by " + user.UserName);
    else
        chosen = listed;
    // This connects even on the fallback path, with the name the session already had. The return
    // value is the session's DatabaseName as it stands after this call.
    user.dmMain->ConnectEmployeeDatabase(chosen);
    return user.DatabaseName;
}

} // namespace zorv::clock
