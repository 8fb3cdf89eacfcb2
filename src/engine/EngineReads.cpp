/*
 * Looks rows up by a name, comparing it exactly first and then without case, by putting a
 * condition in place of the caller's {match} placeholder.
 */
#include "engine/EngineReads.h"

#include "common/Text.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"

#include <string>

namespace zorv::engine::detail {

db::ResultSet queryExactFirst(db::Connection& connection, const std::string& sql, std::string_view column,
                              const std::string& value, const std::vector<db::Value>& more)
{
    db::Params params{value};
    params.insert(params.end(), more.begin(), more.end());
    const std::string c(column);
    db::ResultSet exact = connection.query(replaceAll(sql, "{match}", c + " = ?"), params);
    if (!exact.empty())
        return exact;
    // The case-blind query runs only when the exact one returns nothing. Both bind value first, so
    // {match} must hold the first placeholder.
    return connection.query(replaceAll(sql, "{match}", "upper(" + c + ") = upper(?)"), params);
}

} // namespace zorv::engine::detail
