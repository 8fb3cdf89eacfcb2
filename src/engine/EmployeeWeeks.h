#pragma once

#include "common/DateTime.h"
#include "data/db/ResultSet.h"
#include "data/db/Value.h"
#include "engine/EngineContext.h"
#include "engine/TemplateWeek.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::db {
class Connection;
}

namespace zorv::engine {

// The employee's working-time settings and the resolution of week templates
// and week starts. Staff numbers compare upper-cased on both sides.

/// The employee's overtime scheme name (TWEEKTPL.AOVERTIME, trimmed); empty
/// without a settings row.
std::string EmployeeOvertimeScheme(EngineContext& context, const std::string& staffNo);
/// ATEMPLATE of the employee's day row of date; empty when there is none.
std::string EmployeeTemplateForDate(EngineContext& context, const std::string& staffNo, const Date& date);
/// The week template of a cycle employee on date: the day row's template, else
/// the cycle's week; empty for an employee whose template is no cycle.
std::string EmployeeCycleTemplateForDate(EngineContext& context, const std::string& staffNo, const Date& date);
/// DWEEKDATE of the employee's day row of date; nothing when there is none.
std::optional<Date> WeekDateOfDay(EngineContext& context, const std::string& staffNo, const Date& date);

/// The week start of date for the employee. On a cycle template: the day on
/// or before date with the cycle start's weekday, and templateName becomes
/// the cycle's week template there. Otherwise templateName stays as passed and
/// the week start is the week date of the employee's day row of date, else
/// the configured week-start weekday on or before date (today's date with
/// the legacy switch on).
Date WeekStartForDate(EngineContext& context, const std::string& staffNo, std::string& templateName, const Date& date);

/// Sets the template of the employee's day row of date; nothing without one.
void SetEmployeeDayTemplate(EngineContext& context, const std::string& templateName, const std::string& staffNo,
                            const Date& date);
/// Gives the employee a working-time settings row (default template, scheme
/// "Day Hours", switches off) unless there is one.
void EnsureWeekSettings(EngineContext& context, const std::string& staffNo);
/// Creates a blank week for date when the employee's latest week starts seven
/// or more days before it.
void EnsureRecentWeek(EngineContext& context, const std::string& staffNo, const std::string& templateName,
                      const Date& date);

/// A blank week: header (scheme in use) and seven day rows with no expected
/// time, in one transaction. False when the week exists already.
bool CreateBlankWeek(EngineContext& context, const std::string& staffNo, const std::string& templateName,
                     const Date& weekStart);
/// The employee's week from a template: header, seven day rows and, unless the
/// employee clocks, the template's events; allowances of the previous week
/// carried forward when the settings say so. Everything is applied in one
/// transaction, or nothing: an error while building the rows cancels them and
/// is raised. False when the week exists already.
bool CreateEmployeeWeek(EngineContext& context, const std::string& staffNo, const std::string& templateName,
                        const Date& weekStart);

namespace detail {
/// Runs sql, whose "{staff}" stands for the staff-number condition (see
/// data/StaffMatch.h: upper-cased on both sides), with the staff number as
/// first parameter and more after it.
db::ResultSet queryByStaff(db::Connection& connection, const std::string& sql, const std::string& staffNo,
                           const std::vector<db::Value>& more = {});
/// Whether a new week starting weekStart would clash with the employee's
/// rows: a week header or day rows of that week start, or a day row of
/// another week dated within its seven days.
bool weekExists(db::Connection& employee, const std::string& staffNo, const Date& weekStart);

/// The employee's settings row as the week functions read it.
struct WorkSettings {
    std::string templateName;   ///< ATEMPLATE, or the configured default without a row
    std::string overtimeScheme; ///< AOVERTIME, trimmed; empty without a row
};
WorkSettings readWorkSettings(EngineContext& context, const std::string& staffNo);

/// The pay code and area that the employee's template and holiday events
/// carry instead of their own, when the master columns the settings name
/// hold a known pay code or area.
struct EventOverrides {
    std::optional<std::string> payCode;
    std::optional<int> area;
};
EventOverrides eventOverridesOf(EngineContext& context, const std::string& staffNo);

/// WeekStartForDate for an employee whose working template's cycle is known
/// (nothing: the template is no cycle).
Date weekStartOf(EngineContext& context, const std::string& staffNo, const std::optional<CycleTemplate>& cycle,
                 std::string& templateName, const Date& date);
} // namespace detail

} // namespace zorv::engine
