#pragma once

#include "common/DateTime.h"

#include <optional>
#include <string>

namespace zorv::data {
class TdmMain;
}

namespace zorv::clock {

/// One row of the clock controllers' transaction log (CONTROLLER_LOGIN_INFO
/// of the global work database), which the terminal products share.
struct ControllerTransaction {
    std::string staffNo;
    int controller = 0;
    int timeUser = 1;
    int accessGranted = 0;
    DateTime when;
    /// Written only by the writers that fill them (the timesheet clocking);
    /// left NULL otherwise. An area makes the row a controller of type 2.
    std::optional<int> readerSide;
    std::optional<std::string> supervisor;
    std::optional<std::string> area;
};

/// The controller numbers of the two writers.
inline constexpr int kWebClockController = -1;
inline constexpr int kTimesheetController = 999;

/// Adds the row in a transaction of its own: a new LOGIN_NUM from the unique
/// counter, EMP_NUM from CONTROLLER_EMP_INFO (the staff number itself when
/// it has none), PIN "xxxx", validated. Throws on database errors.
void WriteControllerTransaction(data::TdmMain& main, const ControllerTransaction& row);

} // namespace zorv::clock
