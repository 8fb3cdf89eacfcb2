/*
 * Decides whether a security code may run a query, and maps column types to the three kinds
 * NUMERIC, DATETIME and STRING. QueryAllowed prepares the query in a read-only transaction,
 * without running it, to learn the base table and field behind each column. It then groups these
 * by table and checks each table's TSECTBL right. When not every table is Full, it also checks
 * each table's TSECFLD field denials. Any error is logged and turns into a refusal.
 */
#include "data/RightsTables.h"

#include "common/Text.h"
#include "data/RightTexts.h"
#include "data/db/Transaction.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <exception>

namespace zorv::data {
namespace {


// RDB$FIELDS.RDB$FIELD_TYPE codes.
constexpr int kSmallInt = 7;
constexpr int kDoublePrecision = 27;
constexpr int kInt64 = 16; // BIGINT, and NUMERIC/DECIMAL over 9 digits in dialect 3
constexpr int kTimestamp = 35;

bool isNumericType(int type) { return (type >= kSmallInt && type <= 10) || type == kDoublePrecision || type == kInt64; }

/// "?,?,?" for count parameters.
std::string placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ",?";
    return text;
}

/// The tables of origins in first-appearance order, each with the base
/// fields of its columns. Expressions (no table) are left out.
std::vector<std::pair<std::string, std::vector<std::string>>> fieldsByTable(const std::vector<FieldOrigin>& origins)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> tables;
    for (const FieldOrigin& origin : origins) {
        if (origin.table.empty())
            continue;
        // Tables are matched regardless of case, so "Master" and "MASTER" share one entry under
        // the first spelling seen; a field used twice is listed twice.
        auto found = std::find_if(tables.begin(), tables.end(),
                                  [&](const auto& entry) { return iequals(entry.first, origin.table); });
        if (found == tables.end())
            found = tables.insert(tables.end(), {origin.table, {}});
        found->second.push_back(origin.baseField);
    }
    return tables;
}

bool queryAllowed(db::Connection& central, db::Connection& database, const std::string& query,
                  const std::string& securityCode)
{
    const auto tables = fieldsByTable(FieldOrigins(database, query));
    bool allFull = true;
    for (const auto& [table, fields] : tables) {
        const std::string right = TableRight(central, table, securityCode);
        // A single hidden table denies the whole query at once.
        if (right == kTableNone)
            return false;
        allFull = allFull && right == kTableFull;
    }
    // When every table is Full, or the query reads no table at all, field rights are not
    // consulted.
    if (allFull)
        return true;
    // Otherwise, for example with one table Full and one Read Only or UnKnown, the fields of every
    // table are checked, the Full ones too.
    return std::all_of(tables.begin(), tables.end(), [&](const auto& entry) {
        return FieldsAllowed(central, entry.first, securityCode, entry.second);
    });
}

} // namespace

std::string TableRight(db::Connection& central, const std::string& table, const std::string& securityCode)
{
    // The security code is compared exactly, the table upper-cased against upper(ATABLE).
    const db::ResultSet rows = central.query(
        "select ARIGHTS from TSECTBL where AUSERCODE = ? and upper(ATABLE) = ?", {securityCode, toUpper(table)});
    if (rows.empty())
        return std::string(kTableFull);
    if (rows.size() > 1)
        return std::string(kTableUnknown);
    return rows[0][0].asString();
}

bool FieldsAllowed(db::Connection& central, const std::string& table, const std::string& securityCode,
                   const std::vector<std::string>& fields)
{
    if (fields.empty())
        return true;
    db::Params params{securityCode, toUpper(table)};
    for (const std::string& field : fields)
        params.emplace_back(toUpper(field));
    // Example: fields "a" and "b" of table "t" give "in (?,?)" with the values code, T, A, B; any
    // one of them stored as None makes the result false.
    const std::string sql = "select first 1 ARIGHTS from TSECFLD where AUSERCODE = ? and upper(ATABLE) = ? "
                            "and upper(AFIELD) in (" + placeholders(fields.size()) + ") and ARIGHTS = 'None'";
    return central.query(sql, params).empty();
}

std::string FieldDataType(db::Connection& database, const std::string& field, const std::string& table)
{
    // System table names are blank-padded, hence the trim on both sides; the arguments come field
    // first, then table.
    const db::ResultSet rows = database.query(
        "select f.RDB$FIELD_TYPE from RDB$RELATION_FIELDS r join RDB$FIELDS f on r.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME "
        "where upper(trim(r.RDB$FIELD_NAME)) = ? and upper(trim(r.RDB$RELATION_NAME)) = ?",
        {toUpper(trim(field)), toUpper(trim(table))});
    // A field or table not found reads as STRING, as does any code that is neither numeric nor the
    // timestamp code.
    if (rows.empty())
        return "STRING";
    const int type = static_cast<int>(rows[0][0].asInt());
    if (isNumericType(type))
        return "NUMERIC";
    return type == kTimestamp ? "DATETIME" : "STRING";
}

std::vector<FieldOrigin> FieldOrigins(db::Connection& database, const std::string& query)
{
    db::TransactionOptions options;
    options.readOnly = true;
    db::Transaction transaction(database, options);
    // Preparing only describes the columns; the query is not run and no rows are read.
    const db::Statement statement = transaction.prepare(query);
    std::vector<FieldOrigin> origins;
    for (const db::ColumnInfo& column : statement.columns())
        origins.push_back({column.relation, column.name, column.field});
    return origins;
}

bool QueryAllowed(db::Connection& central, db::Connection& database, const std::string& query,
                  const std::string& securityCode) noexcept
{
    // Because the function is noexcept, every failure, including a query that does not prepare, is
    // logged and answered with false, so errors deny access.
    try {
        return queryAllowed(central, database, query, securityCode);
    } catch (const std::exception& error) {
        logError("QueryAllowed", error.what());
    } catch (...) {
        logError("QueryAllowed", "unknown error");
    }
    return false;
}

} // namespace zorv::data
