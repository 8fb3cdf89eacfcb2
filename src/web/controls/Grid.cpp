/*
 * Keeps the grid's state as a list of columns and a list of rows, where each row holds its own
 * cell texts, refused columns, key and flags, and implements column setup, row editing, cell
 * access, selection, paging and event dispatch. A row may hold fewer cells than there are columns:
 * reads past its end give an empty string and writes grow it. Row edits shift or drop activeRow_
 * so that it keeps naming the same row or -1. Paging is worked out on each call from rowsPerPage_
 * and pageIndex_, and dispatch checks cell events with the same page and column tests that
 * rendering uses.
 */
#include "web/controls/Grid.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace zorv::web {

namespace {
// cell() returns this by reference for cells a row does not hold, so it has to outlive every
// caller.
const std::string kEmpty;
constexpr const char* kCheckedText = "true";
constexpr const char* kUncheckedText = "false";

// Accepts "1", or any four-character text equal to "true" ignoring case: "TRUE" is ticked, "yes"
// and "false" are not.
bool isTickedText(std::string_view text)
{
    if (text == "1")
        return true;
    // Only a four-character text can equal "true", so other lengths return before the lowercase
    // copy is made.
    if (text.size() != 4)
        return false;
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == kCheckedText;
}
} // namespace

Grid::Grid(std::string id) : Control(std::move(id)) {}

// --- columns -----------------------------------------------------------------

int Grid::addColumn(std::string title, GridColumnKind kind)
{
    GridColumn c;
    c.title = std::move(title);
    c.kind = kind;
    return addColumn(std::move(c));
}

int Grid::addColumn(GridColumn column)
{
    columns_.push_back(std::move(column));
    // Index of the column just appended. Existing rows get no cell for it until setCell writes
    // one, and cell() reads the gap as empty.
    return columnCount() - 1;
}

int Grid::addComboColumn(std::string title, std::vector<std::string> items)
{
    int col = addColumn(std::move(title), GridColumnKind::Combo);
    column(col).items = std::move(items);
    return col;
}

int Grid::addButtonColumn(std::string title, std::string caption)
{
    int col = addColumn(std::move(title), GridColumnKind::Button);
    column(col).caption = std::move(caption);
    return col;
}

// --- rows and cells ------------------------------------------------------------

void Grid::setRowCount(int count)
{
    // A negative count empties the grid. An active row past the new end becomes none: with active
    // row 7, setRowCount(5) sets it to -1.
    rows_.resize(static_cast<size_t>(std::max(count, 0)));
    if (activeRow_ >= rowCount())
        activeRow_ = -1;
}

int Grid::addRow()
{
    rows_.emplace_back();
    return rowCount() - 1;
}

void Grid::insertRow(int at)
{
    // at == rowCount() is allowed and appends the row at the end.
    if (at < 0 || at > rowCount())
        throw std::out_of_range("grid " + id() + ": no row position " + std::to_string(at));
    rows_.insert(rows_.begin() + at, Row{});
    // Rows at or after the insertion point move down one, so the active row stays on the same row:
    // active 2, insert at 2, active becomes 3.
    if (activeRow_ >= at)
        ++activeRow_;
}

void Grid::removeRow(int at)
{
    // Called only for its range check: a bad index throws std::out_of_range before erase can run.
    rowAt(at);
    rows_.erase(rows_.begin() + at);
    // Removing the active row leaves no active row, and an active row below it moves up one.
    if (activeRow_ == at)
        activeRow_ = -1;
    else if (activeRow_ > at)
        --activeRow_;
}

void Grid::clear()
{
    rows_.clear();
    activeRow_ = -1;
}

void Grid::clearCells()
{
    for (auto& r : rows_) {
        r.cells.clear();
        r.invalidCols.clear();
    }
}

void Grid::fill(const GridModel& model)
{
    // clear() also resets the active row. The column list is replaced only when the model declares
    // columns.
    clear();
    if (std::vector<GridColumn> declared = model.columns(); !declared.empty())
        columns_ = std::move(declared);
    rows_.resize(static_cast<size_t>(std::max(model.rowCount(), 0)));
    // Each row gets exactly columnCount() texts, asked of the model with the grid's column
    // indexes, hidden columns included.
    for (int r = 0; r < rowCount(); ++r) {
        Row& row = rowAt(r);
        row.cells.reserve(columns_.size());
        for (int c = 0; c < columnCount(); ++c)
            row.cells.push_back(model.text(r, c));
        row.key = model.rowKey(r);
    }
}

int Grid::findRowKey(std::string_view key) const
{
    // Linear search. When keys repeat, the first matching row wins.
    for (int r = 0; r < rowCount(); ++r)
        if (rowAt(r).key == key)
            return r;
    return -1;
}

const std::string& Grid::cell(int row, int col) const
{
    const Row& r = rowAt(row);
    // Called for its range check: a column outside the grid throws std::out_of_range even if the
    // row holds that many cells.
    column(col);
    // A column added after this row's cells were written has no entry yet and reads as empty.
    return static_cast<size_t>(col) < r.cells.size() ? r.cells[static_cast<size_t>(col)] : kEmpty;
}

void Grid::setCell(int row, int col, std::string text)
{
    Row& r = rowAt(row);
    column(col);
    if (r.cells.size() <= static_cast<size_t>(col))
        r.cells.resize(static_cast<size_t>(col) + 1);
    r.cells[static_cast<size_t>(col)] = std::move(text);
    // A written value replaces a refused one, so the cell drops out of invalidCells().
    r.invalidCols.erase(col);
}

bool Grid::cellChecked(int row, int col) const { return isTickedText(cell(row, col)); }

void Grid::setCellChecked(int row, int col, bool checked)
{
    // Writes "true" or "false", which isTickedText reads back as ticked and not ticked.
    setCell(row, col, checked ? kCheckedText : kUncheckedText);
}

// --- row state -------------------------------------------------------------------

std::vector<int> Grid::selectedRows() const
{
    std::vector<int> result;
    for (int r = 0; r < rowCount(); ++r)
        if (rowAt(r).selected)
            result.push_back(r);
    return result;
}

void Grid::clearSelection()
{
    for (auto& r : rows_)
        r.selected = false;
}

std::vector<GridCell> Grid::invalidCells() const
{
    std::vector<GridCell> result;
    // Rows are walked in ascending order and each row's std::set is sorted, so the result comes in
    // (row, col) order.
    for (int r = 0; r < rowCount(); ++r)
        for (int c : rowAt(r).invalidCols)
            result.push_back({r, c});
    return result;
}

bool Grid::cellInvalid(int row, int col) const { return rowAt(row).invalidCols.count(col) != 0; }

// --- paging ----------------------------------------------------------------------

void Grid::setRowsPerPage(int rows) { rowsPerPage_ = std::max(rows, 0); }

int Grid::pageCount() const
{
    // With no paging or no rows there is still one page, so pageIndex() and the pager always have
    // a page 0.
    if (rowsPerPage_ == 0 || rows_.empty())
        return 1;
    // Ceiling division: 23 rows at 10 per page give (23 + 9) / 10 = 3 pages.
    return (rowCount() + rowsPerPage_ - 1) / rowsPerPage_;
}

// pageIndex_ is stored as set and clamped only on read: with 3 pages a stored 5 shows page 2, and
// page 5 shows again if enough rows are added.
int Grid::pageIndex() const { return std::min(pageIndex_, pageCount() - 1); }

int Grid::firstRowOnPage() const { return rowsPerPage_ == 0 ? 0 : pageIndex() * rowsPerPage_; }

int Grid::endRowOnPage() const
{
    // The last page may be short: with 23 rows at 10 per page, page 2 covers rows 20 to 22, so the
    // end is 23.
    return rowsPerPage_ == 0 ? rowCount() : std::min(rowCount(), firstRowOnPage() + rowsPerPage_);
}

// --- what is shown and accepted --------------------------------------------------------

bool Grid::isInputCell(int row, int col) const
{
    // An input needs a writable grid, a row on the shown page and a visible column. After that,
    // the column's kind and the row's own read-only flag decide.
    if (readOnly_ || !isOnPage(row) || !isVisibleColumn(col))
        return false;
    return column(col).editable() && !rowAt(row).readOnly;
}

bool Grid::isClickableCell(int row, int col) const
{
    // A Text cell is clickable only while a click handler is set and its row is on the shown page.
    return onCellClick && isOnPage(row) && isColumnOfKind(col, GridColumnKind::Text);
}

std::string Grid::cellName(int row, int col) const
{
    // Row 3, column 1 of grid "g" gives "g_r3_c1". Indexes are whole-grid, not counted on the
    // page.
    return id() + "_r" + std::to_string(row) + "_c" + std::to_string(col);
}

bool Grid::dispatch(const Event& e)
{
    if (e.name == "page") {
        // A page event carries the page number in row and needs a negative col. The number must
        // name an existing page.
        if (e.col >= 0 || e.row < 0 || e.row >= pageCount())
            return false;
        setPageIndex(e.row);
        return true;
    }
    // Each branch re-checks the event against the current page, columns and handlers, so an event
    // for a hidden column, another page's row or a non-input cell is ignored and false is
    // returned.
    if (e.name == "cell" && isClickableCell(e.row, e.col)) {
        // The active row is set before the handler runs, so the handler already sees it.
        setActiveRow(e.row);
        onCellClick(e.row, e.col);
        return true;
    }
    if (e.name == "button" && onButtonClick && isOnPage(e.row) && isColumnOfKind(e.col, GridColumnKind::Button)) {
        onButtonClick(e.row, e.col);
        return true;
    }
    if (e.name == "change" && onCellChange && isInputCell(e.row, e.col)) {
        onCellChange(e.row, e.col);
        return true;
    }
    return false;
}

} // namespace zorv::web
