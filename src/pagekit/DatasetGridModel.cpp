/*
 * Turns the rows of a Dataset or a ResultSet into the cell texts and row keys that a web grid
 * shows. Both constructors hand read a row-and-column accessor, so one loop serves both sources.
 * read resolves each binding's field to a column position once, then formats every row up front
 * into texts_ and keys_. After that the source is never touched again. A binding's show function
 * takes the place of its CellFormat. text, rowKey and columnOf only look up the stored results.
 */
#include "pagekit/DatasetGridModel.h"

#include "common/DateTime.h"
#include "common/FormatMinutes.h"
#include "common/Text.h"
#include "data/Dataset.h"
#include "data/db/ResultSet.h"

#include <fmt/format.h>

#include <optional>

namespace zorv::pagekit {

namespace {

// Two digits, zero-padded: hour 9 and minute 5 give "09:05".
std::string hoursAndMinutes(int hour, int minute) { return fmt::format("{:02}:{:02}", hour, minute); }

std::string dateText(const db::Value& value)
{
    const Date date = value.asDate();
    // kZeroDate is the empty date and shows as "".
    return date == kZeroDate ? std::string() : date.format();
}

std::string dateTimeText(const db::Value& value)
{
    const DateTime at = value.asDateTime();
    // Seconds are dropped.
    return at.date == kZeroDate ? std::string() : at.date.format() + " " + hoursAndMinutes(at.hour, at.minute);
}

std::string timeText(const db::Value& value)
{
    // A Time value holds seconds since midnight: 34200 gives 34200/3600 = 9 and 570 % 60 = 30, so
    // "09:30". Any other kind uses the time part of its date-time.
    if (value.kind() == db::ValueKind::Time) {
        const int seconds = value.asTime().seconds;
        return hoursAndMinutes(seconds / 3600, seconds / 60 % 60);
    }
    const DateTime at = value.asDateTime();
    return hoursAndMinutes(at.hour, at.minute);
}

} // namespace

const db::Value& CellRow::operator[](std::string_view field) const
{
    // Returned by reference, so a missing field yields a null value that outlives the call.
    static const db::Value null;
    const std::optional<std::size_t> column = columns_.find(field);
    return column ? valueAt_(*column) : null;
}

std::string formatCell(const db::Value& value, CellFormat format)
{
    if (value.isNull())
        return {};
    switch (format) {
    case CellFormat::Text: return value.asString();
    case CellFormat::Date: return dateText(value);
    case CellFormat::DateTime: return dateTimeText(value);
    case CellFormat::Time: return timeText(value);
    case CellFormat::Minutes: return FormatMinutes(value.asDouble());
    }
    // Reached only for a value outside the listed enumerators.
    return value.asString();
}

namespace {

std::string cellText(const ColumnBinding& binding, const CellRow& row)
{
    return binding.show ? binding.show(row) : formatCell(row.value(), binding.format);
}

} // namespace

DatasetGridModel::DatasetGridModel(std::vector<ColumnBinding> bindings, const data::Dataset& rows,
                                   std::string keyField)
    : bindings_(std::move(bindings))
{
    // An inactive dataset leaves the model empty, with rowCount 0.
    if (!rows.active())
        return;
    read(rows.columns(), rows.recordCount(),
         [&](std::size_t row, std::size_t column) -> const db::Value& { return rows.valueAt(row, column); }, keyField);
}

DatasetGridModel::DatasetGridModel(std::vector<ColumnBinding> bindings, const db::ResultSet& rows,
                                   std::string keyField)
    : bindings_(std::move(bindings))
{
    read(rows.columns(), rows.size(),
         [&](std::size_t row, std::size_t column) -> const db::Value& { return rows[row][column]; }, keyField);
}

void DatasetGridModel::read(const db::Columns& columns, std::size_t rowCount, const ValueAt& valueAt,
                            const std::string& keyField)
{
    // Unbound bindings and fields missing from the rows get nullopt. Their cells see a null value,
    // which shows empty unless show builds the text.
    std::vector<std::optional<std::size_t>> positions;
    for (const ColumnBinding& binding : bindings_)
        positions.push_back(binding.field.empty() ? std::nullopt : columns.find(binding.field));
    const std::optional<std::size_t> key = keyField.empty() ? std::nullopt : columns.find(keyField);

    static const db::Value null;
    texts_.reserve(rowCount);
    for (std::size_t r = 0; r < rowCount; ++r) {
        // CellRow keeps references to columns, inRow and the value, so each CellRow is used only
        // within its cellText call.
        const CellRow::ValueAt inRow = [&](std::size_t column) -> const db::Value& { return valueAt(r, column); };
        std::vector<std::string>& cells = texts_.emplace_back();
        cells.reserve(bindings_.size());
        for (std::size_t b = 0; b < bindings_.size(); ++b)
            cells.push_back(cellText(bindings_[b], CellRow(columns, inRow, positions[b] ? inRow(*positions[b]) : null)));
        // keys_ grows in step with texts_, so a row index addresses both. A missing key field
        // gives "" for every row.
        keys_.push_back(key ? valueAt(r, *key).asString() : std::string());
    }
}

std::string DatasetGridModel::text(int row, int col) const
{
    // For example, with 3 rows, text(3, 0) or text(0, -1) returns "" instead of indexing out of
    // range.
    if (row < 0 || row >= rowCount() || col < 0 || static_cast<std::size_t>(col) >= bindings_.size())
        return {};
    return texts_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

std::vector<web::GridColumn> DatasetGridModel::columns() const
{
    std::vector<web::GridColumn> result;
    for (const ColumnBinding& binding : bindings_) {
        web::GridColumn column;
        column.title = binding.title;
        column.kind = binding.kind;
        column.caption = binding.caption;
        column.width = binding.width;
        // Hidden bindings stay in the list, so column indexes keep matching the bindings and the
        // stored texts.
        column.visible = !binding.hidden;
        result.push_back(std::move(column));
    }
    return result;
}

std::string DatasetGridModel::rowKey(int row) const
{
    return row >= 0 && row < rowCount() ? keys_[static_cast<std::size_t>(row)] : std::string();
}

int DatasetGridModel::columnOf(std::string_view field) const
{
    // The first binding with the field wins. Unbound bindings never match, even for an empty field
    // name.
    for (std::size_t b = 0; b < bindings_.size(); ++b)
        if (!bindings_[b].field.empty() && iequals(bindings_[b].field, field))
            return static_cast<int>(b);
    return -1;
}

} // namespace zorv::pagekit
