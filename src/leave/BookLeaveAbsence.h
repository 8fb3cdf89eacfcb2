#pragma once

#include "common/DateTime.h"
#include "leave/LeaveBalance.h"

#include "data/ApplyWithAudit.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv::data {
class Dataset;
class TdmGlobal;
class TdmMain;
} // namespace zorv::data

namespace zorv::leave {

/// An approved leave to be stored as an Absence row.
struct LeaveBooking {
    std::string staffNo;
    std::string category;  ///< ACATEGORY
    std::string reason;    ///< AREASON
    std::string leaveType; ///< AABSTYPE
    std::string notes;     ///< MNOTES
    bool isAnnualLeave = false;
    DateTime start;
    DateTime end;
    double days = 0;       ///< DaysLost, in the unit of the employee's scheme
    double absHours = 0;   ///< NABSHOURS, when the table has it
    bool toTimeSystem = false; ///< also queue the holiday for the time-and-attendance side
};

/// The page-level services a booking uses; each is optional.
struct BookingServices {
    /// The absence screen's mandatory-field check on the new row: the message
    /// to show when a mandatory column is empty, nothing when the row passes.
    std::function<std::optional<std::string>(data::Dataset& absence)> missingMandatory = {};
    /// The absence dataset's automatic career entries for the new row (filled
    /// and checked): they are added to plan, which commits with the row; a
    /// failed booking leaves none.
    std::function<void(data::Dataset& absence, data::SavePlan& plan)> careerEntries = {};
    /// The session's global module: needed when the booking goes to the time system.
    data::TdmGlobal* dmGlobal = nullptr;
    /// Other writes that stand or fall with the absence row (the decision on
    /// the request it books): run in the same transaction after the row. A
    /// step's {absenceKey} marker, as a parameter value, is replaced by the
    /// new row's IKEY.
    std::vector<data::TransactionStep> steps = {};
};

/// The parameter value a booking step uses for the key of the booked row.
inline constexpr const char* kBookedAbsenceKey = "{absenceKey}";

struct BookingResult {
    bool booked = false;  ///< the Absence row is committed
    int absenceKey = 0;   ///< its IKEY, when booked
    std::string failure;  ///< why nothing was booked (empty when a check's message was shown)
    bool stepChangedNothing = false;   ///< nothing was booked: a mustChangeRow step found its row changed
    std::vector<std::string> warnings; ///< steps after the commit that failed (also in the error log)
    BalanceResult balance; ///< the balance recomputed after the booking
};

/// Books an approved leave through dmMain's absence dataset (qryEmpAbs):
/// career entries, a new row keyed by NextUnique, the mandatory-field check,
/// the absence check (CheckAbsenceRecord), DaysLost and NHours or NDays from
/// days by the scheme's leave type, then one commit with its audit lines.
/// Once that commit is done the booking stands: setting NABSHOURS, queueing
/// the time-system update and recomputing the balance are attempted in turn
/// and their failures returned as warnings. The absence dataset is closed
/// afterwards in every case. Never throws.
BookingResult BookLeaveAbsence(data::TdmMain& dmMain, const LeaveBooking& booking,
                               const BookingServices& services = {}) noexcept;

struct RemovalResult {
    bool removed = false;
    std::string failure;
    bool stepChangedNothing = false; ///< nothing was removed: a mustChangeRow step found its row changed
    BalanceResult balance;
};

/// Deletes the absence absenceKey of staffNo through qryEmpAbs (audited) and
/// recomputes the balance; removed is false when there is no such row or the
/// delete fails. Never throws.
RemovalResult RemoveLeaveAbsence(data::TdmMain& dmMain, const std::string& staffNo, int absenceKey) noexcept;
/// The same, with steps committed in the delete's transaction (a delete that
/// fails or a step marked mustChangeRow that changes nothing leaves both the
/// absence and the steps' rows as they were).
RemovalResult RemoveLeaveAbsence(data::TdmMain& dmMain, const std::string& staffNo, int absenceKey,
                                 const std::vector<data::TransactionStep>& steps) noexcept;

} // namespace zorv::leave
