#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv::data {
class Dataset;
}

namespace zorv::mail {

/// The fields of one row as text, in column order: what a notification
/// keeps of a request row as it was before the current change.
using RowSnapshot = std::vector<std::pair<std::string, std::string>>;

/// The current row of dataset as text (NULL gives ""); empty when the
/// dataset is closed or has no row.
RowSnapshot snapshotRow(const data::Dataset& dataset);

/// What a template's placeholders are filled from. Every source is optional.
struct PlaceholderSources {
    std::optional<std::string> submittedBy;   ///< %Submittedby%
    const data::Dataset* employee = nullptr;  ///< %master.‹field›%: the employee's master row
    const data::Dataset* request = nullptr;   ///< %‹field›%: the request row
    /// %‹field›.oldvalue%: the request row before the change; a request
    /// field missing from it gives "". Null: no old values asked for.
    const RowSnapshot* oldValues = nullptr;
    /// %‹field›%, when there is no request dataset: the row as text (a row
    /// that was deleted, kept from before the delete).
    const RowSnapshot* requestRow = nullptr;
};

/// The placeholder names of the sources and their values. When two sources
/// give the same name, the first in the order %Submittedby%, master fields,
/// request fields, old values wins.
class Placeholders {
public:
    /// withOldValues false leaves the %‹field›.oldvalue% names out (subjects).
    Placeholders(const PlaceholderSources& sources, bool withOldValues);

    /// text with every known "%name%" (case ignored) replaced by its value in
    /// one left-to-right pass: a value is never searched for placeholders
    /// again, and unknown names stay as they are. With html set, values are
    /// HTML-escaped.
    std::string fill(std::string_view text, bool html) const;

    /// The value of name (without the percent signs, case ignored).
    const std::string* find(std::string_view name) const;

private:
    void add(std::string name, std::string value);

    std::vector<std::pair<std::string, std::string>> values_; // upper-cased name, value
};

} // namespace zorv::mail
