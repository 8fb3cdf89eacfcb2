/*
 * Makes the main module's datasets from the catalogue and attaches their row rules as each one is
 * made, matching a dataset to its catalogue entry by position. The rules are chained handlers for
 * new rows and before post, plus hooks for education keys, appraisal details and auditing. The
 * constructor reads the zorvweb.ini query filter and points the audit log at the web folder.
 * ConnectEmployeeDatabase picks the database from DBLIST, has Tdmdata open it, then re-points this
 * module's and the followers' employee datasets.
 */
#include "data/TdmMain.h"
#include "data/Aliases.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/DesignNames.h"
#include "data/MainCatalogue.h"
#include "data/RowRules.h"
#include "data/SessionAudit.h"
#include "data/SessionView.h"
#include "data/Tdmdata.h"
#include "data/UniqueKeys.h"
#include "data/db/Connection.h"

#include <stdexcept>

namespace zorv::data {

namespace {

using zorv::data::alias::kGlobal;
constexpr const char* kDefaultKeyColumn = "iKey";
constexpr const char* kAppraisalDataset = "qryEmpApr";
constexpr const char* kCurrentAbsenceClass = "Current";
/// New education rows start with notes of this many blanks.
constexpr std::size_t kEducationNotesBlanks = 31;

constexpr const char* kFilteredAbsenceDataset = "qryEmpAbs";
/// The absence rows of qryEmpAbs when zorvweb.ini [Filtered] qryempabs is on:
/// those starting on or after 1 February of the current year.
constexpr const char* kFilteredAbsenceSql =
    "SELECT * FROM Absence WHERE StaffNo = :EMPNO and StartDate >= :FilterFrom ORDER By StartDate Desc";
constexpr int kAbsenceFilterMonth = 2;

using RowHandler = std::function<void(Dataset&)>;

/// One handler that runs the given ones in order; empty when there are none.
RowHandler chain(std::vector<RowHandler> handlers)
{
    // An empty handler leaves the dataset with no handler at all; one handler is returned as it
    // is.
    if (handlers.empty())
        return {};
    if (handlers.size() == 1)
        return std::move(handlers.front());
    // Handlers run in the order they were pushed, so the order in newRowRules and beforePostRules
    // is the order rules apply.
    return [handlers = std::move(handlers)](Dataset& dataset) {
        for (const auto& handler : handlers)
            handler(dataset);
    };
}

// Entries on the employee design name get tag 1, the tag that marks them to follow the connected
// employee database.
bool isEmployeeEntry(const MainDatasetEntry& entry) { return iequals(entry.database, kEmployeeDesignName); }

/// The catalogue as the definitions the module makes its datasets from, in
/// catalogue order; built once and shared by every session.
std::span<const DatasetDefinition> mainDefinitions()
{
    // Built on the first call and then shared. Positions match mainCatalogue(), which
    // prepareDataset relies on.
    static const std::vector<DatasetDefinition> definitions = [] {
        std::vector<DatasetDefinition> result;
        for (const MainDatasetEntry& entry : mainCatalogue())
            result.push_back({entry.name, entry.database, entry.sql, isEmployeeEntry(entry) ? 1 : 0,
                              entry.updateTable, entry.keys, entry.readsFrom});
        return result;
    }();
    return definitions;
}

} // namespace

TdmMain::TdmMain(DataContext context)
    : DataModule("dmMain", std::move(context), mainDefinitions()), clock_(&DateTime::now),
      employeeAlias_(kEmployeeDesignName)
{
    // clock_ is already set here, so the filter year comes from the local clock; a later setClock
    // does not move it.
    readQueryFilters();
    useWebAuditFolder(wcLogFile);
}

TdmMain::~TdmMain() = default;

Dataset& TdmMain::dataset(std::string_view name)
{
    if (Dataset* found = findDataset(name))
        return *found;
    // The message names the module, e.g. "dmMain has no dataset qryX".
    throw std::logic_error(this->name() + " has no dataset " + std::string(name));
}

// --- catalogue and row rules ----------------------------------------------------------

void TdmMain::prepareDataset(Dataset& dataset, std::size_t index)
{
    // index is the dataset's position in the definitions, which is also its catalogue position.
    addRowRules(dataset, mainCatalogue()[index]);
    applyQueryFilters(dataset);
}

void TdmMain::addRowRules(Dataset& dataset, const MainDatasetEntry& entry)
{
    dataset.onNewRecord = chain(newRowRules(entry));
    dataset.beforePost = chain(beforePostRules(entry));
    if (hasRule(entry.rules, RowRule::Education))
        dataset.afterInsert = [this](Dataset& d) {
            d.edit();
            setNewKey(d, "iEstabNo");
            d.post();
        };
    if (hasRule(entry.rules, RowRule::Appraisal)) {
        // Detail datasets follow the current appraisal row and close when the appraisal closes.
        dataset.afterScroll = [this](Dataset& d) { followAppraisal(d); };
        dataset.afterClose = [this](Dataset&) { closeAppraisalDetails(); };
    }
    if (hasRule(entry.rules, RowRule::Audit))
        dataset.onUpdateRecord = auditChangesTo(
            wcLogFile, [this] { return session().userName(); }, "Web");
}

std::vector<TdmMain::RowHandler> TdmMain::newRowRules(const MainDatasetEntry& entry)
{
    std::vector<RowHandler> rules;
    if (hasRule(entry.rules, RowRule::NewKey)) {
        // A catalogue entry without a key column uses iKey.
        const std::string column = entry.keyColumn ? entry.keyColumn : kDefaultKeyColumn;
        rules.push_back([this, column](Dataset& d) { setNewKey(d, column); });
    }
    if (hasRule(entry.rules, RowRule::Master))
        rules.push_back([this](Dataset& d) { masterDefaults(d); });
    if (hasRule(entry.rules, RowRule::Education))
        rules.push_back([](Dataset& d) { d.setField("MNotes", std::string(kEducationNotesBlanks, ' ')); });
    if (hasRule(entry.rules, RowRule::Allowance))
        rules.push_back([](Dataset& d) { d.setField("NOccurance", 1); });
    if (hasRule(entry.rules, RowRule::AppraisalDetail))
        rules.push_back([this](Dataset& d) { copyAppraisalKeys(d); });
    return rules;
}

std::vector<TdmMain::RowHandler> TdmMain::beforePostRules(const MainDatasetEntry& entry)
{
    std::vector<RowHandler> rules;
    if (hasRule(entry.rules, RowRule::Master))
        rules.push_back([](Dataset& d) {
            // A blank or all-space absence class becomes "Current" at post, even after
            // masterDefaults set one.
            if (trim(d.fieldText("absclass")).empty())
                d.setField("absclass", kCurrentAbsenceClass);
        });
    if (hasRule(entry.rules, RowRule::Allowance))
        rules.push_back([this](Dataset& d) { allowanceBeforePost(d); });
    // YearPart wins: with both rules, only the year part is set.
    if (hasRule(entry.rules, RowRule::DateParts) || hasRule(entry.rules, RowRule::YearPart)) {
        const std::string field = entry.dateField;
        const bool yearOnly = hasRule(entry.rules, RowRule::YearPart);
        rules.push_back([field, yearOnly](Dataset& d) { setDateParts(d, field, yearOnly); });
    }
    if (hasRule(entry.rules, RowRule::Hours))
        rules.push_back(&fillHoursText);
    return rules;
}

void TdmMain::readQueryFilters()
{
    const Ini zorvweb(zorvwebIniPath());
    // With the clock in 2024 the filter starts on 1 February 2024, and it keeps that date for the
    // module's life.
    if (zorvweb.readBool("Filtered", "qryempabs", false))
        absenceFilterFrom_ = Date{clock_().date.year, kAbsenceFilterMonth, 1};
}

void TdmMain::applyQueryFilters(Dataset& dataset)
{
    // Only qryEmpAbs, case ignored, is rewritten; with the filter off it keeps its catalogue
    // statement.
    if (!absenceFilterFrom_ || !iequals(dataset.name(), kFilteredAbsenceDataset))
        return;
    dataset.setSql(kFilteredAbsenceSql);
    dataset.setParam("FilterFrom", *absenceFilterFrom_);
}

void TdmMain::setNewKey(Dataset& dataset, const std::string& column)
{
    // A dataset without the column leaves the counter untouched.
    if (dataset.hasField(column))
        dataset.setField(column, NextUnique(kUniqueCounter));
}

std::string TdmMain::currentAbsenceClass()
{
    Ini zorvweb(zorvwebIniPath());
    const std::string section = "Client_" + session().profile();
    // A profile's first use writes "Current" to zorvweb.ini, so later reads find the key.
    if (!zorvweb.valueExists(section, "CurrentClient")) {
        zorvweb.writeString(section, "CurrentClient", kCurrentAbsenceClass);
        return kCurrentAbsenceClass;
    }
    return zorvweb.readString(section, "CurrentClient", kCurrentAbsenceClass);
}

void TdmMain::masterDefaults(Dataset& master)
{
    master.setField("absclass", currentAbsenceClass());
    master.setField("ISchemeId", DefaultSchemeId());
    master.setField("LManHol", "False");
}

void TdmMain::allowanceBeforePost(Dataset& allowance)
{
    const db::ResultSet description = connection(kGlobal).query(
        "select aspdesc from tcmpsp where upper(aspcode) = upper(?)", {allowance.fieldText("aspcode")});
    // An aspcode with no tcmpsp row sets aspdesc to an empty db::Value.
    allowance.setField("aspdesc", description.empty() ? db::Value() : description[0][0]);
    fillAllowanceAmount(allowance);
}

void TdmMain::followAppraisal(Dataset& appraisal)
{
    const std::string staffNo = appraisal.fieldText("StaffNo");
    // A blank staff number closes the details instead of opening them on empty parameters.
    if (trim(staffNo).empty()) {
        closeAppraisalDetails();
        return;
    }
    for (const char* name : kAppraisalDetails) {
        Dataset& detail = dataset(name);
        // Each detail is closed before its parameters change, then reopened on the new appraisal.
        detail.close();
        detail.setParam("StaffNo", appraisal.field("StaffNo"));
        detail.setParam("iApprNo", appraisal.field("IApprNo"));
        open(detail);
    }
}

void TdmMain::closeAppraisalDetails() noexcept
{
    for (const char* name : kAppraisalDetails)
        if (Dataset* detail = createdDataset(name))
            detail->close();
}

void TdmMain::copyAppraisalKeys(Dataset& detail)
{
    const Dataset& appraisal = dataset(kAppraisalDataset);
    // With no appraisal row the detail's keys stay unset.
    if (!appraisal.active() || appraisal.isEmpty())
        return;
    detail.setField("StaffNo", appraisal.field("StaffNo"));
    detail.setField("iApprNo", appraisal.field("IApprNo"));
}

// --- employee database -------------------------------------------------------------

void TdmMain::ConnectEmployeeDatabase(const std::string& name)
{
    // Employee datasets are closed first, so none keeps reading the old database while the alias
    // changes.
    closeEmployeeDatasets();
    Dataset& list = dataset("tblDBList");
    open(list);
    std::string listed;
    std::string location;
    if (!list.isEmpty()) {
        // Case is ignored; an unlisted name falls back to the first row, so "payroll" missing from
        // a list starting "Main" connects Main.
        if (!list.locate({{"NAME", name}}, true))
            list.first();
        listed = list.fieldText("NAME");
        location = list.fieldText("LOCATION");
    }
    list.close();
    session().setDatabaseName(listed);
    // An empty DBLIST leaves the alias and every dataset as they were.
    if (listed.empty())
        return;

    Tdmdata* shared = app();
    if (!shared)
        throw std::runtime_error("The databases are not open.");
    const std::string alias = shared->ensureEmployeeDatabase(listed, location);
    employeeAlias_ = alias;
    repointEmployeeDatasets(alias, true);
    // Corrections are keyed by the requested name, not the listed one. They run after this module
    // is re-pointed but before the followers are.
    shared->runEveryConnectCorrections(alias, name);
    for (DataModule* follower : followers_)
        follower->repointEmployeeDatasets(alias, true);
}

void TdmMain::MapDesignDatabaseNames(DataModule& module)
{
    Tdmdata* shared = app();
    // Without the shared module, no alias counts as existing.
    mapDesignDatabaseNames(
        module, [shared](const std::string& alias) { return shared && shared->aliasExists(alias); }, employeeAlias_);
}

// Connected means the alias has moved off the design name.
bool TdmMain::employeeConnected() const { return employeeAlias_ != kEmployeeDesignName; }

db::Connection& TdmMain::employeeConnection()
{
    if (!employeeConnected())
        throw std::runtime_error("No employee database is connected.");
    return connection(employeeAlias_);
}

} // namespace zorv::data
