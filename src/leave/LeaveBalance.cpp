#include "leave/LeaveBalance.h"

#include "data/Aliases.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/MainCatalogue.h"
#include "data/StaffMatch.h"
#include "data/TdmMain.h"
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

BalanceResult recalc(data::TdmMain& dmMain, const std::string& staffNo)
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

    data::Dataset master(kMasterDataset, data::withStaffMatch("select * from MASTER where {staff}", ":EmpNo"));
    prepareMaster(dmMain, master, staffNo);
    LeaveBalance balance;
    // The row and the year's leave through the connection's read-only,
    // read-committed transaction: a transaction of their own would see the
    // same, but its start writes the database's header page, a synchronous
    // write on every redisplay of an employee.
    master.open(employee);
    if (master.isEmpty())
        return {BalanceOutcome::NoEmployee, {}};
    balance.taken = annualLeaveTaken(employee, staffNo, year);
    balance.allowance = numberOf(master, "LEAVEALLOWANCE") + numberOf(master, "NEXTRADAYS");
    balance.carried = numberOf(master, "LEAVECF");
    balance.remaining = leaveRemaining(balance.allowance, 0, balance.taken, balance.carried);
    if (master.hasField("ISCHEMEID") && !master.field("ISCHEMEID").isNull())
        balance.schemeId = static_cast<int>(master.field("ISCHEMEID").asInt());
    const db::Decimal taken = money(balance.taken);
    const db::Decimal remaining = money(balance.remaining);
    if (storedAs(master.field("LEAVETAKEN"), taken) && storedAs(master.field("LEAVEREMAINING"), remaining))
        return {BalanceOutcome::Unchanged, balance};

    master.edit();
    master.setField("LEAVETAKEN", taken);
    master.setField("LEAVEREMAINING", remaining);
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

BalanceResult RecalcLeaveBalance(data::TdmMain& dmMain, const std::string& staffNo) noexcept
{
    try {
        return recalc(dmMain, staffNo);
    } catch (const std::exception& e) {
        logError(kErrorContext, staffNo + ": " + e.what());
        return {BalanceOutcome::Failed, {}};
    }
}

} // namespace zorv::leave
