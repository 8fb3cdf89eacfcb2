/*
 * Builds the engine context for one request from the signed-in session's data module: three of its
 * database connections, its audit file, the user and employee database names, today, engine
 * settings read afresh and the rounding words of the user's language.
 */
#include "timepages/RequestEngineContext.h"

#include "data/Aliases.h"
#include "data/TdmMain.h"
#include "engine/EngineSettings.h"
#include "engine/RuleWords.h"
#include "session/TUserSession.h"

#include <stdexcept>

namespace zorv::timepages {

engine::EngineContext requestEngineContext(session::TUserSession& user, const Date& today)
{
    data::TdmMain& main = *user.dmMain;
    // The check runs before any connection is asked for.
    if (user.DatabaseName.empty())
        throw std::runtime_error("No employee database is connected.");
    // The three connections are, in order, the global work database, the employee database under
    // the alias the data module names, and the global database.
    return engine::EngineContext{main.connection(data::alias::kGlobalWork),
                                 main.connection(main.employeeAlias()),
                                 main.connection(data::alias::kGlobal),
                                 main.wcLogFile,
                                 user.UserName,
                                 user.DatabaseName,
                                 today,
                                 engine::EngineSettings::read(),
                                 engine::RoundingWordsIn(main, user.Language)};
}

} // namespace zorv::timepages
