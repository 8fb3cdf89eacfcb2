#pragma once

// Internal to the engine: the reads of one engine call share a transaction
// and their prepared statements.

#include "data/db/ResultSet.h"
#include "data/db/Value.h"

#include <string>

namespace zorv::db {
class Connection;
class Transaction;
} // namespace zorv::db

namespace zorv::engine::detail {

/// While a scope lives, the engine's reads on this thread run, per
/// connection, in one read-only read-committed transaction with each
/// statement prepared once (each statement still sees what was committed
/// before it ran). Scopes nest: an inner one uses the outer one's. The
/// transactions end with the outermost scope, which must end before its
/// connections go.
class ReadScope {
public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
};

/// Runs a select on connection: in the scope's transaction when a scope is
/// open, else in a transaction of its own.
db::ResultSet query(db::Connection& connection, const std::string& sql, const db::Params& params = {});

/// The open scope's read transaction on connection (started on first use);
/// nothing outside a scope.
db::Transaction* readTransaction(db::Connection& connection);

} // namespace zorv::engine::detail
