/*
 * Reads and writes an employee's working-time rows in the employee database. These are the
 * settings row (TWEEKTPL), week headers (TEMPWORK) and day rows (TTPLWEEK); templates and cycles
 * are loaded from the work database. Every staff query goes through queryByStaff, which fills in
 * the staff-number condition and binds the staff number before any other parameter. Each write
 * opens a Dataset on its update table, hooks an audit callback that carries the context's user,
 * and is applied with ApplyWithAudit. EnsureRecentWeek chains the others: it checks the latest
 * week header, makes sure a settings row exists, resolves the week start and then creates a blank
 * week.
 */
#include "engine/EmployeeWeeks.h"

#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/SessionAudit.h"
#include "data/StaffMatch.h"
#include "data/db/Connection.h"
#include "engine/StoredValues.h"
#include "engine/TemplateLookups.h"
#include "engine/TemplateWeek.h"

namespace zorv::engine {

namespace {

// Source name written on the audit lines of the changes made here.
constexpr const char* kAuditSource = "ZorvWeb";
constexpr const char* kDefaultScheme = "Day Hours";
constexpr int kDaysPerWeek = 7;

} // namespace

namespace detail {

db::ResultSet queryByStaff(db::Connection& connection, const std::string& sql, const std::string& staffNo,
                           const std::vector<db::Value>& more)
{
    // The staff number is bound first, so the condition that {staff} expands to must be the first
    // placeholder in sql.
    db::Params params{staffNo};
    params.insert(params.end(), more.begin(), more.end());
    return connection.query(data::withStaffMatch(sql), params);
}

bool weekExists(db::Connection& employee, const std::string& staffNo, const Date& weekStart)
{
    const db::Value w = dateValue(weekStart);
    // The range runs from weekStart up to but not including weekStart + 7. A week starting on day
    // 1 therefore checks days 1 to 7 and leaves day 8 to the next week.
    const db::Value after = dateValue(weekStart.addDays(kDaysPerWeek));
    // The week clashes when there is a header dated weekStart, a day row whose week date is
    // weekStart, or a day row dated inside the seven days.
    return !queryByStaff(employee, "select first 1 ikey from tempwork where {staff} and ddate = ?", staffNo, {w})
                .empty() ||
           !queryByStaff(employee,
                         "select first 1 ikey from ttplweek where {staff} and (dweekdate = ? or "
                         "(ddayofweek >= ? and ddayofweek < ?))",
                         staffNo, {w, w, after})
                .empty();
}

WorkSettings readWorkSettings(EngineContext& c, const std::string& staffNo)
{
    const db::ResultSet rows =
        queryByStaff(c.employee, "select atemplate, aovertime from tweektpl where {staff}", staffNo);
    // With no settings row the configured default template is used and the overtime scheme is
    // empty.
    if (rows.empty())
        return {c.settings.defaultTemplate, {}};
    return {trim(rows[0][0].asString()), trim(rows[0][1].asString())};
}

Date weekStartOf(EngineContext& c, const std::string& staffNo, const std::optional<CycleTemplate>& cycle,
                 std::string& templateName, const Date& date)
{
    // On a cycle, templateName is overwritten with the cycle's template at the resolved week
    // start, not at date itself.
    if (cycle) {
        const Date start = cycleWeekStart(*cycle, date);
        templateName = CycleWeekTemplate(*cycle, start);
        return start;
    }
    // With the legacy switch on, today is returned whatever date was asked for.
    if (c.settings.legacyWeekStart)
        return c.today;
    // The week date stored on the day row wins over the configured week-start weekday.
    if (const std::optional<Date> weekDate = WeekDateOfDay(c, staffNo, date))
        return *weekDate;
    return weekStartOnOrBefore(date, c.settings.weekStartDay);
}

} // namespace detail

std::string EmployeeOvertimeScheme(EngineContext& c, const std::string& staffNo)
{
    // Only the first matching settings row is read.
    const db::ResultSet rows = detail::queryByStaff(c.employee, "select aovertime from tweektpl where {staff}", staffNo);
    return rows.empty() ? std::string() : trim(rows[0][0].asString());
}

std::string EmployeeTemplateForDate(EngineContext& c, const std::string& staffNo, const Date& date)
{
    const db::ResultSet rows = detail::queryByStaff(
        c.employee, "select atemplate from ttplweek where {staff} and ddayofweek = ?", staffNo, {detail::dateValue(date)});
    return rows.empty() ? std::string() : trim(rows[0][0].asString());
}

std::string EmployeeCycleTemplateForDate(EngineContext& c, const std::string& staffNo, const Date& date)
{
    const db::ResultSet settings = detail::queryByStaff(c.employee, "select atemplate from tweektpl where {staff}", staffNo);
    if (settings.empty())
        return {};
    // The settings template decides whether the employee is on a cycle. Without a settings row the
    // result is empty here, whereas readWorkSettings would fall back to the default.
    const std::optional<CycleTemplate> cycle = loadCycle(c.work, trim(settings[0][0].asString()));
    if (!cycle)
        return {};
    const std::string onDay = EmployeeTemplateForDate(c, staffNo, date);
    // A template set on the day row overrides the cycle's week.
    return onDay.empty() ? CycleWeekTemplate(*cycle, date) : onDay;
}

std::optional<Date> WeekDateOfDay(EngineContext& c, const std::string& staffNo, const Date& date)
{
    const db::ResultSet rows = detail::queryByStaff(
        c.employee, "select dweekdate from ttplweek where {staff} and ddayofweek = ?", staffNo, {detail::dateValue(date)});
    // A day row whose DWEEKDATE is null counts as having no week date.
    if (rows.empty() || rows[0][0].isNull())
        return std::nullopt;
    return rows[0][0].asDate();
}

Date WeekStartForDate(EngineContext& c, const std::string& staffNo, std::string& templateName, const Date& date)
{
    const detail::WorkSettings settings = detail::readWorkSettings(c, staffNo);
    return detail::weekStartOf(c, staffNo, loadCycle(c.work, settings.templateName), templateName, date);
}

void SetEmployeeDayTemplate(EngineContext& c, const std::string& templateName, const std::string& staffNo,
                            const Date& date)
{
    // Without a day row for date there is no week to edit, so nothing is written.
    const std::optional<Date> weekDate = WeekDateOfDay(c, staffNo, date);
    if (!weekDate)
        return;
    // Opens every day row of that week, ordered by day, through the named parameters :EmpNo and
    // :Weekdate.
    data::Dataset days("qryEmpWeek",
                       data::withStaffMatch("SELECT * From ttplWeek where {staff} and dWeekDate = :Weekdate order by "
                                            "dDayOfWeek",
                                            ":EmpNo"));
    days.setModuleName("dmWork");
    // STAFFNO and IKEY together identify the row an update writes to.
    days.setUpdateTable("TTPLWEEK", {"STAFFNO", "IKEY"});
    days.onUpdateRecord = data::auditChangesTo(c.log, [user = c.user] { return user; }, kAuditSource);
    days.setParam("EmpNo", staffNo);
    days.setParam("Weekdate", detail::dateValue(*weekDate));
    days.open(c.employee);
    // Stops at the first row dated date, and posts only when its template actually changed.
    for (days.first(); !days.eof(); days.next()) {
        if (detail::dateOf(days.field("DDAYOFWEEK")) != date)
            continue;
        if (detail::setIfChanged(days, "ATEMPLATE", templateName))
            days.post();
        break;
    }
    data::ApplyWithAudit(c.employee, {&days}, c.log);
}

void EnsureWeekSettings(EngineContext& c, const std::string& staffNo)
{
    // An employee who already has a settings row is left as they are.
    if (!detail::queryByStaff(c.employee, "select staffno from tweektpl where {staff}", staffNo).empty())
        return;
    data::Dataset settings("qryWeekTpl", data::withStaffMatch("SELECT * From tweektpl where {staff}", ":EmpNo"));
    settings.setModuleName("dmWork");
    settings.setUpdateTable("TWEEKTPL", {"STAFFNO"});
    settings.onUpdateRecord = data::auditChangesTo(c.log, [user = c.user] { return user; }, kAuditSource);
    settings.setParam("EmpNo", staffNo);
    settings.open(c.employee);
    // The new row gets the default template, the three switches set to "FALSE" and the scheme "Day
    // Hours".
    settings.append();
    settings.setField("STAFFNO", staffNo);
    settings.setField("ATEMPLATE", c.settings.defaultTemplate);
    settings.setField("LLASTWEEK", "FALSE");
    settings.setField("LALLOW", "FALSE");
    settings.setField("LCLOCK", "FALSE");
    settings.setField("AOVERTIME", kDefaultScheme);
    settings.post();
    data::ApplyWithAudit(c.employee, {&settings}, c.log);
}

void EnsureRecentWeek(EngineContext& c, const std::string& staffNo, const std::string& templateName, const Date& date)
{
    const db::ResultSet rows = detail::queryByStaff(
        c.employee, "select max(ddate) from tempwork where {staff} and ddate <= ?", staffNo, {detail::dateValue(date)});
    const Date latestStart = detail::dateOf(rows.empty() ? db::Value() : rows[0][0]);
    // Example: date with day number 100 and latest start 95 gives 93 < 95, so the function
    // returns. A latest start of 93 is not less than 93, so a week is created.
    if (date.dayNumber() - kDaysPerWeek < latestStart.dayNumber())
        return;
    EnsureWeekSettings(c, staffNo);
    // WeekStartForDate may overwrite the name it is given, so it gets a copy and the caller's
    // string is left alone.
    std::string weekTemplate = templateName;
    const Date start = WeekStartForDate(c, staffNo, weekTemplate, date);
    // The blank week is created with " " as its template at the resolved start, and the call makes
    // no row when that week exists already.
    CreateBlankWeek(c, staffNo, " ", start);
}

} // namespace zorv::engine
