#include "records/VisibleEmployees.h"

#include "common/Text.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"

#include <algorithm>

namespace zorv::records {

namespace {

constexpr std::string_view kWhere = "where ";
constexpr const char* kStaffNoCondition = "STAFFNO = ?";
/// The select list of the staff number list; the conditions follow "from master a".
constexpr const char* kKeySelect = "select a.STAFFNO from master a";
constexpr std::string_view kFromMaster = " from master a";

/// Where the conditions of restricted start: after the select list, which ends
/// with the table of the select.
std::size_t conditionsStart(const std::string& restricted, const std::string& select)
{
    return restricted.compare(0, select.size(), select) == 0 ? select.size() : 0;
}

} // namespace

data::BoundSql withStaffNo(data::BoundSql restricted, std::size_t conditionsFrom)
{
    const std::size_t where = toLower(restricted.sql).find(kWhere, conditionsFrom);
    if (where == std::string::npos) {
        restricted.sql += std::string(" where ") + kStaffNoCondition;
    } else {
        restricted.sql.insert(where + kWhere.size(), "(");
        restricted.sql += std::string(") and ") + kStaffNoCondition;
    }
    return restricted;
}

const VisibleEmployees::Statements* VisibleEmployees::statements(const data::Dataset& employees,
                                                                 const std::string& select)
{
    if (statements_ && statements_->select == select && statements_->database == employees.databaseName())
        return &*statements_;
    statements_.reset();
    data::BoundSql restricted = dmMain_.RestrictEmployeeSql(select, true);
    if (restricted.empty())
        return nullptr;
    const std::size_t from = conditionsStart(restricted.sql, select);
    Statements made{select, employees.databaseName(), withStaffNo(restricted, from), {}};
    // The staff numbers: the same conditions after a select list of the key alone.
    const std::string lowered = toLower(select);
    if (from != 0 && lowered.size() >= kFromMaster.size() &&
        lowered.compare(lowered.size() - kFromMaster.size(), kFromMaster.size(), kFromMaster) == 0) {
        made.keys = {kKeySelect + restricted.sql.substr(from), restricted.params};
    } else {
        made.keys = dmMain_.RestrictEmployeeSql(kKeySelect, true);
        if (made.keys.empty())
            return nullptr;
    }
    if (auto order = dmMain_.MasterSortOrder(employees.databaseName()))
        made.keys.sql += " Order by " + *order;
    statements_ = std::move(made);
    return &*statements_;
}

std::vector<std::string> VisibleEmployees::staffNumbers(data::Dataset& employees, const std::string& select)
{
    std::vector<std::string> numbers;
    const Statements* made = statements(employees, select);
    if (!made)
        return numbers;
    for (const db::Row& row : dmMain_.connection(employees.databaseName()).query(made->keys.sql, made->keys.params))
        numbers.push_back(row[0].asString());
    return numbers;
}

std::string VisibleEmployees::open(data::Dataset& employees, const std::string& select, const std::string& staffNo)
{
    employees.close();
    const Statements* made = statements(employees, select);
    if (!made)
        return {};
    auto openOn = [&](const std::string& number) {
        db::Params params = made->one.params;
        params.emplace_back(number);
        employees.setSql(made->one.sql, params);
        dmMain_.open(employees);
        return !employees.isEmpty();
    };
    if (!staffNo.empty() && openOn(staffNo))
        return employees.fieldText("STAFFNO");
    // Not visible (or none yet): the first employee the user may see.
    employees.close();
    const std::vector<std::string> numbers = staffNumbers(employees, select);
    if (numbers.empty() || !openOn(numbers.front())) {
        employees.close();
        return {};
    }
    return employees.fieldText("STAFFNO");
}

std::string VisibleEmployees::neighbour(data::Dataset& employees, const std::string& select,
                                        const std::string& staffNo, int direction)
{
    const std::vector<std::string> numbers = staffNumbers(employees, select);
    if (numbers.empty())
        return {};
    const auto at = std::find(numbers.begin(), numbers.end(), staffNo);
    if (at == numbers.end())
        return numbers.front();
    const auto index = static_cast<std::ptrdiff_t>(at - numbers.begin());
    const auto last = static_cast<std::ptrdiff_t>(numbers.size()) - 1;
    return numbers[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index + direction, 0, last))];
}

} // namespace zorv::records
