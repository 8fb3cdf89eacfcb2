#pragma once

#include "data/Rights.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::data {
class Dataset;
class TdmMain;
} // namespace zorv::data

namespace zorv::pagekit {

/// One item of the employee order: a column of master (checked against the
/// catalogue) and its direction.
struct SortKey {
    std::string column;
    bool descending = false;
};

/// The keys of a checked [master] sort ("Surname desc, Forenames", as
/// TdmMain::MasterSortOrder gives it) followed by STAFFNO, which makes the
/// order total: employees with equal (or NULL) sort values follow their staff
/// numbers. No sort gives the staff number alone.
std::vector<SortKey> employeeOrder(const std::optional<std::string>& checkedSort);

/// The condition that a row comes after the row whose key values are
/// `current` when walking keys forwards (or backwards): lexicographic over the
/// keys, with NULL below every value as the engine sorts it (first ascending,
/// last descending). Columns are written as a.COLUMN; the values of the
/// question marks are appended to params in order. current holds one value
/// per key.
std::string rowsAfter(const std::vector<SortKey>& keys, const std::vector<db::Value>& current, bool backwards,
                      db::Params& params);

/// The order clause (without "order by") of walking keys forwards or
/// backwards, with the NULL placement rowsAfter assumes.
std::string walkOrder(const std::vector<SortKey>& keys, bool backwards);

/// restricted with condition (and its params) added to its conditions, which
/// are kept together in brackets: the first "where " at or after
/// conditionsFrom opens them; without one, condition opens a where-clause.
data::BoundSql withCondition(data::BoundSql restricted, const std::string& condition, const db::Params& params = {},
                             std::size_t conditionsFrom = 0);

/// The employees a user may see (the statement of RestrictEmployeeSql with the
/// absence class), in the [master] sort order.
///
/// A page shows one employee at a time: the set is never read as a whole to
/// step. A step reads the sort values of the shown employee and then the
/// first row beyond them in the order (keyset), so its cost does not grow
/// with the number of employees when an index covers the sort columns and
/// STAFFNO (db/schema/employee.sql has one for each direction of Surname).
/// The restriction is worked out once per database and select list and kept:
/// the user's rights are read when the set is first used, not at every step.
/// Every call takes the session's main data module of the moment, whose
/// connections it uses.
class EmployeeSet {
public:
    /// Opens employees, its statement replaced, on staffNo when the user may
    /// see that employee, else on the first one the user may see; select is
    /// the select list ("select * from master a", or fewer columns). Returns
    /// the staff number shown; empty (and the set closed) when the user may
    /// see nobody or the statement cannot be made.
    std::string open(data::TdmMain& dmMain, data::Dataset& employees, const std::string& select,
                     const std::string& staffNo);

    /// The staff number direction steps away from staffNo (-1 the one before,
    /// 1 the one after) in the database of alias; staffNo itself at either
    /// end, the first one when staffNo is not visible, empty when nobody is.
    std::string neighbour(data::TdmMain& dmMain, const std::string& alias, const std::string& staffNo,
                          int direction);

    /// True when the user may see staffNo.
    bool contains(data::TdmMain& dmMain, const std::string& alias, const std::string& staffNo);

    /// The first employee in the order; empty when the user may see nobody.
    std::string first(data::TdmMain& dmMain, const std::string& alias);

    /// One employee of the set as a list shows it.
    struct Entry {
        std::string staffNo;
        std::string name; ///< forenames and surname
    };
    /// Every employee of the set in order. This reads the whole set: for the
    /// list form of a picker, not for stepping.
    std::vector<Entry> entries(data::TdmMain& dmMain, const std::string& alias);

    /// Forgets the statements (the rights or the sort order changed).
    void reset()
    {
        keys_.reset();
        page_.reset();
    }

private:
    /// The restriction after "from master a" and the order, for one database.
    struct Keys {
        std::string alias;
        data::BoundSql conditions; ///< " where …" (or empty: everyone)
        std::vector<SortKey> order;
    };
    /// The statement that opens the page's dataset on one employee.
    struct PageStatement {
        std::string select;
        std::string alias;
        data::BoundSql one; ///< the restriction and "STAFFNO = ?" (the last parameter)
    };
    const Keys* keys(data::TdmMain& dmMain, const std::string& alias);
    const PageStatement* pageStatement(data::TdmMain& dmMain, const std::string& select, const std::string& alias);
    /// The sort values of staffNo (one per key); nothing when it is not visible.
    std::optional<std::vector<db::Value>> sortValues(data::TdmMain& dmMain, const Keys& made,
                                                     const std::string& staffNo);

    std::optional<Keys> keys_;
    std::optional<PageStatement> page_;
};

} // namespace zorv::pagekit
