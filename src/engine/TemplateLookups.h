#pragma once

#include "engine/OvertimeScheme.h"
#include "engine/TemplateWeek.h"

#include <optional>
#include <string>

namespace zorv::db {
class Connection;
class Row;
} // namespace zorv::db

namespace zorv::engine {

// Look-ups in the global work database (templates and schemes are kept by
// the desktop products and only read here). Names compare case-insensitively;
// database errors are raised to the caller.

/// Every weekday row of the week template name (no rows: an empty template).
TemplateWeek loadTemplateWeek(db::Connection& work, const std::string& name);
/// The cycle template name, or nothing when name is not a cycle.
std::optional<CycleTemplate> loadCycle(db::Connection& work, const std::string& name);
/// The overtime scheme name, or nothing when there is no such row.
std::optional<OvertimeScheme> loadScheme(db::Connection& work, const std::string& name);
/// A TOVERTME row (with at least the columns the engine reads) as a scheme.
OvertimeScheme schemeOfRow(const db::Row& row);

std::string TemplateDayStart(db::Connection& work, const std::string& name, const std::string& dayName);
std::string TemplateDayEnd(db::Connection& work, const std::string& name, const std::string& dayName);
Minutes TemplateDayMinutes(db::Connection& work, const std::string& name, const std::string& dayName);
Minutes TemplateWeekMinutes(db::Connection& work, const std::string& name);
/// ASTART of a working day of the template, else "ERROR".
std::string TemplateDayStartIfWorking(db::Connection& work, const std::string& name, const std::string& dayName);
/// The week template of the cycle on date (see CycleWeekTemplate); the name
/// itself when it is no cycle.
std::string CycleWeekTemplate(db::Connection& work, const std::string& cycleName, const Date& date);

} // namespace zorv::engine
