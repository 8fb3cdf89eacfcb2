/*
 * Reads leave-year parameters, pay-grade leave, leave schemes and service bands from the leave
 * database, and date field names from the global ini. Row readers are tolerant of gaps: nulls read
 * as 0, false or unset, and a column missing from a result reads as null. A missing or incomplete
 * leave year is always reported as LeaveRuleError carrying kLeaveYearIncomplete. The same applies
 * to a missing grade (kNoSuchGrade) and to a band lookup that does not match exactly one row.
 */
#include "leave/LeaveLookups.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "data/db/Connection.h"
#include "data/db/Transaction.h"
#include "leave/LeaveSettings.h"

namespace zorv::leave {

namespace {

// Read-committed and read-only; GetLeaveYear(Connection&) opens its own transaction with these
// options.
const db::TransactionOptions kReadOnly{db::TransactionOptions::Isolation::ReadCommitted, true, 0};
constexpr const char* kGeneralSection = "General";
constexpr const char* kDefaultDateField = "DateOfJoin";

/// A column of a row, or a null value when the result lacks it.
const db::Value& columnOf(const db::Row& row, std::string_view column)
{
    // Static, so the reference returned for an absent column stays valid after the call.
    static const db::Value kMissing;
    const std::optional<size_t> index = row.columns().find(column);
    return index ? row[*index] : kMissing;
}

int intOf(const db::Value& value) { return value.isNull() ? 0 : static_cast<int>(value.asInt()); }
double doubleOf(const db::Value& value) { return value.isNull() ? 0 : value.asDouble(); }

// A missing or blank ini entry falls back to DateOfJoin.
std::string dateFieldOf(const char* key)
{
    const Ini global(hrGlobalIniPath());
    const std::string field = trim(global.readString(kGeneralSection, key, ""));
    return field.empty() ? kDefaultDateField : field;
}

/// The Params row; throws LeaveRuleError when there is none.
db::Row paramsRow(db::Transaction& leave)
{
    db::ResultSet params = leave.query(
        "select CURRENTLEAVEYEAR, LEAVEYEARSTARTMONTH, LEAVEYEARSTARTDAY, LEAVEYEARENDDATE from PARAMS");
    // Only the first Params row is ever used.
    if (params.empty())
        throw LeaveRuleError(kLeaveYearIncomplete);
    return params[0];
}

Date startOf(const db::Row& params)
{
    // The current leave year, start month and start day must all be set. Any null throws the same
    // incomplete-leave-year error as an absent row.
    if (params[0].isNull() || params[1].isNull() || params[2].isNull())
        throw LeaveRuleError(kLeaveYearIncomplete);
    const Date start{intOf(params[0]), intOf(params[1]), intOf(params[2])};
    // An impossible combination of year, month and day is reported as incomplete rather than
    // producing a date.
    if (!start.isValid())
        throw LeaveRuleError(kLeaveYearIncomplete);
    return start;
}

} // namespace

std::string LeaveDatabaseName() { return LeaveSettings::read().databaseAlias; }

// Does not require LEAVEYEARENDDATE, unlike GetLeaveYear.
Date GetLeaveYearStart(db::Transaction& leave) { return startOf(paramsRow(leave)); }

LeaveYear GetLeaveYear(db::Transaction& leave)
{
    const db::Row params = paramsRow(leave);
    // Null or zero end dates count as unset, so the year is incomplete.
    const std::optional<Date> end = dateOrUnset(params[3]);
    if (!end)
        throw LeaveRuleError(kLeaveYearIncomplete);
    return {startOf(params), *end};
}

LeaveYear GetLeaveYear(db::Connection& leave)
{
    db::Transaction transaction(leave, kReadOnly);
    return GetLeaveYear(transaction);
}

int GetGradeLeave(db::Transaction& leave, const std::string& grade)
{
    // An empty grade is rejected without querying PAYSCALE.
    if (grade.empty())
        throw LeaveRuleError(kNoSuchGrade);
    const db::ResultSet rows = leave.query("select LEAVE from PAYSCALE where GRADE = ?", {grade});
    if (rows.empty())
        throw LeaveRuleError(kNoSuchGrade);
    // A null LEAVE value gives 0 days rather than an error.
    return intOf(rows[0][0]);
}

double GetSchemeAllowance(db::Transaction& leave, int schemeId, int years)
{
    const db::ResultSet rows = leave.query(
        "select IALLOWANCE from TCMPHALL where IKEY = ? and ISERVICEFROM <= ? and ISERVICETO >= ?",
        {schemeId, years, years});
    // Both no covering band and overlapping bands throw. For example, bands 1–5 and 5–10 both
    // match 5 years. The message costs one more query for the scheme name, which is empty when the
    // scheme is missing.
    if (rows.size() != 1)
        throw LeaveRuleError("Allowance for " + std::to_string(years) + " years does not exist for Scheme : " +
                             GetSchemeName(leave, schemeId));
    return doubleOf(rows[0][0]);
}

std::string GetSchemeName(db::Transaction& leave, int schemeId)
{
    const db::ResultSet rows = leave.query("select ASCHEME from TCMPHSCH where ISCHEMEID = ?", {schemeId});
    return rows.empty() ? std::string() : rows[0][0].asString();
}

LeaveScheme leaveSchemeOf(const ColumnReader& column)
{
    LeaveScheme scheme;
    scheme.id = intOf(column("ISCHEMEID"));
    scheme.name = column("ASCHEME").asString();
    scheme.leaveType = column("ATYPE").asString();
    scheme.startMonth = {intOf(column("IMONTHLYTYPE")), intOf(column("IMONTHCONSIDERED")),
                         isTrueFlag(column("LINCLUDEWEEKENDS"))};
    scheme.banded = isTrueFlag(column("LALLPERMTHSERVED"));
    scheme.daysPerMonthServed = doubleOf(column("IALLPERMTHSERVED"));
    scheme.rounding = isTrueFlag(column("LROUNDING"));
    scheme.roundingType = intOf(column("IROUNDINGTYPE"));
    scheme.useGrades = isTrueFlag(column("LUSEGRADES"));
    return scheme;
}

std::optional<LeaveScheme> ReadLeaveScheme(db::Transaction& leave, int schemeId)
{
    const db::ResultSet rows = leave.query("select * from TCMPHSCH where ISCHEMEID = ?", {schemeId});
    if (rows.empty())
        return std::nullopt;
    // The reader borrows the first row of rows, which outlives the leaveSchemeOf call.
    return leaveSchemeOf([&](std::string_view column) { return columnOf(rows[0], column); });
}

std::vector<AllowanceBand> ReadAllowanceBands(db::Transaction& leave, int schemeId)
{
    std::vector<AllowanceBand> bands;
    for (const db::Row& row :
         leave.query("select ISERVICEFROM, ISERVICETO, IALLOWANCE from TCMPHALL where IKEY = ?", {schemeId})) {
        // Bands without both bounds are dropped. A null allowance reads as 0 days.
        if (row[0].isNull() || row[1].isNull())
            continue;
        bands.push_back({intOf(row[0]), intOf(row[1]), doubleOf(row[2])});
    }
    return bands;
}

std::string GetLeaveDateField() { return dateFieldOf("LeaveDateField"); }
std::string GetServiceDateField() { return dateFieldOf("ServiceDateField"); }

std::optional<Date> dateOrUnset(const db::Value& value)
{
    if (value.isNull())
        return std::nullopt;
    const Date date = value.asDate();
    // The zero date is treated like a null, so it never becomes a real service or leaving date.
    if (date == kZeroDate)
        return std::nullopt;
    return date;
}

// Null is false; otherwise the text must pass isExactlyTrue.
bool isTrueFlag(const db::Value& value) { return !value.isNull() && isExactlyTrue(value.asString()); }

} // namespace zorv::leave
