/*
 * Builds a case-insensitive table of placeholder names and values from optional sources, then
 * replaces "%name%" in template text with those values. The constructor adds the sources in a
 * fixed order, and add keeps the first value given for a name, so an earlier source wins. find
 * upper-cases the wanted name and scans the table in insertion order. fill walks the text once,
 * copying plain text and putting in the value of each name between two markers that find knows,
 * HTML-escaped when asked.
 */
#include "mail/Placeholders.h"

#include "common/Text.h"
#include "data/Dataset.h"
#include "web/Html.h"

namespace zorv::mail {

namespace {

constexpr char kMarker = '%';
constexpr std::string_view kSubmittedBy = "Submittedby";
constexpr std::string_view kMasterPrefix = "master.";
constexpr std::string_view kOldValueSuffix = ".oldvalue";

bool hasCurrentRow(const data::Dataset& dataset)
{
    // A row counts only when the dataset is open, has records and is positioned on one; a negative
    // record number is treated as no current row.
    return dataset.active() && !dataset.isEmpty() && dataset.recNo() >= 0;
}

} // namespace

RowSnapshot snapshotRow(const data::Dataset& dataset)
{
    // Stays empty for a closed or empty dataset, so the constructor's loops over it add nothing.
    RowSnapshot row;
    if (!hasCurrentRow(dataset))
        return row;
    const db::Columns& columns = dataset.columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        row.emplace_back(columns[i].name, dataset.field(i).asString());
    return row;
}

Placeholders::Placeholders(const PlaceholderSources& sources, bool withOldValues)
{
    if (sources.submittedBy)
        add(std::string(kSubmittedBy), *sources.submittedBy);
    if (sources.employee) {
        for (const auto& [name, value] : snapshotRow(*sources.employee))
            add(std::string(kMasterPrefix) + name, value);
    }
    // A live request dataset takes precedence; the stored requestRow is read only when there is
    // none.
    if (sources.request) {
        for (const auto& [name, value] : snapshotRow(*sources.request))
            add(name, value);
    } else if (sources.requestRow) {
        for (const auto& [name, value] : *sources.requestRow)
            add(name, value);
    }
    if (withOldValues && sources.oldValues) {
        for (const auto& [name, value] : *sources.oldValues)
            add(name + std::string(kOldValueSuffix), value);
        // A field that had no value before the change (a new row) gives "".
        if (sources.request) {
            // These empty values come after the real old values, and add ignores a name already
            // present, so they only fill request fields that oldValues lacks.
            for (const auto& [name, value] : snapshotRow(*sources.request))
                add(name + std::string(kOldValueSuffix), "");
        }
    }
}

void Placeholders::add(std::string name, std::string value)
{
    // Stored upper-cased so lookups ignore case, e.g. "master.Surname" is kept as
    // "MASTER.SURNAME".
    name = toUpper(name);
    // A duplicate name is dropped, which makes the first source win.
    if (find(name))
        return;
    values_.emplace_back(std::move(name), std::move(value));
}

const std::string* Placeholders::find(std::string_view name) const
{
    const std::string upper = toUpper(name);
    for (const auto& [key, value] : values_) {
        if (key == upper)
            return &value;
    }
    return nullptr;
}

std::string Placeholders::fill(std::string_view text, bool html) const
{
    std::string filled;
    filled.reserve(text.size());
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t open = text.find(kMarker, from);
        if (open == std::string_view::npos)
            break;
        filled.append(text.substr(from, open - from));
        // Pairs this marker with the next one. E.g. in "50% off %NAME%" the first pair encloses "
        // off ", which is unknown, so only the first % is copied, and scanning resumes at the
        // second %, which then pairs with the third to match NAME.
        const std::size_t close = text.find(kMarker, open + 1);
        const std::string* value =
            close == std::string_view::npos ? nullptr : find(text.substr(open + 1, close - open - 1));
        if (!value) {
            // Not a placeholder: keep the sign; the next one may open a name.
            filled += kMarker;
            from = open + 1;
            continue;
        }
        filled += html ? web::escapeHtml(*value) : *value;
        // Skipping past the closing marker means an inserted value is never scanned for
        // placeholders.
        from = close + 1;
    }
    // Copies the text after the last replacement, or all of it when there is no marker.
    filled.append(text.substr(std::min(from, text.size())));
    return filled;
}

} // namespace zorv::mail
