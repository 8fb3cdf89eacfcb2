/*
 * Defines the employee time queries and gives each one that can be saved a handler that writes an
 * audit entry. prepareDataset runs as each dataset is made, and setAuditLog runs the same setup
 * again on every dataset made so far. Together they give an audit handler to every saveable
 * dataset, whether it was made before or after the log was set. Until a log is set, saving such a
 * dataset throws.
 */
#include "data/TdmEmpDts.h"

#include "data/DesignNames.h"
#include "data/SessionAudit.h"
#include "data/SessionView.h"

#include <stdexcept>

namespace zorv::data {

namespace {

constexpr const char* kEmp = kEmployeeServerDesignName;
constexpr const char* kAuditSource = "ZorvWeb";

// qryEmpClk has no update table, so it stays read-only and gets no handler; the others name their
// table and key columns.
const DatasetDefinition kDefinitions[] = {
    {"qryEmpClk", kEmp, "select * from tEmpClk where StaffNo = :EmpNo order by DIn"},
    {"qryEmpExc", kEmp,
     "select * from tEmpExc where StaffNo = :EmpNo and dEvent >= :tstart and dEvent < :tend order by dEvent", 0,
     "TEMPEXC", "STAFFNO,IKEY"},
    {"qryEmpWork", kEmp, "select * from tEmpWork where StaffNo = :EmpNo and dDate = :dDate", 0, "TEMPWORK",
     "STAFFNO,DDATE,IKEY"},
    {"qryEmpDay", kEmp, "select * from ttplWeek where StaffNo = :EmpNo and dWeekDate = :dWeekDate order by dDayOfWeek",
     0, "TTPLWEEK", "STAFFNO,IKEY"},
};

} // namespace

TdmEmpDts::TdmEmpDts(DataContext context) : DataModule("dmEmpDts", std::move(context), kDefinitions) {}

TdmEmpDts::~TdmEmpDts() = default;

void TdmEmpDts::prepareDataset(Dataset& dataset, std::size_t) { setAuditHandler(dataset); }

void TdmEmpDts::setAuditHandler(Dataset& dataset)
{
    // Read-only datasets get no update-record handler at all.
    if (dataset.updateTable().empty())
        return;
    if (!auditLog_) {
        // A save before setAuditLog fails here rather than go unaudited.
        dataset.onUpdateRecord = [](Dataset& d, const PendingChange&) {
            throw std::logic_error(d.moduleName() + " has no audit log: " + d.name() + " cannot be saved.");
        };
        return;
    }
    // The profile is read at each saved change, not when the handler is set.
    dataset.onUpdateRecord = auditChangesTo(
        *auditLog_, [this] { return session().profile(); }, kAuditSource);
}

void TdmEmpDts::setAuditLog(TLogFile& log)
{
    auditLog_ = &log;
    for (Dataset* dataset : createdDatasets())
        setAuditHandler(*dataset);
}

} // namespace zorv::data
