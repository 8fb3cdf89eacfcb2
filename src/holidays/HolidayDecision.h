#pragma once

#include "common/DateTime.h"
#include "leave/BookLeaveAbsence.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::data {
class TdmMain;
}

namespace zorv::holidays {

/// What a decider (or the requester, for Cancelled) decides.
enum class DecisionKind { Approved, Denied, UnderReview, Cancelled };

/// The stored status of kind ("Under Review" and so on).
const char* statusText(DecisionKind kind);

inline constexpr const char* kAlreadyApproved = "This request has already been approved.";
inline constexpr const char* kChangedByAnotherUser = "This request was changed by another user.";

/// One decision on the request key, taken on the list the user saw.
struct Decision {
    int key = 0;
    std::string statusShown; ///< the status the server's copy of the list showed
    DecisionKind kind = DecisionKind::Approved;
    std::string comment;
    /// Approved: the absence to book (staff number, category, days …).
    std::optional<leave::LeaveBooking> booking;
    std::string userName;
    std::string actingStaffNo; ///< the user's own staff number (for the mail)
    DateTime now;
};

enum class DecisionOutcome {
    Done,
    NotFound,             ///< no such request
    AlreadyApproved,      ///< approving an approved request that has its absence
    ChangedByAnotherUser, ///< its status is no longer the one shown
    NotBooked,            ///< the absence could not be booked (or removed); nothing changed
};

struct DecisionResult {
    DecisionOutcome outcome = DecisionOutcome::NotFound;
    std::string failure;               ///< NotBooked: why (empty when a check's message was shown)
    int absenceKey = 0;                ///< IHOLIKEY after the decision
    std::vector<std::string> warnings; ///< what failed after the commit
    bool booked = false;               ///< this decision booked an absence
    bool removed = false;              ///< this decision removed the booked absence

    bool done() const { return outcome == DecisionOutcome::Done; }
};

/// Decides: one transaction writes the request's status, LCANCEL, IHOLIKEY
/// and logs, conditional on the status shown, together with the absence
/// booked on approval or removed on Denied and Cancelled. Under Review keeps
/// the absence and its key; approving a request whose IHOLIKEY still names
/// an absence books nothing new. The balance is recomputed and the mail of
/// the decision (when [Holiday] Email) sent after the commit. Runs under the
/// employee's serialisation lock. Database errors before the commit throw,
/// with nothing written.
DecisionResult ApplyHolidayDecision(data::TdmMain& dmMain, const Decision& decision,
                                    const leave::BookingServices& services = {});

/// The mail template of a decision.
const char* templateOf(DecisionKind kind);

} // namespace zorv::holidays
