#pragma once

#include "data/Rights.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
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
    bool nullable = true; ///< false for the staff number, the table's key
};

/// The keys of a checked [master] sort ("Surname desc, Forenames", as
/// TdmMain::MasterSortOrder gives it) followed by STAFFNO, which makes the
/// order total: employees with equal (or NULL) sort values follow their staff
/// numbers. No sort gives the staff number alone.
std::vector<SortKey> employeeOrder(const std::optional<std::string>& checkedSort);

/// A condition with the values of its question marks, in order.
struct Condition {
    std::string sql;
    db::Params params;
};

/// The conditions that find the rows after the row whose key values are
/// `current` when walking keys forwards (or backwards), nearest first: rows
/// equal on every key but the last and after it on the last, then rows
/// equal on all but the last two keys and after on the one before, and so on,
/// NULL sorting below every value as the engine sorts it (first ascending,
/// last descending). The first row of the first of them that has rows, in
/// walkOrder(), is the neighbour. Each is a plain conjunction, so the engine
/// reads the rows in order through an index on the keys from the current
/// position instead of testing every row. Columns are written as a.COLUMN;
/// current holds one value per key.
std::vector<Condition> rowsAfter(const std::vector<SortKey>& keys, const std::vector<db::Value>& current,
                                 bool backwards);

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
/// first row beyond them in the order (keyset, see rowsAfter), so its cost
/// does not grow with the number of employees when an index covers the sort
/// columns and STAFFNO (db/schema/employee.sql has one for each direction of
/// Surname).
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
    /// end, empty when nobody is visible. A step from the employee the last
    /// open() showed starts from the sort values read then (the position the
    /// user saw, even when the row has changed or gone since); from anyone
    /// else it reads them first, and a staffNo that is not visible gives the
    /// first employee.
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

    /// An employee a search found.
    struct Match {
        std::string staffNo;
        std::string surname;
        std::string forenames;
    };
    /// Up to limit employees of the set whose surname, forenames or staff
    /// number holds text, case ignored, in the set's order. The text is
    /// trimmed and cut to kMaxSearchLength characters and matched as typed
    /// ('%' and '_' are letters here, not wildcards); a text shorter than
    /// kMinSearchLength finds nobody and reads nothing.
    std::vector<Match> search(data::TdmMain& dmMain, const std::string& alias, std::string_view text,
                              int limit = kSearchLimit);
    /// The part of a typed text that search() looks for: trimmed, at most kMaxSearchLength characters.
    static std::string searchText(std::string_view typed);
    /// True when search() reads the database for typed.
    static bool isSearchable(std::string_view typed);
    static constexpr std::size_t kMinSearchLength = 2;
    static constexpr std::size_t kMaxSearchLength = 100;
    static constexpr int kSearchLimit = 20;
    static constexpr int kStepAhead = 16;
    static constexpr std::chrono::seconds kStepAheadFresh{10};

    /// Forgets the statements (the rights or the sort order changed).
    void reset()
    {
        keys_.reset();
        page_.reset();
        shown_.reset();
        ahead_.reset();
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

    /// The employee the last open() showed, with the sort values of its row.
    struct Shown {
        std::string alias;
        std::string staffNo;
        std::vector<db::Value> values;
    };
    void remember(const Keys& made, const data::Dataset& employees);

    /// The staff numbers a step read beyond the employee it left, in its direction.
    struct Ahead {
        std::string alias;
        int direction = 0;
        std::vector<std::string> staffNos;
        std::size_t taken = 0; ///< how many of them the steps have reached
        bool toTheEnd = false; ///< the order ends after the last of them
        std::chrono::steady_clock::time_point read;
    };
    /// The step from staffNo when the steps read ahead reach it; nothing when a statement must decide.
    std::optional<std::string> stepAhead(const std::string& alias, const std::string& staffNo, int direction);
    /// The next kStepAhead staff numbers beyond current in the direction, nearest first.
    Ahead readAhead(data::TdmMain& dmMain, const Keys& made, const std::vector<db::Value>& current, int direction);

    std::optional<Keys> keys_;
    std::optional<PageStatement> page_;
    std::optional<Shown> shown_;
    std::optional<Ahead> ahead_;
};

} // namespace zorv::pagekit
