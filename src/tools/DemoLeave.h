#pragma once

#include "tools/DemoStaff.h"
#include "tools/TableRows.h"

#include <vector>

namespace zorv::admin {

/// Sets the leave allowance of every employee of sites to what the leave
/// calculation gives for the leave year, schemes, service bands and grades
/// that globalSet holds (Params, tCmpHSch, tCmpHall, payscale), so that the
/// master rows agree with what the server and the desktop products compute.
/// Throws std::logic_error when an allowance cannot be computed from them.
void applyDemoLeave(std::vector<Site>& sites, const DatabaseContent& globalSet);

} // namespace zorv::admin
