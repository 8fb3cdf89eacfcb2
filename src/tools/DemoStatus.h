#pragma once

#include "tools/DemoCalendar.h"
#include "tools/DemoStaff.h"

#include <filesystem>

namespace zorv::admin {

/// The status board of the demo, after the clock's demo rows: eight
/// clocking nurses of the Ward rota (the employee login 1005 among them) and
/// one nurse on the 37.5 hour week. Today four are in on time, one is 20 and
/// one 45 minutes late (the latter with a late entry), one is out since
/// lunch, one is on annual leave (its time records booked by the engine) and
/// one is not in yet.
void addDemoStatus(const std::filesystem::path& home, const Site& site, const DemoCalendar& calendar);

} // namespace zorv::admin
