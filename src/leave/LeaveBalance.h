#pragma once

#include <optional>
#include <string>

namespace zorv::data {
class TdmMain;
class Dataset;
}

namespace zorv::leave {

/// What an employee has taken of the current leave year and has left, with
/// the figures of the master row it was worked out from.
struct LeaveBalance {
    double taken = 0;
    double remaining = 0;
    double allowance = 0;        ///< LeaveAllowance + nextradays
    double carried = 0;          ///< LeaveCF
    std::optional<int> schemeId; ///< ISchemeID; nothing when not set
};

/// Remaining leave: allowance + extra days − taken + carried forward.
double leaveRemaining(double allowance, double extraDays, double taken, double carried);

enum class BalanceOutcome {
    Updated,             ///< the master row now holds the new figures
    Unchanged,           ///< the master row held them already; nothing written
    LeaveYearIncomplete, ///< Params defines no leave year; the message was shown, nothing written
    NoEmployeeDatabase,  ///< the session has no employee database; nothing written
    NoEmployee,          ///< no master row has the staff number
    Failed,              ///< a database error; logged, nothing written
};

struct BalanceResult {
    BalanceOutcome outcome = BalanceOutcome::Failed;
    LeaveBalance balance; ///< the figures computed (Updated, Unchanged)
};

/// Recomputes LeaveTaken and LeaveRemaining of staffNo's master row in the
/// session's employee database: taken = the days lost of the active annual
/// leave absences lying wholly inside the leave year of Params (global HR
/// database); remaining = leaveRemaining(LeaveAllowance, nextradays (when
/// the table has it), taken, LeaveCF). Writes the two columns with one
/// update, and its audit line, only when they differ from the stored ones.
/// Uses the connections of dmMain's current request. An incomplete leave
/// year shows kLeaveYearIncomplete; database errors are logged. Never
/// throws. Callers showing the record reread it after Updated. A caller that
/// has just read the employee's MASTER row (all columns) passes it as shown:
/// the row is then read again only when the figures must be written.
BalanceResult RecalcLeaveBalance(data::TdmMain& dmMain, const std::string& staffNo,
                                 const data::Dataset* shown = nullptr) noexcept;

} // namespace zorv::leave
