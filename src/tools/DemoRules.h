#pragma once

#include "engine/WorkTimeRules.h"
#include "tools/TableRows.h"

#include <string_view>
#include <vector>

namespace zorv::admin {

/// Whether the installation runs the break rules (global.ini CheckWTCalcs):
/// the demo's weeks are calculated with the same switch.
inline constexpr bool kInstallationBreakRules = true;

/// The company work-time rules (tOverExp): the lunch rule of "Day Hours"
/// for a plain installation; for the demo, each kind of rule of its schemes
/// (late start, early finish, lunch, the Sunday pay code, flexi core hours).
void addCompanyRuleRows(DatabaseContent& work, bool complete);

/// The demo's company rules of scheme as the engine reads them, in the order
/// they run.
const std::vector<engine::rules::CompanyRule>& demoCompanyRules(std::string_view scheme);

} // namespace zorv::admin
