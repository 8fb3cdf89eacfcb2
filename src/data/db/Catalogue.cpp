#include "data/db/Catalogue.h"

#include "common/Text.h"
#include "data/db/Attachment.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace zorv::db {

namespace {

constexpr std::size_t kMaxIdentifierLength = 31;

constexpr std::string_view kAllColumns =
    "select trim(r.rdb$relation_name), trim(f.rdb$field_name), t.rdb$character_length from rdb$relations r "
    "left join rdb$relation_fields f on f.rdb$relation_name = r.rdb$relation_name "
    "left join rdb$fields t on t.rdb$field_name = f.rdb$field_source";
/// How long a database's column sets serve before they are read again, so
/// that a table or column added by another program is seen.
constexpr std::chrono::seconds kMaxAge{300};

/// The tables of one database with their columns and the characters each
/// text column holds (0 for other types), names upper-cased.
struct Columns {
    std::uint64_t generation = 0;
    std::chrono::steady_clock::time_point readAt;
    std::unordered_map<std::string, std::unordered_map<std::string, int>> tables;

    const int* find(std::string_view table, std::string_view column) const
    {
        const auto t = tables.find(toUpper(table));
        if (t == tables.end())
            return nullptr;
        const auto c = t->second.find(toUpper(column));
        return c == t->second.end() ? nullptr : &c->second;
    }
};

/// The column sets of every database this process reads, each read in one
/// query, again after kMaxAge and after any change of metadata made here.
class ColumnSets {
public:
    std::shared_ptr<const Columns> of(Connection& connection)
    {
        const std::string& database = connection.target().path;
        const auto now = std::chrono::steady_clock::now();
        const std::uint64_t generation = detail::metadataGeneration();
        {
            std::lock_guard lock(mutex_);
            auto kept = databases_.find(database);
            if (kept != databases_.end() && kept->second->generation == generation &&
                now - kept->second->readAt < kMaxAge)
                return kept->second;
        }
        auto columns = std::make_shared<Columns>();
        columns->generation = generation;
        columns->readAt = now;
        for (const Row& row : connection.query(kAllColumns)) {
            auto& table = columns->tables[toUpper(row[0].asString())];
            if (!row[1].isNull())
                table[toUpper(row[1].asString())] = row[2].isNull() ? 0 : static_cast<int>(row[2].asInt());
        }
        std::lock_guard lock(mutex_);
        if (detail::metadataGeneration() == generation) // no change of metadata while it was read
            databases_[database] = columns;
        return columns;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Columns>> databases_;
};

std::shared_ptr<const Columns> columnsOf(Connection& connection)
{
    static ColumnSets sets;
    return sets.of(connection);
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isIdentifierCharacter(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

} // namespace

bool tableExists(Connection& connection, std::string_view table)
{
    return columnsOf(connection)->tables.contains(toUpper(table));
}

bool fieldExists(Connection& connection, std::string_view table, std::string_view column)
{
    return columnsOf(connection)->find(table, column) != nullptr;
}

std::optional<int> textColumnLength(Connection& connection, std::string_view table, std::string_view column)
{
    const auto columns = columnsOf(connection);
    const int* length = columns->find(table, column);
    if (!length || *length == 0)
        return std::nullopt;
    return *length;
}

bool isValidIdentifier(std::string_view name)
{
    if (name.empty() || name.size() > kMaxIdentifierLength || !isAsciiLetter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(), isIdentifierCharacter);
}

bool columnExists(Connection& connection, std::string_view table, std::string_view column)
{
    return isValidIdentifier(table) && isValidIdentifier(column) && fieldExists(connection, table, column);
}

} // namespace zorv::db
