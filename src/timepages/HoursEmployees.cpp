/*
 * Reads the employee side of the hours pages: the configured group column, checked against MASTER,
 * then the visible employees with that column's value, and the column's distinct values.
 * groupColumn runs first, and its result (empty or a checked name) is what the other two functions
 * put into their SQL.
 */
#include "timepages/HoursEmployees.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/TdmMain.h"
#include "data/db/Catalogue.h"
#include "pagekit/EmployeeSet.h"

namespace zorv::timepages {

std::string groupColumn(data::TdmMain& main)
{
    const std::string configured = trim(Ini(zorvwebIniPath()).readString("EmpWork", "GroupField", "Department"));
    // An empty setting and a name that MASTER lacks both give empty, which turns grouping off in
    // the other two functions.
    if (configured.empty() || !db::columnExists(main.connection(main.employeeAlias()), "MASTER", configured))
        return {};
    return configured;
}

std::vector<HoursEmployee> hoursEmployees(data::TdmMain& main, const std::string& column)
{
    // With no column a literal empty string is selected, so each row still has a fourth value for
    // the group.
    const std::string group = column.empty() ? std::string("''") : "a." + column;
    data::BoundSql list =
        main.RestrictEmployeeSql("select a.STAFFNO, a.SURNAME, a.FORENAMES, " + group + " from master a", true);
    std::vector<HoursEmployee> employees;
    if (list.empty())
        return employees;
    const std::string& alias = main.employeeAlias();
    const std::string order = pagekit::walkOrder(pagekit::employeeOrder(main.MasterSortOrder(alias)), false);
    for (const db::Row& row : main.connection(alias).query(list.sql + " order by " + order, list.params))
        employees.push_back({row[0].asString(), row[1].asString(), row[2].asString(), row[3].asString()});
    return employees;
}

std::vector<std::string> groupValues(data::TdmMain& main, const std::string& column)
{
    std::vector<std::string> values;
    if (column.empty())
        return values;
    const db::ResultSet rows =
        main.connection(main.employeeAlias()).query("select distinct " + column + " from master order by 1");
    for (const db::Row& row : rows)
        values.push_back(row[0].asString());
    return values;
}

} // namespace zorv::timepages
