#include "leave/LeaveBalance.h"

#include "common/Text.h"
#include "data/Aliases.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/MainCatalogue.h"
#include "data/StaffMatch.h"
#include "data/TdmMain.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "data/db/Transaction.h"
#include "leave/AbsenceCost.h"
#include "leave/LeaveLookups.h"
#include "log/ErrorLog.h"

#include <optional>

namespace zorv::leave {

namespace {

constexpr const char* kErrorContext = "RecalcLeaveBalance";
constexpr const char* kMasterDataset = "qryEmpDts";
constexpr const char* kTrue = "TRUE";

double numberOf(const data::Dataset& master, std::string_view column)
{
    if (!master.hasField(column))
        return 0;
    const db::Value& value = master.field(column);
    return value.isNull() ? 0 : value.asDouble();
}

/// Absences lying wholly inside the leave year. The bounds are the first and
/// the last day at midnight, as the desktop HR product reads them when it
/// fills the same columns: an absence that ends on the last day with a time
/// (a half day until 13:00) ends after the year and does not count, so both
/// products agree on LeaveTaken.
double annualLeaveTaken(db::Connection& employee, const std::string& staffNo, const LeaveYear& year)
{
    const db::ResultSet sum = employee.query(
        data::withStaffMatch("select sum(DAYSLOST) from ABSENCE where {staff} and STARTDATE >= ? and ENDDATE <= ? "
                             "and upper(LACTIVE) = ? and upper(ISANNUALLEAVE) = ?"),
        {staffNo, year.start, year.end, kTrue, kTrue});
    const db::Value& days = sum.first()[0];
    return days.isNull() ? 0 : days.asDouble();
}

/// A stored figure equals a computed one when they agree to the cent.
bool storedAs(const db::Value& stored, const db::Decimal& computed)
{
    if (stored.isNull())
        return false;
    const std::optional<db::Decimal> cents = stored.asDecimal().rescaled(computed.scale);
    return cents && cents->units == computed.units;
}

/// The master row of staffNo, set up to write back only what changes, with
/// the audit handler of the session's employee dataset.
void prepareMaster(data::TdmMain& dmMain, data::Dataset& master, const std::string& staffNo)
{
    master.setModuleName(dmMain.name());
    master.setUpdateTable("MASTER", {"STAFFNO"});
    master.setParam("EmpNo", staffNo);
    master.onUpdateRecord = dmMain.dataset(kMasterDataset).onUpdateRecord;
}

/// The figures of the row for the leave taken; true when the row stores them already.
bool figuresOf(const data::Dataset& row, double taken, LeaveBalance& balance)
{
    balance.taken = taken;
    balance.allowance = numberOf(row, "LEAVEALLOWANCE") + numberOf(row, "NEXTRADAYS");
    balance.carried = numberOf(row, "LEAVECF");
    balance.remaining = leaveRemaining(balance.allowance, 0, balance.taken, balance.carried);
    if (row.hasField("ISCHEMEID") && !row.field("ISCHEMEID").isNull())
        balance.schemeId = static_cast<int>(row.field("ISCHEMEID").asInt());
    return storedAs(row.field("LEAVETAKEN"), money(balance.taken)) &&
           storedAs(row.field("LEAVEREMAINING"), money(balance.remaining));
}

/// True when shown is staffNo's MASTER row with every column the figures
/// need (a row read under field rights may lack some).
bool holdsFigures(db::Connection& employee, const data::Dataset* shown, const std::string& staffNo)
{
    if (!shown || !shown->active() || shown->isEmpty() || !shown->hasField("STAFFNO"))
        return false;
    for (const char* column : {"LEAVEALLOWANCE", "LEAVECF", "LEAVETAKEN", "LEAVEREMAINING"})
        if (!shown->hasField(column))
            return false;
    if (!shown->hasField("NEXTRADAYS") && db::fieldExists(employee, "MASTER", "NEXTRADAYS"))
        return false;
    return toUpper(shown->fieldText("STAFFNO")) == toUpper(staffNo);
}

BalanceResult recalc(data::TdmMain& dmMain, const std::string& staffNo, const data::Dataset* shown)
{
    LeaveYear year;
    try {
        year = GetLeaveYear(dmMain.connection(data::alias::kGlobal));
    } catch (const LeaveRuleError&) {
        dmMain.ShowMessage(kLeaveYearIncomplete);
        return {BalanceOutcome::LeaveYearIncomplete, {}};
    }
    if (dmMain.employeeAlias() == data::kEmployeeDesignName)
        return {BalanceOutcome::NoEmployeeDatabase, {}};
    db::Connection& employee = dmMain.connection(dmMain.employeeAlias());

    // The row and the year's leave through the connection's read-only,
    // read-committed transaction: a transaction of their own would see the
    // same, but its start writes the database's header page, a synchronous
    // write on every redisplay of an employee.
    LeaveBalance balance;
    if (holdsFigures(employee, shown, staffNo) && figuresOf(*shown, annualLeaveTaken(employee, staffNo, year), balance))
        return {BalanceOutcome::Unchanged, balance};
    data::Dataset master(kMasterDataset, data::withStaffMatch("select * from MASTER where {staff}", ":EmpNo"));
    prepareMaster(dmMain, master, staffNo);
    master.open(employee);
    if (master.isEmpty())
        return {BalanceOutcome::NoEmployee, {}};
    if (figuresOf(master, annualLeaveTaken(employee, staffNo, year), balance))
        return {BalanceOutcome::Unchanged, balance};

    master.edit();
    master.setField("LEAVETAKEN", money(balance.taken));
    master.setField("LEAVEREMAINING", money(balance.remaining));
    try {
        data::ApplyWithAudit(employee, {&master}, dmMain.wcLogFile);
    } catch (const std::exception& e) {
        if (master.updatesPending())
            throw;
        // Committed; only the audit file could not be written.
        logError(kErrorContext, staffNo + ": " + e.what());
    }
    return {BalanceOutcome::Updated, balance};
}

} // namespace

double leaveRemaining(double allowance, double extraDays, double taken, double carried)
{
    return allowance + extraDays - taken + carried;
}

BalanceResult RecalcLeaveBalance(data::TdmMain& dmMain, const std::string& staffNo, const data::Dataset* shown) noexcept
{
    try {
        return recalc(dmMain, staffNo, shown);
    } catch (const std::exception& e) {
        logError(kErrorContext, staffNo + ": " + e.what());
        return {BalanceOutcome::Failed, {}};
    }
}

} // namespace zorv::leave
