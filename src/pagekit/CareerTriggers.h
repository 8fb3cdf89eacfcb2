#pragma once

#include "common/DateTime.h"
#include "mail/Placeholders.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::db {
class Connection;
}
namespace zorv::data {
class Dataset;
class TdmMain;
struct SavePlan;
} // namespace zorv::data

namespace zorv::pagekit {

/// The watched-field texts of t_evtcar.
inline constexpr const char* kOnNewRecord = "<<On New Record>>";
inline constexpr const char* kOnDeleteRecord = "<<On Delete Record>>";
inline constexpr const char* kNoField = "<<NA>>";
/// The career dataset, which has no triggers of its own.
inline constexpr const char* kCareerDataset = "qryEmpCer";

/// One active row of t_evtcar.
struct CareerTrigger {
    std::string eventFieldDesc; ///< kOnNewRecord, kOnDeleteRecord or a change trigger
    std::string eventFieldName; ///< the watched field, or kNoField
    std::string dateField;      ///< the field that dates the entry; empty: the default
    std::string description;    ///< the career event written
};

/// A row of the career table to be written.
struct CareerEntry {
    std::string staffNo;
    DateTime date;
    std::string event;
    std::optional<std::string> newValue = {}; ///< change entries only
    std::optional<std::string> oldValue = {};
    bool operator==(const CareerEntry&) const = default;
};

/// The record a save or delete writes entries for.
struct CareerRecord {
    const data::Dataset& record;     ///< positioned on the record, with its values as saved
    const mail::RowSnapshot& before; ///< as stored before an edit
    bool inserting = false;
    std::string staffNo;
    std::string tableDateField; ///< TABLES.DateField of the dataset; may be empty
    Date today;
    /// The field's value in the employee's most recent record dated before
    /// date; empty when there is none.
    std::function<std::string(const std::string& field, const DateTime& date)> earlierValue;
};

/// The active triggers of dataset, from t_evtcar of the global database.
std::vector<CareerTrigger> readCareerTriggers(db::Connection& global, std::string_view dataset);
/// TABLES.DateField of dataset in the reference database; empty when none.
std::string tableDateField(db::Connection& reference, std::string_view dataset);

/// The entries a save writes. Inserting: one per new-record trigger without
/// a field, dated by its date field, else the table's date field, else
/// today; then, unless the dataset has just one trigger, one per new-record
/// trigger on a field whose value differs from the employee's latest earlier
/// record. Editing: one per change trigger on a field whose value differs
/// from the stored one, dated by its date field, else today.
std::vector<CareerEntry> careerEntriesOnSave(const std::vector<CareerTrigger>& triggers, const CareerRecord& record);
/// The entries of a delete: one per delete trigger, dated by its date field,
/// else the table's date field of the deleted record, else today.
std::vector<CareerEntry> careerEntriesOnDelete(const std::vector<CareerTrigger>& triggers, const CareerRecord& record);

/// The entries of dmMain's dataset record for a save (deleting false) or a
/// delete, read from the triggers and staged as new rows of the career
/// dataset added to plan; nothing for the career dataset itself. The career
/// dataset is opened for staffNo; its rows are pending until plan commits.
void stageCareerEntries(data::TdmMain& dmMain, const CareerRecord& record, bool deleting, data::SavePlan& plan);

} // namespace zorv::pagekit
