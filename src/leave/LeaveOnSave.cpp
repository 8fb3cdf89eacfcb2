/*
 * Recalculates the leave figures of an employee record before it is saved. RecalcLeaveOnSave first
 * fills empty scheme and service dates from the join date. It then compares the leave inputs with
 * the stored row and returns early when none differ. Otherwise it gets the allowance through
 * allowanceOf, unless LMANHOL is set; allowanceOf logs any exception from the calculation instead
 * of letting it through. Last, it recomputes LEAVEREMAINING from the figures the dataset then
 * holds.
 */
#include "leave/LeaveOnSave.h"

#include "common/Text.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "data/db/Row.h"
#include "leave/AbsenceCost.h"
#include "leave/CalcLeaveAllowance.h"
#include "leave/LeaveBalance.h"
#include "leave/LeaveLookups.h"
#include "log/ErrorLog.h"

#include <cmath>
#include <vector>

namespace zorv::leave {

namespace {

constexpr const char* kDateOfJoin = "DATEOFJOIN";

// Empty values and the zero date that dateOrUnset rejects both count as unset.
bool isUnsetDate(const db::Value& value) { return !dateOrUnset(value).has_value(); }

// A column the dataset lacks, or a null value, counts as 0, so leaveRemaining always gets four
// numbers.
double numberOf(const data::Dataset& master, std::string_view column)
{
    if (!master.hasField(column))
        return 0;
    const db::Value& value = master.field(column);
    return value.isNull() ? 0 : value.asDouble();
}

void defaultServiceDates(data::Dataset& master, const std::string& serviceField)
{
    // The service column is only filled when it is a different column from DATEOFJOIN (compared in
    // any case) and the dataset has it.
    const db::Value joined = master.field(kDateOfJoin);
    if (isUnsetDate(master.field("DSCHEFFDATE")))
        master.setField("DSCHEFFDATE", joined);
    if (!iequals(serviceField, kDateOfJoin) && master.hasField(serviceField) && isUnsetDate(master.field(serviceField)))
        master.setField(serviceField, joined);
}

/// Whether a value still equals the stored one: text exactly, dates to the
/// second, numbers by value (1 and 1.00 are equal).
bool sameValue(const db::Value& a, const db::Value& b)
{
    // Two nulls match; a null against any value is a change.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // When either side is text, both are compared as text.
    if (a.kind() == db::ValueKind::Text || b.kind() == db::ValueKind::Text)
        return a.asString() == b.asString();
    // Only a's kind selects the date comparison.
    if (a.kind() == db::ValueKind::Date || a.kind() == db::ValueKind::DateTime)
        return a.asDateTime() == b.asDateTime();
    return a.asDouble() == b.asDouble();
}

bool leaveInputsChanged(const data::Dataset& master, const db::Row& stored, const std::vector<std::string>& columns)
{
    for (const std::string& column : columns) {
        // A column missing from the dataset or from the stored row is skipped, so it never counts
        // as a change.
        const std::optional<size_t> index = stored.columns().find(column);
        if (!master.hasField(column) || !index)
            continue;
        if (!sameValue(master.field(column), stored[*index]))
            return true;
    }
    return false;
}

AllowanceResult allowanceOf(data::TdmMain& dmMain, const data::Dataset& master)
{
    try {
        // The allowance is worked out for the leave year's end. Any exception is logged under
        // "CalcLeaveAllowance" and returned as zero days with the message as the failure text,
        // instead of propagating.
        db::Connection& leave = dmMain.connection(LeaveDatabaseName());
        const LeaveYear year = GetLeaveYear(leave);
        const MasterField field = [&](std::string_view column) {
            return master.hasField(column) ? master.field(column) : db::Value();
        };
        return CalcLeaveAllowance(leave, allowanceRequestOf(field, year.end));
    } catch (const std::exception& e) {
        logError("CalcLeaveAllowance", e.what());
        return {0, e.what()};
    }
}

} // namespace

LeaveOnSaveResult RecalcLeaveOnSave(data::TdmMain& dmMain, data::Dataset& master, const db::Row* stored)
{
    const std::string serviceField = GetServiceDateField();
    // Defaults are applied before the comparison, so a date just filled in that differs from the
    // stored row counts as a change.
    defaultServiceDates(master, serviceField);
    const std::vector<std::string> inputs = {"DATEOFJOIN",    "ISCHEMEID", "DSCHEFFDATE",       "NWTE",
                                             "CONTRACTENDDATE", "DATEOFLEAVING", "LMANHOL", "LEAVECF",
                                             GetLeaveDateField(), serviceField};
    // A null stored (a new row) always recalculates.
    if (stored && !leaveInputsChanged(master, *stored, inputs))
        return {};

    LeaveOnSaveResult result{true, {}};
    // With LMANHOL true, the allowance stays as entered, but LEAVEREMAINING is still redone below.
    if (!isTrueFlag(master.field("LMANHOL"))) {
        const AllowanceResult allowance = allowanceOf(dmMain, master);
        if (allowance.recalculated())
            master.setField("LEAVEALLOWANCE", money(allowance.days));
        else
            result.warning = std::string(kAllowanceNotRecalculated) + allowance.failure;
    }
    // This reads LEAVEALLOWANCE after the step above, so it uses the new figure or the kept one.
    const double remaining = leaveRemaining(numberOf(master, "LEAVEALLOWANCE"), numberOf(master, "NEXTRADAYS"),
                                            numberOf(master, "LEAVETAKEN"), numberOf(master, "LEAVECF"));
    // nearbyint rounds ties to even: 12.5 becomes 12 and 13.5 becomes 14.
    master.setField("LEAVEREMAINING", money(std::nearbyint(remaining)));
    return result;
}

} // namespace zorv::leave
