#pragma once

#include "web/controls/SummaryCards.h"

#include <string>

namespace zorv::data {
class TdmMain;
}
namespace zorv::leave {
struct BalanceResult;
struct LeaveBalance;
} // namespace zorv::leave

namespace zorv::records {

/// The key of the leave card among the main page's summary cards.
inline constexpr const char* kLeaveCardKey = "leave";

/// A leave figure as people read it: rounded to two decimals, without
/// trailing zeros ("9.5", "16", "0.25").
std::string leaveFigureText(double figure);

/// The card of a balance: caption "Leave", figure "9.5 days left" (hours when
/// inHours; below zero past the allowance), detail "of 20.5 · 16 taken", with
/// " · 5 carried over" when the employee carried leave into the year.
web::SummaryCard leaveCard(const leave::LeaveBalance& balance, bool inHours);

/// Whose record the main page shows, and to whom.
struct LeaveCardViewer {
    std::string userStaffNo;  ///< the signed-in user's staff number
    std::string shownStaffNo; ///< the employee shown
    bool opensRequests;       ///< the card leads to the holiday requests
};

/// Shows the leave card of result, the balance just worked out for the shown
/// employee, when that is the user's own record and the figures were
/// computed; takes the card away otherwise. The unit is the one of the
/// employee's leave scheme, read through the reference cache.
void showOwnLeaveCard(web::SummaryCards& cards, data::TdmMain& dmMain, const LeaveCardViewer& viewer,
                      const leave::BalanceResult& result);

} // namespace zorv::records
