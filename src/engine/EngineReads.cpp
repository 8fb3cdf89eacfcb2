#include "engine/EngineReads.h"

#include "data/db/Connection.h"
#include "data/db/Statement.h"
#include "data/db/Transaction.h"

#include <map>
#include <optional>

namespace zorv::engine::detail {

namespace {

struct ConnectionReads {
    std::optional<db::Transaction> transaction;
    std::map<std::string, db::Statement> statements; // destroyed before the transaction
};

struct ScopeState {
    int depth = 0;
    std::map<db::Connection*, ConnectionReads> connections;
};

thread_local ScopeState scope;

ConnectionReads* readsOf(db::Connection& connection)
{
    if (scope.depth == 0)
        return nullptr;
    ConnectionReads& reads = scope.connections[&connection];
    if (!reads.transaction) {
        db::TransactionOptions options;
        options.readOnly = true;
        reads.transaction.emplace(connection, options);
    }
    return &reads;
}

} // namespace

ReadScope::ReadScope() { ++scope.depth; }

ReadScope::~ReadScope()
{
    if (--scope.depth > 0)
        return;
    for (auto& [connection, reads] : scope.connections) {
        reads.statements.clear();
        try {
            if (reads.transaction && reads.transaction->isActive())
                reads.transaction->commit();
        } catch (...) {
            // A read-only transaction that cannot commit is rolled back below.
        }
    }
    scope.connections.clear();
}

db::ResultSet query(db::Connection& connection, const std::string& sql, const db::Params& params)
{
    ConnectionReads* reads = readsOf(connection);
    if (!reads)
        return connection.query(sql, params);
    auto it = reads->statements.find(sql);
    if (it == reads->statements.end())
        it = reads->statements.emplace(sql, reads->transaction->prepare(sql)).first;
    return it->second.query(*reads->transaction, params);
}

db::Transaction* readTransaction(db::Connection& connection)
{
    ConnectionReads* reads = readsOf(connection);
    return reads ? &*reads->transaction : nullptr;
}

} // namespace zorv::engine::detail
