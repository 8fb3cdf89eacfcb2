#pragma once

#include "tools/AdminExit.h"

#include <ostream>
#include <string>
#include <vector>

namespace zorv::admin {

/// "demo-today --home DIR [--today dd/mm/yyyy]": moves the clocking board of
/// a demo installation to the current date (or the date given), so the
/// status board looks live whatever day the demo was built. In every
/// employee database the demo's day is the latest date of the TEMPIN
/// clockings; every clocking (last and first) moves by the days from it to
/// today, keeping its time, the late entries of that day move to today, and
/// so does the board's day of annual leave: its Absence row and its time
/// records (see moveDemoLeave). Nothing changes when the demo's day is today.
ExitCode runDemoToday(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace zorv::admin
