/*
 * Holds a query result in memory with a cursor and a browse, edit or insert state, and stores
 * edits instead of writing them at once. A modified row keeps the values it was read with, an
 * inserted row is flagged, and a deleted row is queued by its original values. applyUpdates turns
 * these cached changes into delete, update and insert statements on a transaction. Afterwards
 * commitUpdates accepts them, or cancelUpdates rolls them back in memory. Parameters come either
 * from setParam, matched to the names NamedSql finds in the statement, or from a positional list.
 * Hooks such as afterScroll, onNewRecord, beforePost and onUpdateRecord let modules add their own
 * rules.
 */
#include "data/Dataset.h"

#include "common/Text.h"
#include "data/NamedSql.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"
#include "data/db/ResultSet.h"
#include "data/db/Transaction.h"
#include "log/LogFile.h"

#include <algorithm>
#include <stdexcept>

namespace zorv::data {

namespace {
// Returned by reference for reads outside the rows or columns, so callers always receive a
// reference that outlives the call.
const db::Value kNull;

// Null matches only null. If either side is text, the two are compared as strings, ignoring ASCII
// case when asked. The same kind uses ==. Different non-text kinds match when their text forms are
// equal.
bool sameValue(const db::Value& a, const db::Value& b, bool ignoreCase)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.kind() == db::ValueKind::Text || b.kind() == db::ValueKind::Text) {
        return ignoreCase ? iequals(a.asString(), b.asString()) : a.asString() == b.asString();
    }
    if (a.kind() == b.kind())
        return a == b;
    return a.asString() == b.asString();
}

bool isGraphic(const db::ColumnInfo& c) { return c.type == db::ColumnType::BinaryBlob; }

/// The error of an update that found no row: another session changed the
/// key or deleted the row since it was read.
[[noreturn]] void rowChangedElsewhere(const std::string& dataset)
{
    // Raised when a delete or update keyed on the values as read touches zero rows.
    throw std::runtime_error("The record of " + dataset + " was changed or deleted by another user.");
}
} // namespace

// Starts with an empty column list, so hasField is false and columnIndex throws on a dataset that
// was never opened.
Dataset::Dataset(std::string name, std::string sql)
    : name_(std::move(name)), sql_(std::move(sql)), columns_(std::make_shared<const db::Columns>())
{
}

Dataset::~Dataset() = default;

void Dataset::setSql(std::string sql)
{
    // The rows read with the old statement are dropped. Clearing positional_ makes the named
    // parameters apply again.
    if (active())
        close();
    sql_ = std::move(sql);
    positional_.reset();
}

void Dataset::setSql(std::string sql, db::Params positional)
{
    // This call clears positional_, so the positional list must be stored after it, not before.
    setSql(std::move(sql));
    positional_ = std::move(positional);
}

void Dataset::setUpdateTable(std::string table, std::vector<std::string> keyColumns)
{
    updateTable_ = std::move(table);
    keyNames_ = std::move(keyColumns);
}

void Dataset::setUpdateSource(std::string relation, std::vector<std::string> columns)
{
    updateSource_ = std::move(relation);
    updateSourceColumns_ = std::move(columns);
}

// Stored under the upper-cased name, so "id" and "ID" set the same parameter; setting a name again
// replaces its value.
void Dataset::setParam(const std::string& name, db::Value value) { params_[toUpper(name)] = std::move(value); }

db::Params Dataset::boundParams() const
{
    if (positional_)
        return *positional_;
    // One value per name that NamedSql reports, in that order; a name never set binds null. For
    // names A and B with only A set, the list is {A's value, null}.
    NamedSql parsed = NamedSql::parse(sql_);
    db::Params params;
    for (const auto& n : parsed.names) {
        auto it = params_.find(n);
        params.push_back(it == params_.end() ? db::Value() : it->second);
    }
    return params;
}

void Dataset::open(db::Connection& connection)
{
    // A positional statement is sent as written. A named one is sent in the rewritten form that
    // parse returns, with values in the matching order from boundParams.
    load(connection.query(positional_ ? sql_ : NamedSql::parse(sql_).sql, boundParams()));
}

void Dataset::open(db::Transaction& transaction)
{
    load(transaction.query(positional_ ? sql_ : NamedSql::parse(sql_).sql, boundParams()));
}

void Dataset::load(db::ResultSet&& result)
{
    // Closing first clears any earlier rows and cached changes and fires afterClose if the dataset
    // was open. Every loaded row then starts Unchanged with no original values.
    close();
    columns_ = result.sharedColumns();
    std::vector<db::Row> read = result.takeRows();
    rows_.reserve(read.size());
    for (db::Row& r : read)
        rows_.push_back(Row{r.takeValues(), {}, RowStatus::Unchanged});
    state_ = DatasetState::Browse;
    first();
}

void Dataset::close()
{
    // Read before the state is reset, so afterClose fires only for a dataset that was actually
    // open.
    const bool wasActive = active();
    rows_.clear();
    deleted_.clear();
    state_ = DatasetState::Inactive;
    current_ = -1;
    eof_ = bof_ = true;
    if (wasActive && afterClose)
        afterClose(*this);
}

// --- navigation ---------------------------------------------------------------

void Dataset::scrolled()
{
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::moveTo(int row)
{
    requireBrowse("move");
    if (rows_.empty()) {
        current_ = -1;
        eof_ = bof_ = true;
        scrolled();
        return;
    }
    // Out-of-range targets are clamped but still set the flags. With 3 rows, moveTo(5) lands on
    // row 2 with eof true, and moveTo(-1) lands on row 0 with bof true.
    current_ = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
    bof_ = row < 0 || current_ == 0;
    eof_ = row >= static_cast<int>(rows_.size());
    scrolled();
}

void Dataset::first() { moveTo(0); }
void Dataset::last() { moveTo(static_cast<int>(rows_.size()) - 1); }

void Dataset::next()
{
    requireBrowse("move");
    // At the last row, next only sets eof: the cursor stays put and afterScroll does not fire.
    // prior behaves the same way at the first row.
    if (current_ + 1 >= static_cast<int>(rows_.size())) {
        eof_ = true;
        return;
    }
    moveTo(current_ + 1);
}

void Dataset::prior()
{
    requireBrowse("move");
    if (current_ <= 0) {
        bof_ = true;
        return;
    }
    moveTo(current_ - 1);
}

bool Dataset::locate(const std::vector<std::pair<std::string, db::Value>>& values, bool ignoreCase)
{
    requireBrowse("locate");
    std::vector<std::pair<size_t, const db::Value*>> wanted;
    // Every column is resolved before the scan, so an unknown name throws even when the dataset is
    // empty.
    for (const auto& [name, value] : values)
        wanted.emplace_back(columnIndex(name), &value);
    // Scans from the first row, not from the cursor, and stops at the first match. A failed search
    // leaves the cursor where it was.
    for (size_t r = 0; r < rows_.size(); ++r) {
        bool match = true;
        for (const auto& [col, value] : wanted)
            match = match && sameValue(rows_[r].values[col], *value, ignoreCase);
        if (match) {
            moveTo(static_cast<int>(r));
            return true;
        }
    }
    return false;
}

// --- fields -------------------------------------------------------------------

size_t Dataset::columnIndex(std::string_view name) const
{
    auto index = columns_->find(name);
    if (!index)
        throw std::invalid_argument(name_ + ": no field " + std::string(name));
    return *index;
}

bool Dataset::hasField(std::string_view name) const { return columns_->find(name).has_value(); }

void Dataset::requireRow() const
{
    if (current_ < 0 || current_ >= static_cast<int>(rows_.size()))
        throw std::logic_error(name_ + ": no current record");
}

void Dataset::requireBrowse(const char* operation) const
{
    if (state_ == DatasetState::Inactive)
        throw std::logic_error(name_ + ": cannot " + operation + " a closed dataset");
    if (state_ != DatasetState::Browse)
        throw std::logic_error(name_ + ": cannot " + operation + " while a record is being edited");
}

const db::Value& Dataset::field(std::string_view name) const { return field(columnIndex(name)); }

const db::Value& Dataset::field(size_t column) const
{
    // Unlike field(name), which throws for an unknown name, an index or row out of range reads as
    // null.
    if (current_ < 0 || current_ >= static_cast<int>(rows_.size()) || column >= columns_->size())
        return kNull;
    return rows_[static_cast<size_t>(current_)].values[column];
}

const db::Value& Dataset::valueAt(size_t row, size_t column) const
{
    if (row >= rows_.size() || column >= columns_->size())
        return kNull;
    return rows_[row].values[column];
}

std::string Dataset::fieldText(std::string_view name) const
{
    const db::Value& v = field(name);
    return v.isNull() ? std::string() : v.asString();
}

void Dataset::setField(std::string_view name, db::Value value)
{
    // The status is not touched here; post decides whether the row changed by comparing all its
    // values with the originals.
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        throw std::logic_error(name_ + ": not in edit or insert mode");
    size_t col = columnIndex(name);
    rows_[static_cast<size_t>(current_)].values[col] = std::move(value);
}

// --- editing ------------------------------------------------------------------

void Dataset::edit()
{
    // Calling edit again while already editing, or while inserting, does nothing.
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return;
    requireBrowse("edit");
    requireRow();
    Row& row = rows_[static_cast<size_t>(current_)];
    // The originals are captured only on the first edit since the last save. Later edits therefore
    // compare against the values read from the database, not against intermediate values.
    if (row.status == RowStatus::Unchanged && row.original.empty())
        row.original = row.values;
    // A full copy of the row, status and originals included, which cancel restores.
    editBackup_ = row;
    state_ = DatasetState::Edit;
}

void Dataset::startInsert(size_t at)
{
    requireBrowse("insert");
    Row row;
    // The new row is all nulls. onNewRecord runs in Insert state, so it can fill in defaults with
    // setField.
    row.values.assign(columns_->size(), db::Value());
    row.status = RowStatus::Inserted;
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    current_ = static_cast<int>(at);
    eof_ = bof_ = false;
    state_ = DatasetState::Insert;
    if (onNewRecord)
        onNewRecord(*this);
}

// insert places the row before the current one, or first when there is none; append always places
// it at the end.
void Dataset::insert() { startInsert(current_ < 0 ? 0 : static_cast<size_t>(current_)); }
void Dataset::append() { startInsert(rows_.size()); }

void Dataset::post()
{
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    // If beforePost throws, the state has not changed yet, so the record stays in edit or insert
    // mode.
    if (beforePost)
        beforePost(*this);
    const bool inserted = state_ == DatasetState::Insert;
    Row& row = rows_[static_cast<size_t>(current_)];
    // A row edited back to its read values returns to a clean state with its originals cleared.
    // Rows already Modified or Inserted keep their status.
    if (!inserted && row.status == RowStatus::Unchanged) {
        if (row.values != row.original)
            row.status = RowStatus::Modified;
        else
            row.original.clear();
    }
    state_ = DatasetState::Browse;
    if (inserted && afterInsert)
        afterInsert(*this);
}

void Dataset::cancel()
{
    if (state_ == DatasetState::Insert) {
        // The state returns to Browse before moveTo, which requires it. The cursor lands on the
        // row that followed the removed one, or on the new last row.
        rows_.erase(rows_.begin() + current_);
        state_ = DatasetState::Browse;
        moveTo(std::min(current_, static_cast<int>(rows_.size()) - 1));
        return;
    }
    if (state_ == DatasetState::Edit) {
        rows_[static_cast<size_t>(current_)] = std::move(editBackup_);
        state_ = DatasetState::Browse;
    }
}

void Dataset::deleteRecord()
{
    requireBrowse("delete");
    requireRow();
    Row& row = rows_[static_cast<size_t>(current_)];
    // An inserted row was never written, so it just disappears. Any other row is queued with its
    // read values, so the delete still finds it even if its key was edited.
    if (row.status != RowStatus::Inserted)
        deleted_.push_back(row.original.empty() ? row.values : row.original);
    rows_.erase(rows_.begin() + current_);
    moveTo(std::min(current_, static_cast<int>(rows_.size()) - 1));
}

bool Dataset::updatesPending() const
{
    if (!deleted_.empty())
        return true;
    for (const auto& r : rows_)
        if (r.status != RowStatus::Unchanged)
            return true;
    return false;
}

// --- cached updates -------------------------------------------------------------

std::vector<size_t> Dataset::updatableColumns() const
{
    // Only the columns that come from the update table itself: joined
    // columns and expressions are never written.
    std::vector<size_t> cols;
    // With an update source, only the listed columns read from that relation are written. With
    // keys "A,B", source columns A and B go to the update table, and its other columns do not.
    const bool copied = !updateSource_.empty();
    auto listed = [this](const std::string& field) {
        return std::any_of(updateSourceColumns_.begin(), updateSourceColumns_.end(),
                           [&](const std::string& name) { return iequals(name, field); });
    };
    for (size_t i = 0; i < columns_->size(); ++i) {
        const auto& c = (*columns_)[i];
        // Columns with no field, such as expressions, and columns from other relations are
        // skipped.
        if (c.field.empty() || !iequals(c.relation, copied ? updateSource_ : updateTable_))
            continue;
        if (!copied || listed(c.field))
            cols.push_back(i);
    }
    return cols;
}

std::vector<size_t> Dataset::keyColumns() const
{
    std::vector<size_t> keys;
    // A key column missing from the result makes columnIndex throw, which stops the update before
    // any SQL is built.
    for (const auto& k : keyNames_)
        keys.push_back(columnIndex(k));
    return keys;
}

std::string Dataset::whereKeys(const std::vector<db::Value>& old, db::Params& params) const
{
    std::string where;
    for (size_t k : keyColumns()) {
        const auto& c = (*columns_)[k];
        where += where.empty() ? " where " : " and ";
        // A null key produces "is null" and no parameter, because "= ?" with a null never matches.
        // Keys A = 3 and B = null give " where A = ? and B is null" with one parameter, 3.
        if (old[k].isNull()) {
            where += c.field + " is null";
        } else {
            where += c.field + " = ?";
            // The key values are appended to the caller's list, so in an update they follow the
            // SET values, in placeholder order.
            params.push_back(old[k]);
        }
    }
    return where;
}

void Dataset::applyDelete(db::Transaction& t, const std::vector<db::Value>& old)
{
    db::Params params;
    std::string sql = "delete from " + updateTable_ + whereKeys(old, params);
    if (t.execute(sql, params) == 0)
        rowChangedElsewhere(name_);
}

void Dataset::applyModify(db::Transaction& t, const Row& row)
{
    db::Params params;
    std::string set;
    for (size_t i : updatableColumns()) {
        // Unchanged columns are left out of the SET clause. If nothing writable changed, for
        // example only a joined column, no statement is sent at all.
        if (row.values[i] == row.original[i])
            continue;
        set += (set.empty() ? "" : ", ") + (*columns_)[i].field + " = ?";
        params.push_back(row.values[i]);
    }
    if (set.empty())
        return;
    // The where clause uses the original values, so a row whose key was edited is found by its old
    // key.
    std::string sql = "update " + updateTable_ + " set " + set + whereKeys(row.original, params);
    if (t.execute(sql, params) == 0)
        rowChangedElsewhere(name_);
}

void Dataset::applyInsert(db::Transaction& t, const Row& row)
{
    db::Params params;
    std::string names, marks;
    for (size_t i : updatableColumns()) {
        // Null columns are left out, so the database supplies its own defaults for them.
        if (row.values[i].isNull())
            continue;
        names += (names.empty() ? "" : ", ") + (*columns_)[i].field;
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(row.values[i]);
    }
    if (names.empty())
        throw std::runtime_error(name_ + ": an empty record cannot be saved");
    t.execute("insert into " + updateTable_ + " (" + names + ") values (" + marks + ")", params);
}

void Dataset::applyUpdates(db::Transaction& transaction)
{
    // A record still being edited is posted first, so beforePost runs before anything is written.
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        post();
    // A dataset with nothing pending returns here, even when it has no update table.
    if (!updatesPending())
        return;
    if (updateTable_.empty())
        throw std::logic_error(name_ + " is read-only");
    // Deletes are written before modifications and inserts. onUpdateRecord sees each change before
    // its statement runs, so it can queue an audit line for the change.
    for (const auto& old : deleted_) {
        if (onUpdateRecord)
            onUpdateRecord(*this, PendingChange{UpdateKind::Delete, &old, nullptr});
        applyDelete(transaction, old);
    }
    // The cache is left as it is here. It is settled by commitUpdates after the commit, and after
    // a failure every change is still pending for another try.
    for (const auto& row : rows_) {
        if (row.status == RowStatus::Unchanged)
            continue;
        const bool inserted = row.status == RowStatus::Inserted;
        PendingChange change{inserted ? UpdateKind::Insert : UpdateKind::Modify, inserted ? nullptr : &row.original,
                             &row.values};
        if (onUpdateRecord)
            onUpdateRecord(*this, change);
        if (inserted)
            applyInsert(transaction, row);
        else
            applyModify(transaction, row);
    }
}

void Dataset::commitUpdates()
{
    deleted_.clear();
    for (auto& r : rows_) {
        // Clearing the originals means the next edit captures the values that are now saved.
        r.original.clear();
        r.status = RowStatus::Unchanged;
    }
}

void Dataset::cancelUpdates()
{
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        cancel();
    std::vector<Row> kept;
    for (auto& r : rows_) {
        if (r.status == RowStatus::Inserted)
            continue;
        if (!r.original.empty())
            r.values = std::move(r.original);
        r.original.clear();
        r.status = RowStatus::Unchanged;
        kept.push_back(std::move(r));
    }
    // Deleted rows come back at the end of the list, not at their former positions, with originals
    // equal to their values.
    for (auto& old : deleted_)
        kept.push_back(Row{old, old, RowStatus::Unchanged});
    deleted_.clear();
    rows_ = std::move(kept);
    if (active())
        moveTo(std::min(std::max(current_, 0), static_cast<int>(rows_.size()) - 1));
}

AuditRow Dataset::auditRow(const PendingChange& change) const
{
    AuditRow audit;
    audit.moduleName = moduleName_;
    audit.datasetName = name_;
    // A missing side gives no value: new values for a delete and old values for an insert. A null
    // value gives none as well.
    auto text = [](const std::vector<db::Value>* values, size_t i) -> std::optional<std::string> {
        if (!values || (*values)[i].isNull())
            return std::nullopt;
        return (*values)[i].asString();
    };
    for (size_t i = 0; i < columns_->size(); ++i) {
        const auto& c = (*columns_)[i];
        AuditField f;
        f.name = c.name;
        f.isGraphic = isGraphic(c);
        f.oldValue = text(change.oldValues, i);
        f.newValue = text(change.newValues, i);
        audit.fields.push_back(std::move(f));
    }
    return audit;
}

} // namespace zorv::data
