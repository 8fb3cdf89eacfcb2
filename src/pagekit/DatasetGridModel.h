#pragma once

#include "data/db/Value.h"
#include "web/controls/GridModel.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::data {
class Dataset;
} // namespace zorv::data
namespace zorv::db {
class Columns;
class ResultSet;
} // namespace zorv::db

namespace zorv::pagekit {

/// How a bound field's value is shown in its cell. NULL is always empty.
enum class CellFormat {
    Text,     ///< as stored; dates dd/mm/yyyy, date-times dd/mm/yyyy hh:nn:ss
    Date,     ///< dd/mm/yyyy; the empty date 30/12/1899 shows empty
    DateTime, ///< dd/mm/yyyy hh:nn; the empty date shows empty
    Time,     ///< hh:nn of a time of day (stored dated 30/12/1899)
    Minutes,  ///< a number of minutes as FormatMinutes writes it ("1H 30M ")
};

/// The row a cell is made from: the value of the column's field and, by
/// name, every field of the row (for a cell made of several fields).
class CellRow {
public:
    using ValueAt = std::function<const db::Value&(std::size_t column)>;
    CellRow(const db::Columns& columns, const ValueAt& valueAt, const db::Value& value)
        : columns_(columns), valueAt_(valueAt), value_(value)
    {
    }
    /// The value of the column's field; null for a column bound to no field.
    const db::Value& value() const { return value_; }
    /// The value of field (case ignored); null when the rows have no such field.
    const db::Value& operator[](std::string_view field) const;

private:
    const db::Columns& columns_;
    const ValueAt& valueAt_;
    const db::Value& value_;
};

/// One column of a grid and the field it shows.
struct ColumnBinding {
    std::string title = {};
    std::string field = {}; ///< column name in the rows (case ignored); empty: an unbound column
    CellFormat format = CellFormat::Text;
    int width = -1;      ///< preferred width in pixels; -1: automatic
    bool hidden = false; ///< kept in the grid (and its cells) but not shown
    /// Makes the cell's text instead of format: a code or flag made
    /// readable, or a text of several fields ("3/2024" from two columns).
    std::function<std::string(const CellRow&)> show = {};
    /// Text, or Button: a button per row that runs the grid's onButtonClick.
    web::GridColumnKind kind = web::GridColumnKind::Text;
    std::string caption = {}; ///< Button: the caption of every button; empty: the cell's text
};

/// The text of value in format; NULL gives "".
std::string formatCell(const db::Value& value, CellFormat format);

/// A grid model over the rows of a dataset or a query result, with named
/// column bindings: a page declares its columns once and fills its grid with
/// Grid::fill(model), never cell by cell.
///
/// The model reads every row when it is made and keeps the texts (the
/// dataset's current row does not move, and the model does not refer to the
/// rows afterwards). A bound field the rows do not have (one the field rights
/// left out of the select list) shows empty. The key field's value becomes
/// the row key, which the grid keeps on the server.
class DatasetGridModel : public web::GridModel {
public:
    DatasetGridModel(std::vector<ColumnBinding> bindings, const data::Dataset& rows, std::string keyField = {});
    DatasetGridModel(std::vector<ColumnBinding> bindings, const db::ResultSet& rows, std::string keyField = {});

    int rowCount() const override { return static_cast<int>(texts_.size()); }
    std::string text(int row, int col) const override;
    std::vector<web::GridColumn> columns() const override;
    std::string rowKey(int row) const override;

    /// The binding of a column by its field name (case ignored); -1 when no column shows that field.
    int columnOf(std::string_view field) const;

private:
    using ValueAt = std::function<const db::Value&(std::size_t row, std::size_t column)>;
    void read(const db::Columns& columns, std::size_t rowCount, const ValueAt& valueAt, const std::string& keyField);

    std::vector<ColumnBinding> bindings_;
    std::vector<std::vector<std::string>> texts_; // per row, one text per binding
    std::vector<std::string> keys_;
};

} // namespace zorv::pagekit
