#include "pagekit/EmployeeSet.h"

#include "common/Text.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"

#include <sstream>

namespace zorv::pagekit {

namespace {

constexpr std::string_view kWhere = "where ";
constexpr std::string_view kStaffNo = "STAFFNO";
/// The select list whose restriction the key statements share.
constexpr std::string_view kKeySelect = "select a.STAFFNO from master a";
constexpr std::string_view kFromMaster = " from master a";
constexpr const char* kNameSelect = "select a.STAFFNO, a.FORENAMES, a.SURNAME from master a";

std::string qualified(const SortKey& key) { return "a." + key.column; }

/// The key's direction when walking the other way round.
bool walksDescending(const SortKey& key, bool backwards) { return key.descending != backwards; }

bool endsWithFromMaster(const std::string& select)
{
    const std::string lowered = toLower(select);
    return lowered.size() >= kFromMaster.size() &&
           lowered.compare(lowered.size() - kFromMaster.size(), kFromMaster.size(), kFromMaster) == 0;
}

/// "select a.STAFFNO, a.COL… from master a": the staff number and the sort values.
std::string keySelect(const std::vector<SortKey>& order)
{
    std::string sql = "select a.STAFFNO";
    for (const SortKey& key : order)
        sql += ", " + qualified(key);
    return sql + std::string(kFromMaster);
}

} // namespace

std::vector<SortKey> employeeOrder(const std::optional<std::string>& checkedSort)
{
    std::vector<SortKey> order;
    if (checkedSort) {
        // The checked clause is "COLUMN[ asc|desc], …" and nothing else.
        for (const std::string& item : split(*checkedSort, ',')) {
            std::istringstream words(item);
            SortKey key;
            std::string direction;
            words >> key.column >> direction;
            key.descending = iequals(direction, "desc");
            const bool unique = iequals(key.column, kStaffNo);
            order.push_back(std::move(key));
            if (unique)
                return order; // what follows the staff number never decides
        }
    }
    order.push_back({std::string(kStaffNo), false});
    return order;
}

std::string rowsAfter(const std::vector<SortKey>& keys, const std::vector<db::Value>& current, bool backwards,
                      db::Params& params)
{
    // (k1 after v1) or (k1 = v1 and k2 after v2) or …: one alternative per key.
    std::vector<std::string> alternatives;
    std::string equalSoFar;
    db::Params equalParams;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string column = qualified(keys[i]);
        const db::Value& value = current.at(i);
        const bool descending = walksDescending(keys[i], backwards);
        // NULL sorts below every value: nothing is below it, everything else is above it.
        std::string after;
        if (value.isNull())
            after = descending ? std::string() : column + " is not null";
        else
            after = descending ? "(" + column + " < ? or " + column + " is null)" : column + " > ?";
        if (!after.empty()) {
            alternatives.push_back("(" + equalSoFar + (equalSoFar.empty() ? "" : " and ") + after + ")");
            params.insert(params.end(), equalParams.begin(), equalParams.end());
            if (!value.isNull())
                params.push_back(value);
        }
        equalSoFar += (equalSoFar.empty() ? "" : " and ") + column + (value.isNull() ? " is null" : " = ?");
        if (!value.isNull())
            equalParams.push_back(value);
    }
    return "(" + join(alternatives, " or ") + ")";
}

std::string walkOrder(const std::vector<SortKey>& keys, bool backwards)
{
    std::vector<std::string> items;
    for (const SortKey& key : keys)
        items.push_back(qualified(key) + (walksDescending(key, backwards) ? " desc nulls last" : " asc nulls first"));
    return join(items, ", ");
}

data::BoundSql withCondition(data::BoundSql restricted, const std::string& condition, const db::Params& params,
                             std::size_t conditionsFrom)
{
    const std::size_t where = toLower(restricted.sql).find(kWhere, conditionsFrom);
    if (where == std::string::npos) {
        restricted.sql += " where " + condition;
    } else {
        restricted.sql.insert(where + kWhere.size(), "(");
        restricted.sql += ") and " + condition;
    }
    restricted.params.insert(restricted.params.end(), params.begin(), params.end());
    return restricted;
}

const EmployeeSet::Keys* EmployeeSet::keys(data::TdmMain& dmMain, const std::string& alias)
{
    if (keys_ && keys_->alias == alias)
        return &*keys_;
    keys_.reset();
    data::BoundSql restricted = dmMain.RestrictEmployeeSql(std::string(kKeySelect), true);
    if (restricted.empty() || restricted.sql.compare(0, kKeySelect.size(), kKeySelect) != 0)
        return nullptr;
    // The restriction keeps the select list it was given and adds its conditions after it.
    restricted.sql.erase(0, kKeySelect.size());
    keys_ = Keys{alias, std::move(restricted), employeeOrder(dmMain.MasterSortOrder(alias))};
    return &*keys_;
}

const EmployeeSet::PageStatement* EmployeeSet::pageStatement(data::TdmMain& dmMain, const std::string& select,
                                                             const std::string& alias)
{
    if (page_ && page_->select == select && page_->alias == alias)
        return &*page_;
    page_.reset();
    const Keys* made = keys(dmMain, alias);
    if (!made)
        return nullptr;
    data::BoundSql restricted;
    if (endsWithFromMaster(select)) {
        restricted = {select + made->conditions.sql, made->conditions.params};
    } else {
        restricted = dmMain.RestrictEmployeeSql(select, true);
        if (restricted.empty())
            return nullptr;
    }
    const std::size_t from = restricted.sql.compare(0, select.size(), select) == 0 ? select.size() : 0;
    page_ = PageStatement{select, alias, withCondition(std::move(restricted), "STAFFNO = ?", {}, from)};
    return &*page_;
}

std::optional<std::vector<db::Value>> EmployeeSet::sortValues(data::TdmMain& dmMain, const Keys& made,
                                                              const std::string& staffNo)
{
    const data::BoundSql sql = withCondition(made.conditions, "a.STAFFNO = ?", {staffNo});
    const db::ResultSet rows = dmMain.connection(made.alias).query(keySelect(made.order) + sql.sql, sql.params);
    if (rows.empty())
        return std::nullopt;
    std::vector<db::Value> values = rows[0].values();
    values.erase(values.begin()); // the staff number in front of the sort values
    return values;
}

std::string EmployeeSet::first(data::TdmMain& dmMain, const std::string& alias)
{
    const Keys* made = keys(dmMain, alias);
    if (!made)
        return {};
    const std::string sql = "select first 1 a.STAFFNO from master a" + made->conditions.sql + " order by " +
                            walkOrder(made->order, false);
    const db::ResultSet rows = dmMain.connection(alias).query(sql, made->conditions.params);
    return rows.empty() ? std::string() : rows[0][0].asString();
}

bool EmployeeSet::contains(data::TdmMain& dmMain, const std::string& alias, const std::string& staffNo)
{
    const Keys* made = keys(dmMain, alias);
    return made && !staffNo.empty() && sortValues(dmMain, *made, staffNo).has_value();
}

std::string EmployeeSet::neighbour(data::TdmMain& dmMain, const std::string& alias, const std::string& staffNo,
                                   int direction)
{
    const Keys* made = keys(dmMain, alias);
    if (!made)
        return {};
    const std::optional<std::vector<db::Value>> current = sortValues(dmMain, *made, staffNo);
    if (!current)
        return first(dmMain, alias);
    const bool backwards = direction < 0;
    db::Params params;
    const std::string after = rowsAfter(made->order, *current, backwards, params);
    const data::BoundSql sql = withCondition(made->conditions, after, params);
    const db::ResultSet rows = dmMain.connection(alias).query(
        "select first 1 a.STAFFNO from master a" + sql.sql + " order by " + walkOrder(made->order, backwards),
        sql.params);
    // At either end the position stays.
    return rows.empty() ? staffNo : rows[0][0].asString();
}

std::vector<EmployeeSet::Entry> EmployeeSet::entries(data::TdmMain& dmMain, const std::string& alias)
{
    std::vector<Entry> list;
    const Keys* made = keys(dmMain, alias);
    if (!made)
        return list;
    const std::string sql = kNameSelect + made->conditions.sql + " order by " + walkOrder(made->order, false);
    for (const db::Row& row : dmMain.connection(alias).query(sql, made->conditions.params))
        list.push_back({row[0].asString(), trim(row[1].asString() + " " + row[2].asString())});
    return list;
}

std::string EmployeeSet::open(data::TdmMain& dmMain, data::Dataset& employees, const std::string& select,
                              const std::string& staffNo)
{
    employees.close();
    const std::string alias = employees.databaseName();
    const PageStatement* made = pageStatement(dmMain, select, alias);
    if (!made)
        return {};
    auto openOn = [&](const std::string& number) {
        db::Params params = made->one.params;
        params.emplace_back(number);
        employees.setSql(made->one.sql, params);
        dmMain.open(employees);
        return !employees.isEmpty();
    };
    if (!staffNo.empty() && openOn(staffNo))
        return employees.fieldText("STAFFNO");
    // Not visible (or none yet): the first employee the user may see.
    employees.close();
    const std::string firstOne = first(dmMain, alias);
    if (firstOne.empty() || !openOn(firstOne)) {
        employees.close();
        return {};
    }
    return employees.fieldText("STAFFNO");
}

} // namespace zorv::pagekit
