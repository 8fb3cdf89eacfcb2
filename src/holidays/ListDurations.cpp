/*
 * Counts absence lengths for a whole list page from data loaded once by read. That data is the
 * listed employees' master rows (scheme, contractual hours, location), every scheme, the exception
 * dates of the period and the company's weekly hours. duration looks up the employee and scheme,
 * counts the days from start to end less the exceptions that apply, and converts the count to
 * hours when the unit is HOURS. Staff numbers are trimmed and upper-cased on both storing and
 * lookup, so matching ignores case and surrounding spaces.
 */
#include "holidays/ListDurations.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "data/Rights.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "leave/LeaveDays.h"
#include "leave/LeaveLookups.h"
#include "leave/LeaveSettings.h"

namespace zorv::holidays {

namespace {

constexpr const char* kHoursUnit = "HOURS";
constexpr const char* kExceptionSection = "Cmphexp";
constexpr const char* kDefaultLocationColumn = "alocation";

// A missing column and a null value both give nullptr, so a non-null result is always usable; this
// matters because the location column is configurable and may not exist.
const db::Value* valueOf(const db::ResultSet& rows, const db::Row& row, std::string_view column)
{
    if (!rows.columns().find(column) || row[column].isNull())
        return nullptr;
    return &row[column];
}

// A missing or null column counts as false.
bool flagOf(const db::ResultSet& rows, const db::Row& row, std::string_view column)
{
    const db::Value* v = valueOf(rows, row, column);
    return v && leave::isTrueFlag(*v);
}

} // namespace

ListDurations ListDurations::read(data::TdmMain& dmMain, const data::BoundSql& employees, const Date& first,
                                  const Date& last)
{
    ListDurations d;
    const leave::LeaveSettings settings = leave::LeaveSettings::read();
    const Ini global(settings.globalIniPath);
    // With Uselocation on, an exception tagged with a location applies only to employees at that
    // location.
    d.perLocation_ = global.readBool(kExceptionSection, "Uselocation", false);
    // The master column holding the location, named by [Cmphexp] masterfield; alocation when that
    // is blank.
    std::string locationColumn = trim(global.readString(kExceptionSection, "masterfield", ""));
    if (locationColumn.empty())
        locationColumn = kDefaultLocationColumn;

    // One query for all listed employees: employees.sql is placed inside the IN list and its
    // parameters are passed through.
    const db::ResultSet master = leave::employeeConnection(dmMain).query(
        "select * from MASTER where STAFFNO in (" + employees.sql + ")", employees.params);
    for (const db::Row& row : master) {
        Employee e;
        if (const db::Value* v = valueOf(master, row, "ISCHEMEID"))
            e.schemeId = static_cast<int>(v->asInt());
        if (const db::Value* v = valueOf(master, row, "CONTRACTUALHOURS"))
            e.contractualHours = v->asDouble();
        if (const db::Value* v = valueOf(master, row, locationColumn))
            e.location = toUpper(trim(v->asString()));
        // A staff number that appears twice keeps the values of its later row.
        d.employees_[toUpper(trim(row["STAFFNO"].asString()))] = e;
    }

    db::Connection& leaveDb = dmMain.connection(settings.databaseAlias);
    const db::ResultSet schemes = leaveDb.query("select * from TCMPHSCH");
    // Keyed by ISCHEMEID; a repeated id keeps the last row.
    for (const db::Row& row : schemes)
        d.schemes_[static_cast<int>(row["ISCHEMEID"].asInt())] = {row["ATYPE"].asString(),
                                                                  flagOf(schemes, row, "LINCLUDEWEEKENDS"),
                                                                  flagOf(schemes, row, "LINCLUDEEXCEPTIONS")};
    // Only exceptions starting from first to last are loaded, so a duration outside that range
    // subtracts none outside it.
    const db::ResultSet exceptions =
        leaveDb.query("select * from TCMPHEXP where DDATEFROM >= ? and DDATEFROM <= ?", {first, last});
    for (const db::Row& row : exceptions) {
        if (row["DDATEFROM"].isNull())
            continue;
        const db::Value* place = valueOf(exceptions, row, "ALOCATION");
        d.exceptions_.push_back({row["DDATEFROM"].asDateTime(), place ? toUpper(trim(place->asString())) : ""});
    }
    const db::ResultSet company = leaveDb.query("select HOURSPERWEEK from COMPINFO");
    // Zero when COMPINFO has no rows; only the first row's value is used.
    d.companyHours_ = company.empty() ? 0 : company[0][0].asDouble();
    return d;
}

const ListDurations::Employee* ListDurations::employee(const std::string& staffNo) const
{
    const auto found = employees_.find(toUpper(trim(staffNo)));
    return found == employees_.end() ? nullptr : &found->second;
}

const ListDurations::Scheme* ListDurations::scheme(const Employee* e) const
{
    // No employee or no ISCHEMEID gives no scheme; duration then counts no weekends and subtracts
    // exceptions.
    if (!e || !e->schemeId)
        return nullptr;
    const auto found = schemes_.find(*e->schemeId);
    return found == schemes_.end() ? nullptr : &found->second;
}

std::string ListDurations::unitOf(const std::string& staffNo) const
{
    const Scheme* s = scheme(employee(staffNo));
    return s ? s->unit : std::string();
}

std::vector<Date> ListDurations::exceptionsFor(const Employee* e, const Date& start, const Date& end) const
{
    std::vector<Date> dates;
    const std::string location = e ? e->location : std::string();
    for (const Exception& x : exceptions_) {
        // As LeaveDuration bounds them: from the first to the last day at midnight.
        if (x.at < DateTime{start} || x.at > DateTime{end})
            continue;
        // Untagged exceptions apply to everyone, and every exception applies when Uselocation is
        // off. An employee who was not loaded has an empty location, so only untagged exceptions
        // apply to them.
        if (perLocation_ && !x.location.empty() && x.location != location)
            continue;
        dates.push_back(x.at.date);
    }
    return dates;
}

double ListDurations::duration(const std::string& staffNo, const std::string& unit, const Date& start,
                               const Date& end) const
{
    // A reversed period counts as zero, never as negative.
    if (end < start)
        return 0;
    const Employee* e = employee(staffNo);
    const Scheme* s = scheme(e);
    const bool weekends = s && s->includeWeekends;
    std::vector<Date> exceptions;
    // Exceptions are subtracted unless the scheme includes them; with no scheme they are
    // subtracted.
    if (!s || !s->includeExceptions)
        exceptions = exceptionsFor(e, start, end);
    const long long days = leave::countLeaveDaysLessExceptions(start, end, weekends, exceptions);
    // Any unit other than HOURS (case and spaces ignored), including an empty one, returns the day
    // count.
    if (!iequals(trim(unit), kHoursUnit))
        return static_cast<double>(days);
    // An unknown employee, or contractual hours of zero or less, falls back to the company's
    // weekly hours; the hours are rounded to hundredths.
    const double weekly = e && e->contractualHours > 0 ? e->contractualHours : companyHours_;
    return leave::roundToHundredths(leave::leaveDaysInHours(days, weekly, weekends));
}

} // namespace zorv::holidays
