#pragma once

#include "data/Rights.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::data {
class Dataset;
class TdmMain;
} // namespace zorv::data

namespace zorv::records {

/// The employees a user may see on the main page, in the master sort order.
///
/// The page shows one employee at a time, so the employee set holds only the
/// current employee's row, read again whenever the set is opened; the ordered
/// staff numbers are read only when the user steps to a neighbour or the
/// current employee is not (or no longer) visible. The statements are worked
/// out once per select list: the user's rights are read when the page is made,
/// not at every render.
class VisibleEmployees {
public:
    explicit VisibleEmployees(data::TdmMain& dmMain) : dmMain_(dmMain) {}

    /// Opens employees on staffNo when the user may see that employee, else on
    /// the first employee the user may see. Returns the staff number shown;
    /// empty (and the set closed) when the user may see nobody or the
    /// statement cannot be made.
    std::string open(data::Dataset& employees, const std::string& select, const std::string& staffNo);

    /// The staff number direction steps away from staffNo (-1 the one before,
    /// 1 the one after); staffNo itself at either end, the first one when
    /// staffNo is not visible, empty when nobody is.
    std::string neighbour(data::Dataset& employees, const std::string& select, const std::string& staffNo,
                          int direction);

    /// Every staff number the user may see, in the master sort order.
    std::vector<std::string> staffNumbers(data::Dataset& employees, const std::string& select);

    /// Forgets the statements (the rights or the sort order changed).
    void reset() { statements_.reset(); }

private:
    struct Statements {
        std::string select;
        std::string database;
        data::BoundSql one;  // the restriction and "STAFFNO = ?" (the last parameter)
        data::BoundSql keys; // the restricted staff numbers in the sort order
    };
    const Statements* statements(const data::Dataset& employees, const std::string& select);

    data::TdmMain& dmMain_;
    std::optional<Statements> statements_;
};

/// restricted with the condition "STAFFNO = ?" added to its conditions (which
/// are kept together in brackets; the first "where " at or after
/// conditionsFrom opens them); the staff number is left to the caller as the
/// last parameter.
data::BoundSql withStaffNo(data::BoundSql restricted, std::size_t conditionsFrom = 0);

} // namespace zorv::records
