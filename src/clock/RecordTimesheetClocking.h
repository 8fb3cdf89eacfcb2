#pragma once

#include "common/DateTime.h"

#include <string>

namespace zorv::data {
class TdmMain;
}

namespace zorv::clock {

/// Where a clocking is written: the session's main data module (its request
/// connections, the unique counter and the audit trail) connected to the
/// employee database, the user named on the audit lines, and the employee
/// database's name (clockings are serialised per database and staff number).
struct ClockingStores {
    data::TdmMain& main;
    std::string user;
    std::string employeeDatabase;
};

/// How a timesheet clocking ended.
struct ClockingOutcome {
    bool recorded = false;
    /// What the user is told: "Clocking recorded", or why it was not.
    std::string message;
};

/// Records a clocking of staffNo at when in the employee's weekly timesheet
/// and in the controllers' log.
///
/// The sheet part runs first, serialised per staff number and in one
/// transaction: the week's TIMES row (week ending on the Sunday on or after
/// the day, added when missing), its TmeSheet row (added when missing), the
/// punch in the day's first empty column of start, lunch start and lunch end
/// (then end, replacing an earlier end), the day's hours, the week total and
/// the TIMES totals and overtime. Only after that commit is the controller
/// row written, so a retry after a failure never counts the clocking twice;
/// a failed controller row is logged and the clocking still counts.
ClockingOutcome RecordTimesheetClocking(ClockingStores& stores, const std::string& staffNo, const DateTime& when);

} // namespace zorv::clock
