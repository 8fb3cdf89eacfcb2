/*
 * Works out career-history entries from the active T_EVTCAR triggers of a record being saved or
 * deleted, and stages them as new rows of the career dataset in a SavePlan. stageCareerEntries
 * reads the triggers and the dataset's TABLES date field through ReferenceCache. It then wires
 * earlierValue to a query on the employee database and picks the save or delete builder. Finally
 * it appends one career row per entry and adds the career dataset to the plan. A trigger's kind
 * comes from eventFieldDesc and from whether eventFieldName names a real field. Dates fall back
 * from the trigger's own field to the table's date field and then to the record's today.
 */
#include "pagekit/CareerTriggers.h"

#include "common/Text.h"
#include "data/Aliases.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/ReferenceCache.h"
#include "data/RowRules.h"
#include "data/TdmMain.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "session/ServerConfig.h"

namespace zorv::pagekit {

namespace {

/// The width of the career table's text columns.
constexpr std::size_t kCareerTextLength = 100;

// Both the empty name and the <<NA>> marker, in any case, mean the trigger watches no field.
bool isFieldTrigger(const CareerTrigger& t)
{
    return !t.eventFieldName.empty() && !iequals(t.eventFieldName, kNoField);
}
bool isNewRecordTrigger(const CareerTrigger& t) { return iequals(t.eventFieldDesc, kOnNewRecord); }
bool isDeleteTrigger(const CareerTrigger& t) { return iequals(t.eventFieldDesc, kOnDeleteRecord); }

// Gives nothing for an empty name, a field the record lacks, a null value, or a value that throws
// on conversion. Any of these lets entryDate move on to its next fallback.
std::optional<DateTime> dateIn(const data::Dataset& record, const std::string& field)
{
    if (field.empty() || !record.hasField(field) || record.field(field).isNull())
        return std::nullopt;
    try {
        return record.field(field).asDateTime();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A case-insensitive linear scan. A field missing from the snapshot reads as "", just as an empty
// stored value does.
std::string storedValue(const mail::RowSnapshot& row, const std::string& field)
{
    for (const auto& [name, value] : row)
        if (iequals(name, field))
            return value;
    return {};
}

/// The date of an entry: the trigger's own date field, else fallback, else today.
DateTime entryDate(const CareerTrigger& t, const CareerRecord& r, const std::string& fallback)
{
    // For example, a trigger with no date field reads trim("") and gets nothing. With fallback
    // DSTART holding a date, that date is used. If DSTART is null too, the entry takes today.
    if (auto date = dateIn(r.record, trim(t.dateField)))
        return *date;
    if (auto date = dateIn(r.record, fallback))
        return *date;
    return DateTime{r.today};
}

CareerEntry plainEntry(const CareerTrigger& t, const CareerRecord& r, const DateTime& date)
{
    return {r.staffNo, date, t.description, std::nullopt, std::nullopt};
}

void addChange(std::vector<CareerEntry>& entries, const CareerTrigger& t, const CareerRecord& r, const DateTime& date,
               const std::string& oldValue)
{
    const std::string newValue = r.record.fieldText(t.eventFieldName);
    // Values are compared as text. Equal texts write nothing, so a change entry always carries a
    // new value that differs from the old one.
    if (newValue == oldValue)
        return;
    entries.push_back({r.staffNo, date, t.description, newValue, oldValue});
}

void newRecordEntries(const std::vector<CareerTrigger>& triggers, const CareerRecord& r,
                      std::vector<CareerEntry>& entries)
{
    for (const CareerTrigger& t : triggers)
        if (isNewRecordTrigger(t) && !isFieldTrigger(t))
            entries.push_back(plainEntry(t, r, entryDate(t, r, r.tableDateField)));
    // The count covers all of the dataset's triggers, not only new-record ones. A dataset whose
    // single trigger is a new-record trigger on a field therefore writes nothing for it on insert.
    if (triggers.size() == 1)
        return;
    // The new record's own date is the cutoff for the earlier value: only records dated strictly
    // before it count.
    const DateTime recordDate = dateIn(r.record, r.tableDateField).value_or(DateTime{r.today});
    for (const CareerTrigger& t : triggers) {
        if (!isNewRecordTrigger(t) || !isFieldTrigger(t) || !r.record.hasField(t.eventFieldName))
            continue;
        // With no earlierValue the old value is "", so any non-empty new value makes an entry.
        const std::string earlier = r.earlierValue ? r.earlierValue(t.eventFieldName, recordDate) : std::string();
        addChange(entries, t, r, entryDate(t, r, r.tableDateField), earlier);
    }
}

void changeEntries(const std::vector<CareerTrigger>& triggers, const CareerRecord& r, std::vector<CareerEntry>& entries)
{
    for (const CareerTrigger& t : triggers) {
        // A field missing from the record, such as one left out of the select list, is skipped
        // rather than read.
        if (isNewRecordTrigger(t) || isDeleteTrigger(t) || !isFieldTrigger(t) || !r.record.hasField(t.eventFieldName))
            continue;
        // A change is dated by the trigger's own date field, else the day it is made.
        addChange(entries, t, r, entryDate(t, r, {}), storedValue(r.before, t.eventFieldName));
    }
}

/// The earlier value as the employee's records in the dataset's table hold it.
std::string earlierStoredValue(db::Connection& employee, const data::Dataset& record, const std::string& staffNo,
                               const std::string& dateField, const std::string& field, const DateTime& date)
{
    // The table, field and date field are spliced into the SQL text. If any is not a valid
    // identifier, or the record lacks either field, the result is "" as if there were no earlier
    // record. The staff number and date are passed as parameters.
    const std::string& table = record.updateTable();
    if (!db::isValidIdentifier(table) || !db::isValidIdentifier(field) || !db::isValidIdentifier(dateField) ||
        !record.hasField(field) || !record.hasField(dateField))
        return {};
    // "first 1" with a descending date order picks the latest record strictly before date. upper
    // on both sides matches staff numbers regardless of case.
    const std::string sql = "select first 1 " + field + " from " + table + " where upper(STAFFNO) = upper(?) and " +
                            dateField + " < ? order by " + dateField + " desc";
    const db::ResultSet rows = employee.query(sql, {staffNo, date});
    return rows.empty() ? std::string() : rows.first()[0].asString();
}

void addCareerRow(data::Dataset& career, const CareerEntry& entry)
{
    // Text columns are cut to kCareerTextLength. A plain entry leaves NEWVALUE and OLDVALUE unset
    // rather than empty.
    career.append();
    career.setField("STAFFNO", entry.staffNo);
    career.setField("DDATE", entry.date);
    career.setField("AEVENT", data::firstCharacters(entry.event, kCareerTextLength));
    if (entry.newValue)
        career.setField("NEWVALUE", data::firstCharacters(*entry.newValue, kCareerTextLength));
    if (entry.oldValue)
        career.setField("OLDVALUE", data::firstCharacters(*entry.oldValue, kCareerTextLength));
    career.post();
}

} // namespace

std::vector<CareerTrigger> readCareerTriggers(db::Connection& global, std::string_view dataset)
{
    // Cached rows. The dataset name is upper-cased to match upper(ADATASET), and LTRIGGER must
    // read TRUE in any case.
    const auto rows = data::ReferenceCache::instance().rows(
        global, "select * from T_EVTCAR where upper(LTRIGGER) = 'TRUE' and upper(ADATASET) = ?",
        {toUpper(std::string(dataset))}, {"T_EVTCAR"});
    std::vector<CareerTrigger> triggers;
    // Every text is trimmed, so padding cannot break the comparisons with the markers or the field
    // lookups.
    for (const db::Row& row : *rows)
        triggers.push_back({trim(row["AEVENTFIELDDESC"].asString()), trim(row["AEVENTFIELDNAME"].asString()),
                            trim(row["ADATEFIELD"].asString()), trim(row["ADESCRIPTION"].asString())});
    return triggers;
}

std::string tableDateField(db::Connection& reference, std::string_view dataset)
{
    const auto rows =
        data::ReferenceCache::instance().rows(reference, "select DATEFIELD from TABLES where upper(DATASET) = ?",
                                              {toUpper(std::string(dataset))}, {"TABLES"});
    // Only the first TABLES row counts. A dataset missing from TABLES gives "", which makes entry
    // dates fall back to today.
    return rows->empty() ? std::string() : trim(rows->first()[0].asString());
}

std::vector<CareerEntry> careerEntriesOnSave(const std::vector<CareerTrigger>& triggers, const CareerRecord& record)
{
    std::vector<CareerEntry> entries;
    if (record.inserting)
        newRecordEntries(triggers, record, entries);
    else
        changeEntries(triggers, record, entries);
    return entries;
}

std::vector<CareerEntry> careerEntriesOnDelete(const std::vector<CareerTrigger>& triggers, const CareerRecord& record)
{
    std::vector<CareerEntry> entries;
    for (const CareerTrigger& t : triggers)
        if (isDeleteTrigger(t))
            entries.push_back(plainEntry(t, record, entryDate(t, record, record.tableDateField)));
    return entries;
}

void stageCareerEntries(data::TdmMain& dmMain, const CareerRecord& record, bool deleting, data::SavePlan& plan)
{
    const std::string& name = record.record.name();
    // Career rows are saved through the career dataset itself, and this return keeps that dataset
    // from being looked up for triggers.
    if (iequals(name, kCareerDataset))
        return;
    const std::vector<CareerTrigger> triggers = readCareerTriggers(dmMain.connection(data::alias::kGlobal), name);
    if (triggers.empty())
        return;
    db::Connection& employee = dmMain.connection(dmMain.employeeAlias());
    // A copy, so tableDateField and earlierValue can be filled in. The lambda holds references to
    // employee and r, so it is valid only during this call.
    CareerRecord r = record;
    r.tableDateField =
        tableDateField(dmMain.connection(data::alias::globalFor(session::serverSettings().systemName())), name);
    r.earlierValue = [&](const std::string& field, const DateTime& date) {
        return earlierStoredValue(employee, record.record, record.staffNo, r.tableDateField, field, date);
    };
    const std::vector<CareerEntry> entries =
        deleting ? careerEntriesOnDelete(triggers, r) : careerEntriesOnSave(triggers, r);
    if (entries.empty())
        return;
    data::Dataset& career = dmMain.dataset(kCareerDataset);
    // The parameter is set while the dataset is closed, so the reopen reads that staff number's
    // career rows before new rows are appended.
    career.close();
    career.setParam("EmpNo", record.staffNo);
    dmMain.open(career);
    for (const CareerEntry& entry : entries)
        addCareerRow(career, entry);
    // The plan keeps a pointer to dmMain's career dataset. The appended rows stay pending until
    // the plan commits.
    plan.datasets.push_back(&career);
}

} // namespace zorv::pagekit
