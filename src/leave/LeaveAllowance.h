#pragma once

#include "common/DateTime.h"
#include "leave/LeaveRules.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorv::leave {

// The annual leave allowance of an employee for the current leave year, from
// the leave scheme (tCmpHSch), its service bands (tCmpHall) or the pay grade
// (payscale), the service dates and the whole-time equivalent.

/// A leave scheme row.
struct LeaveScheme {
    int id = 0;
    std::string name;            ///< AScheme, used in messages
    std::string leaveType;       ///< AType: the unit the leave is counted in
    StartMonthRule startMonth;   ///< IMonthlyType, iMonthConsidered, lIncludeWeekends
    bool banded = false;         ///< lAllPerMthServed: off = a fixed amount per month served in the first year
    double daysPerMonthServed = 0; ///< IAllPerMthServed
    bool rounding = false;       ///< lRounding: round by roundingType, else cut to two decimals
    int roundingType = 0;        ///< iRoundingType
    bool useGrades = false;      ///< lUseGrades: the pay grade's annual leave instead of the bands
};

/// A service band: the days a year for service-year numbers from..to.
struct AllowanceBand {
    int fromYears = 0;
    int toYears = 0;
    double days = 0;
};

/// What the employee record says about service.
struct ServiceFacts {
    std::optional<Date> schemeEffective; ///< DSchEffDate; the service start when set
    std::optional<Date> joined;          ///< DateOfJoin; the service start otherwise
    std::optional<Date> leaving;         ///< DateofLeaving
    std::optional<Date> contractEnd;     ///< ContractEndDate
    double wte = 1;                      ///< NWTE; 0 counts as 1
};

/// Where the allowance finds a grade's annual leave and a band's days; both
/// throw LeaveRuleError (or a database error) when there is none.
struct AllowanceSources {
    std::function<int()> gradeLeave;
    std::function<double(int serviceYears)> bandDays;
};

/// The allowance in days for the leave year: pro-rated at the service
/// anniversary between two bands, by months served in the first service
/// year, cut short by a leaving date or contract end inside the leave year,
/// rounded (or cut to two decimals) and multiplied by the whole-time
/// equivalent. Throws LeaveRuleError when a rule cannot be applied.
double annualAllowance(const LeaveScheme& scheme, const LeaveYear& year, const ServiceFacts& service,
                       const AllowanceSources& sources);

/// The days of the one band of bands covering serviceYears; throws
/// LeaveRuleError ("Allowance for n years does not exist for Scheme : name")
/// unless exactly one does.
double bandAllowance(std::span<const AllowanceBand> bands, int serviceYears, const std::string& schemeName);

/// The text of a grade that payscale lacks.
inline constexpr const char* kNoSuchGrade = "This grade does not exist.";
/// The text of a leave year that Params does not define.
inline constexpr const char* kLeaveYearIncomplete = "Leave Year End Date must be completed!";

} // namespace zorv::leave
