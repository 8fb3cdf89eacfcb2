#pragma once

#include "session/FirstScreen.h"

namespace zorv::records {

// The tags of the record screens (rows of ttagevts) that pages name in code.

/// The employee details screen: the first screen and the one of the leave figures.
inline constexpr int kDetailsScreen = session::kFirstScreen;
/// The appraisal screen, which opens the appraisal page instead of a record screen.
inline constexpr int kAppraisalScreen = 670;
/// The absence screen: the only one with the holiday print and the absence sign-off.
inline constexpr int kAbsenceScreen = 710;

/// The fixed items that rights add to the navigation bar; each tag is the
/// negative number its item carries in place of a screen tag.
enum class FixedItemTag : int {
    Flexi = -1,
    Status = -2,
    EmpWeek = -3,
    CreateWeek = -4,
    Nchd = -5,
    NchdApproval = -6,
    Rostered = -7,
    WorkSchedule = -8,
    TimeKeeper = -9,
    Signoff = -10,
    Reports = -11,
    Ewtd = -12,
    WorkingTrend = -13,
    AdvanceAllowance = -14,
    Appraisal = -15,
    QuickEdit = -16,
    Turnover = -17,
    Expenses = -18,
};

constexpr int tagOf(FixedItemTag item) { return static_cast<int>(item); }

} // namespace zorv::records
