#pragma once

#include "tools/DemoCalendar.h"
#include "tools/DemoStaff.h"

#include <filesystem>
#include <string>

namespace zorv::db {
class Connection;
}

namespace zorv::admin {

/// The status board of the demo, after the clock's demo rows: eight
/// clocking nurses of the Ward rota (the employee login 1005 among them) and
/// one nurse on the 37.5 hour week. Today four are in on time, one is 20 and
/// one 45 minutes late (the latter with a late entry), one is out since
/// lunch, one is on annual leave (its time records booked by the engine) and
/// one is not in yet.
void addDemoStatus(const std::filesystem::path& home, const Site& site, const DemoCalendar& calendar);

/// Moves the board's day of annual leave in the employee database named
/// database (open in employees) from the demo's day from to the day to: the
/// nurse's time records of from lose the leave (the day as a new week has
/// it, recalculated), the leave is booked on to through the engine as the
/// demo books it, then the Absence row moves. The leave balance stays as it
/// is: the day still counts once. Returns the absences moved (none when from
/// is to or the database has no such leave). Throws when a step fails; a
/// second run then finds the leave still on from and completes the move.
int moveDemoLeave(const std::filesystem::path& home, db::Connection& employees, const std::string& database,
                  const Date& from, const Date& to);

} // namespace zorv::admin
