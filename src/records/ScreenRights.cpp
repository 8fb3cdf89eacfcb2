// The table and field rights of a record screen (part of RecordScreen).

#include "common/Text.h"
#include "data/Aliases.h"
#include "data/Dataset.h"
#include "data/MainCatalogue.h"
#include "data/ReferenceCache.h"
#include "data/RightTexts.h"
#include "data/SessionView.h"
#include "data/TdmMain.h"
#include "data/db/Catalogue.h"
#include "log/ErrorLog.h"
#include "records/FieldControls.h"
#include "records/FieldRights.h"
#include "records/RecordForm.h"
#include "records/RecordScreen.h"
#include "records/ScreenNames.h"
#include "web/controls/Label.h"

#include <stdexcept>

namespace zorv::records {

namespace {

// The exception's text follows this in the message the user sees when field rights could not be
// applied.
constexpr const char* kFieldSecurityError = "Error while setting Field Security. ";
/// The dataset whose table TABLES does not name.
constexpr const char* kSubordinatesDataset = "qryEmpSub";
// The rights of qryEmpSub are read for this table without asking TABLES.
constexpr const char* kSubordinatesTable = "tEmpSub";

// Other stands for any right text that none of the five names matches. tableAllows lets it add,
// edit and delete.
enum class TableAccess { Full, UpdateOnly, DataEntry, ReadOnly, None, Other };

TableAccess tableAccess(const std::string& right)
{
    static const std::pair<std::string_view, TableAccess> kRights[] = {
        {data::kTableFull, TableAccess::Full},      {data::kTableUpdateOnly, TableAccess::UpdateOnly},
        {data::kDataEntry, TableAccess::DataEntry}, {data::kReadOnly, TableAccess::ReadOnly},
        {data::kTableNone, TableAccess::None},
    };
    // The right is trimmed and compared without regard to case, so a right stored with padding or
    // in another case still maps to its access.
    for (const auto& [name, access] : kRights)
        if (iequals(trimView(right), name))
            return access;
    return TableAccess::Other;
}

/// The tSecTbl right of securityCode for table: "Full" without a row,
/// "UnKnown" with more than one. Both names compare without regard to case,
/// so that a code stored in another case does not pass for full rights.
std::string tableRight(db::Connection& central, const std::string& table, const std::string& securityCode)
{
    const db::ResultSet rows = central.query(
        "select ARIGHTS from TSECTBL where upper(AUSERCODE) = ? and upper(ATABLE) = ?",
        {toUpper(securityCode), toUpper(table)});
    if (rows.empty())
        return std::string(data::kTableFull);
    // Exactly one row gives its stored text as it stands; tableAccess trims it later.
    return rows.size() > 1 ? std::string(data::kTableUnknown) : rows[0][0].asString();
}

/// Refuses to apply a modify that changes a column that names the row (its
/// keys, its employee); then runs the dataset's own update handler. Kept as
/// the dataset's handler while field rights rewrite its statements.
struct IdentityGuard {
    // Columns that name the row; a name the dataset has no column for is skipped.
    std::vector<std::string> identity;
    std::function<void(data::Dataset&, const data::PendingChange&)> next;

    void operator()(data::Dataset& dataset, const data::PendingChange& change) const
    {
        // Only a modify is checked; inserts and deletes pass straight to next.
        if (change.kind == data::UpdateKind::Modify) {
            for (const std::string& name : identity) {
                const std::optional<size_t> column = dataset.columns().find(name);
                // A change is found by comparing the old and new value at the column's index.
                if (column && (*change.oldValues)[*column] != (*change.newValues)[*column])
                    throw std::runtime_error(name + " cannot be changed on this screen.");
            }
        }
        // next is empty when the dataset had no handler before the guard wrapped it.
        if (next)
            next(dataset, change);
    }
};

} // namespace

// The table is found in this order: the fixed table of qryEmpSub, then the first TABLES row for
// the dataset (cached under "TABLES"), then the table given to the last layout, then the dataset's
// own update table. A TABLES name that is blank after trimming falls through.
std::string RecordScreen::screenTable(const data::Dataset& pageData)
{
    if (iequals(pageData.name(), kSubordinatesDataset))
        return kSubordinatesTable;
    const auto rows = data::ReferenceCache::instance().rows(
        user_.main().connection(referenceAlias()), "select TABLENAME from TABLES where upper(DATASET) = ?",
        {toUpper(pageData.name())}, {"TABLES"});
    if (!rows->empty() && !trim((*rows)[0][0].asString()).empty())
        return trim((*rows)[0][0].asString());
    return table_.empty() ? pageData.updateTable() : table_;
}

// The buttons are tagged first. A None right then denies the screen. Otherwise either any earlier
// rewrite is undone (Full) or field rights rewrite the statements; a failure of that step leaves a
// read-only screen with every field hidden.
bool RecordScreen::ApplyScreenRights(data::Dataset& pageData, bool isEmployeeSet)
{
    std::string table;
    std::string right;
    try {
        table = screenTable(pageData);
        right = tableRight(user_.main().connection(data::alias::kCentral), table, user_.view.securityCode());
    } catch (const std::exception& e) {
        // Rights that cannot be read grant nothing.
        logError("Error-ScreenRights", e.what());
        // A failed read is treated as None, so the screen is denied.
        right = data::kTableNone;
    }
    suppressButtons(right);
    if (tableAccess(right) == TableAccess::None) {
        denyScreen();
        return false;
    }
    // Shown again because a screen denied earlier hid the region and the details tab.
    for (web::Control* shown : {host_.regedit ? host_.regedit : &host_.region, host_.imgEdit})
        if (shown)
            shown->setVisible(true);
    // Reset so that a restriction made for an earlier screen does not carry over;
    // restrictStatements sets it again for the employee set.
    employeeSelect_ = kEmployeeSelect;
    try {
        // Under a Full right, field rights are not read at all.
        if (tableAccess(right) == TableAccess::Full)
            restoreStatements(pageData, isEmployeeSet);
        else
            applyFieldRights(pageData, table, isEmployeeSet);
    } catch (const std::exception& e) {
        // Rights half applied: the screen shows and writes nothing.
        suppressButtons(std::string(data::kReadOnly));
        for (FieldControl& field : fields_)
            hideField(field);
        if (schemeLabel_)
            schemeLabel_->setVisible(false);
        user_.main().ShowMessage(kFieldSecurityError + std::string(e.what()));
    }
    // A sub-record set is bound to the employee shown; the employee set is bound through its own
    // statement.
    if (!isEmployeeSet)
        pageData.setParam("EmpNo", user_.currentStaffNo());
    return true;
}

// Reads the right again at every call. With the mapping below, Edit is allowed for Full,
// UpdateOnly, DataEntry and Other. Add is allowed for Full, DataEntry and Other. Delete is allowed
// only for Full and Other.
bool RecordScreen::tableAllows(RecordChange change, data::Dataset& pageData)
{
    TableAccess access = TableAccess::None;
    try {
        access = tableAccess(tableRight(user_.main().connection(data::alias::kCentral), screenTable(pageData),
                                        user_.view.securityCode()));
    } catch (const std::exception& e) {
        logError("Error-ScreenRights", e.what());
        return false;
    }
    switch (change) {
    case RecordChange::Edit: return access != TableAccess::ReadOnly && access != TableAccess::None;
    case RecordChange::Add:
        return access != TableAccess::ReadOnly && access != TableAccess::None && access != TableAccess::UpdateOnly;
    case RecordChange::Delete: return access == TableAccess::Full || access == TableAccess::Other;
    }
    return false;
}

// The losses add up: DataEntry loses delete; UpdateOnly loses add and delete; ReadOnly and None
// lose all three. A tag is only ever set here, never cleared, so the caller must reset the tags
// before each screen.
void RecordScreen::suppressButtons(const std::string& tableRight)
{
    const TableAccess access = tableAccess(tableRight);
    const bool noEdit = access == TableAccess::ReadOnly || access == TableAccess::None;
    const bool noAdd = noEdit || access == TableAccess::UpdateOnly;
    const bool noDelete = noAdd || access == TableAccess::DataEntry;
    const std::pair<web::Control*, bool> buttons[] = {
        {host_.cmdAdd, noAdd}, {host_.cmdEdit, noEdit}, {host_.cmdDelete, noDelete}};
    for (auto [button, suppressed] : buttons)
        if (button && suppressed)
            button->setTag(kTagSuppressed);
    if (access == TableAccess::ReadOnly)
        for (web::Control* button : {host_.cmdSave, host_.cmdCancel})
            if (button)
                button->setVisible(false);
}

void RecordScreen::denyScreen()
{
    user_.main().ShowMessage(user_.main().MessageText(kTableDeniedMessage));
    removeScreenControls();
    denied_ = true;
    // The browse tab is hidden too, on top of what ApplyScreenRights hides.
    for (web::Control* hidden : {host_.regedit ? host_.regedit : &host_.region, host_.imgBrowse, host_.imgEdit})
        if (hidden)
            hidden->setVisible(false);
}

// A table without any TSECFLD row for the security code is handled as full access: any earlier
// rewrite is undone.
void RecordScreen::applyFieldRights(data::Dataset& pageData, const std::string& table, bool isEmployeeSet)
{
    std::vector<FieldRight> rights;
    for (const db::Row& row :
         user_.main().connection(data::alias::kCentral)
             .query("select AFIELD, ARIGHTS from TSECFLD where upper(AUSERCODE) = ? and upper(ATABLE) = ?",
                    {toUpper(user_.view.securityCode()), toUpper(table)}))
        rights.push_back({trim(row[0].asString()), trim(row[1].asString())});
    if (rights.empty()) {
        restoreStatements(pageData, isEmployeeSet);
        return;
    }
    applyControlRights(rights);
    restrictStatements(pageData, table, rights, isEmployeeSet);
}

// A field with any access other than Full gets tag 64 and is locked, so makeEditable hides it
// instead of unlocking it. A Hidden field is also unbound. The scheme label is handled on its own
// because it is not among the fields.
void RecordScreen::applyControlRights(const std::vector<FieldRight>& rights)
{
    for (FieldControl& field : fields_) {
        const FieldAccess access = fieldAccess(rights, field.field);
        if (access == FieldAccess::Full)
            continue;
        field.control->setTag(kTagFixedField);
        setEditable(field, false);
        if (access == FieldAccess::Hidden)
            hideField(field);
    }
    if (schemeLabel_ && fieldAccess(rights, kSchemeField) == FieldAccess::Hidden) {
        schemeLabel_->setCaption({});
        schemeLabel_->setVisible(false);
        if (schemeCaption_)
            schemeCaption_->setVisible(false);
    }
}

void RecordScreen::hideField(FieldControl& field)
{
    field.bound = false;
    field.control->setTag(kTagFixedField);
    setEditable(field, false);
    // The empty value clears whatever the previous record left in the control.
    showValue(field, db::Value());
    field.control->setVisible(false);
    if (field.label)
        field.label->setVisible(false);
}

void RecordScreen::restrictStatements(data::Dataset& pageData, const std::string& table,
                                      const std::vector<FieldRight>& rights, bool isEmployeeSet)
{
    const data::MainDatasetEntry* entry = catalogueEntry(pageData.name());
    // Fields are checked against the dataset's update table, else against the screen's table.
    const std::string dataTable = pageData.updateTable().empty() ? table : pageData.updateTable();
    db::Connection& database = user_.main().connection(pageData.databaseName());
    // Keeps only the names that are columns of dataTable in the dataset's own database, so a LABEL
    // row or key for a missing column does not reach the rewritten statement.
    auto checked = [&](const std::vector<std::string>& names) {
        std::vector<std::string> columns;
        for (const std::string& name : names)
            if (db::columnExists(database, dataTable, name))
                columns.push_back(name);
        return columns;
    };

    std::vector<std::string> knownFields;
    const auto labels = data::ReferenceCache::instance().rows(user_.main().connection(referenceAlias()),
                                                              "select * from LABEL where upper(TABLENAME) = ?",
                                                              {toUpper(table)}, {"LABEL"});
    for (const db::Row& row : *labels)
        if (std::string field = trim(row["FIELDNAME"].asString()); !field.empty())
            knownFields.push_back(std::move(field));
    // A field of the screen without a LABEL row can have no field right either: it is read and written.
    for (const FieldControl& field : fields_)
        knownFields.push_back(field.field);
    // The identity is the catalogue's comma-separated keys plus STAFFNO, filtered the same way.
    std::vector<std::string> identity = entry && entry->keys ? split(entry->keys, ',') : std::vector<std::string>();
    identity.push_back(kStaffNoField);

    const FieldRightsPlan plan = planFieldRights(checked(knownFields), rights, checked(identity));
    if (isEmployeeSet) {
        // The record visibility adds its conditions to this statement.
        employeeSelect_ = restrictedSelect(plan.selected, kEmployeeSelect).value_or(kEmployeeSelect);
    } else {
        // The rewrite starts from the catalogue statement, not from the dataset's current one, so
        // a second restriction does not build on the first. Only a dataset missing from the
        // catalogue uses its current statement.
        const std::string stored = entry ? entry->sql : pageData.sql();
        const std::optional<std::string> sql = restrictedSelect(plan.selected, stored);
        if (!sql)
            throw std::runtime_error("the statement of " + pageData.name() + " cannot be restricted");
        pageData.setSql(*sql);
    }
    pageData.setUpdateSource(dataTable, plan.writtenOnInsert);
    // The guard is installed only once. Applying rights again only replaces its identity, so
    // guards never nest.
    if (auto* guard = pageData.onUpdateRecord.target<IdentityGuard>())
        guard->identity = plan.identity;
    else
        pageData.onUpdateRecord = IdentityGuard{plan.identity, std::move(pageData.onUpdateRecord)};
}

void RecordScreen::restoreStatements(data::Dataset& pageData, bool isEmployeeSet)
{
    auto* guard = pageData.onUpdateRecord.target<IdentityGuard>();
    // No guard means the statements were never restricted, so there is nothing to undo.
    if (!guard)
        return;
    const data::MainDatasetEntry* entry = catalogueEntry(pageData.name());
    // The employee set's statement comes back through employeeSelect_, which ApplyScreenRights has
    // reset.
    if (entry && !isEmployeeSet)
        pageData.setSql(entry->sql);
    pageData.setUpdateSource({}, {});
    // next is moved out first, because assigning onUpdateRecord destroys the guard that holds it.
    auto next = std::move(guard->next);
    pageData.onUpdateRecord = std::move(next);
}

} // namespace zorv::records
