#pragma once

#include "common/DateTime.h"
#include "engine/EmployeeWeeks.h"
#include "engine/EngineContext.h"
#include "engine/TemplateWeek.h"

#include <optional>
#include <string>

namespace zorv::engine {

/// The employee's week template on date, used wherever the expected day of an
/// employee is needed (absence booking, the working-time rules, lateness):
/// the template of the employee's day row of date; else, on a cycle, the
/// cycle's week template on date; else the template of the settings row, or
/// the configured default. With [EmpWork] LegacyWeekStart only employees on a
/// cycle have one (empty otherwise).
std::string EmployeeWeekTemplateOn(EngineContext& context, const std::string& staffNo, const Date& date);

namespace detail {
/// EmployeeWeekTemplateOn from rows already read: the day row's template
/// (empty: none), the cycle of the working template (nothing: no cycle) and
/// the settings row.
std::string weekTemplateOn(const std::string& dayRowTemplate, const std::optional<CycleTemplate>& cycle,
                           const WorkSettings& settings, const std::string& defaultTemplate, bool legacy,
                           const Date& date);
} // namespace detail

} // namespace zorv::engine
