#pragma once

#include <string>
#include <vector>

namespace zorv::data {
class TdmMain;
}

namespace zorv::timepages {

/// An employee of the hours pages' list.
struct HoursEmployee {
    std::string staffNo; ///< as stored in master
    std::string surname;
    std::string forenames;
    std::string group; ///< the value of the group column
};

/// The master column of [EmpWork] GroupField (default "Department") when it
/// is a column of master in the session's employee database; empty when it
/// is not (the pages then show no group and filter on none).
std::string groupColumn(data::TdmMain& main);

/// The employees the user may see, in the main page's order (the
/// restriction of RestrictEmployeeSql and [master] sort, then the staff
/// number), with the value of column (checked; empty: none).
std::vector<HoursEmployee> hoursEmployees(data::TdmMain& main, const std::string& column);

/// The distinct values of column in master, in order; none without a column.
std::vector<std::string> groupValues(data::TdmMain& main, const std::string& column);

} // namespace zorv::timepages
