#pragma once

#include "tools/DemoRecords.h"

#include <map>
#include <string>
#include <vector>

namespace zorv::admin {

/// Four weeks of working time before today's week for every current employee
/// of the site who does not clock: week headers, day rows and events made from
/// the employee's templates (nurses on the ward rota of early, late, night
/// and weekend weeks), with late finishes, early starts, leave and public
/// holidays, calculated by the working-time engine so the figures, band pay
/// codes and split events are those the engine itself gives.
void addEngineWeeks(RecordContext& context, const Site& site,
                    const std::map<std::string, std::vector<AbsenceSpan>>& absences);

} // namespace zorv::admin
