#include "engine/EngineReads.h"

#include "common/Text.h"
#include "data/db/Attachment.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace zorv::engine::detail {

namespace {

struct ColumnChecks {
    std::mutex mutex;
    std::uint64_t generation = 0;
    std::map<std::string, bool> known; // columns found, by "file\ttable\tcolumn", upper-cased names
};

ColumnChecks& columnChecks()
{
    static ColumnChecks checks;
    return checks;
}

} // namespace

db::ResultSet queryExactFirst(db::Connection& connection, const std::string& sql, std::string_view column,
                              const std::string& value, const std::vector<db::Value>& more)
{
    db::Params params{value};
    params.insert(params.end(), more.begin(), more.end());
    const std::string c(column);
    db::ResultSet exact = connection.query(replaceAll(sql, "{match}", c + " = ?"), params);
    if (!exact.empty())
        return exact;
    return connection.query(replaceAll(sql, "{match}", "upper(" + c + ") = upper(?)"), params);
}

bool columnExistsCached(db::Connection& connection, std::string_view table, std::string_view column)
{
    ColumnChecks& checks = columnChecks();
    const std::string key = connection.target().path + '\t' + toUpper(table) + '\t' + toUpper(column);
    {
        const std::lock_guard<std::mutex> lock(checks.mutex);
        // The generation the data layer counts metadata changes by: the same
        // signal that makes connections prepare their kept statements again.
        if (checks.generation != db::detail::metadataGeneration()) {
            checks.known.clear();
            checks.generation = db::detail::metadataGeneration();
        }
        if (const auto it = checks.known.find(key); it != checks.known.end())
            return it->second;
    }
    const std::uint64_t askedAt = db::detail::metadataGeneration();
    const bool exists = db::columnExists(connection, table, column);
    // Only a column found is remembered: one that is missing may be added by
    // the desktop product's upgrade while this server runs.
    const std::lock_guard<std::mutex> lock(checks.mutex);
    if (exists && checks.generation == askedAt) // no metadata change while it was asked
        checks.known[key] = exists;
    return exists;
}

} // namespace zorv::engine::detail
