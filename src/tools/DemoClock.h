#pragma once

#include "tools/DemoCalendar.h"
#include "tools/DemoStaff.h"

#include <filesystem>

namespace zorv::admin {

/// The clocking side of the demo installation in home, after its databases
/// and INI files were written: the login page's Clock, Timesheet and
/// supervisor board buttons, the clock pages on site's database, part of
/// the Nursing team in since this morning at different places (the others
/// and the employee login out since yesterday), a controller number for
/// every nurse, and the last weeks of timesheet clockings of the employee
/// login (staff number 1005).
void addDemoClock(const std::filesystem::path& home, const Site& site, const DemoCalendar& calendar);

} // namespace zorv::admin
