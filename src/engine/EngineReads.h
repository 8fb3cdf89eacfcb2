#pragma once

// Internal to the engine: look-ups by a name compared without case, and the
// catalogue check of the configured master columns, remembered between calls.
//
// The engine's reads go through db::Connection::query and datasets opened on
// the connection: they run in the connection's standing read-only,
// read-committed transaction with the statements the connection keeps
// prepared, so a call starts no transaction of its own unless it writes.

#include "data/db/ResultSet.h"
#include "data/db/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorv::db {
class Connection;
} // namespace zorv::db

namespace zorv::engine::detail {

/// Runs sql, whose "{match}" stands for the condition on column, with value
/// as first parameter and more after it: column = value first (an index can
/// serve it, and names are mostly stored as they are referred to), and
/// upper(column) = upper(value) when that finds nothing.
db::ResultSet queryExactFirst(db::Connection& connection, const std::string& sql, std::string_view column,
                              const std::string& value, const std::vector<db::Value>& more = {});

} // namespace zorv::engine::detail
