#pragma once

#include "common/DateTime.h"
#include "common/Error.h"

#include <optional>
#include <string>

namespace zorv::leave {

// The calendar and rounding rules of the annual leave allowance: no database,
// no clock. The desktop HR product fills the same master columns, so these
// follow its rules to the day.

/// A rule that cannot be applied (an unknown grade, no allowance band, an
/// undefined rule number); the text is what the user is told (category
/// Validation).
class LeaveRuleError : public Error {
public:
    explicit LeaveRuleError(const std::string& message) : Error(ErrorCategory::Validation, message) {}
};

/// The leave year, both days included.
struct LeaveYear {
    Date start;
    Date end;
};

/// Days in month of year (Gregorian: February has 29 in leap years).
int daysInMonth(int year, int month);

/// The anniversary of start years later; a start on 29 February falls on
/// 28 February in years without a 29th.
Date serviceAnniversary(const Date& start, int years);

/// The number of service years from start that end reaches: completed years
/// plus one (0 when end is before start, 1 in the first year, and so on).
int serviceYearNumber(const Date& start, const Date& end);

/// The leave year cut at the service anniversary that falls in it:
/// firstYears = the service years completed by the leave year's start (the
/// band before the anniversary), secondYears = firstYears + 1 (after it),
/// firstShare and secondShare = the parts of a 365-day year on either side.
struct LeaveYearSplit {
    int firstYears = 0;
    int secondYears = 0;
    double firstShare = 0;
    double secondShare = 0;
};

/// Splits the period from leaveYearStart to periodEnd at the anniversary of
/// serviceStart. The anniversary is found by steps of 366 days from a date
/// in a leap year and 365 days otherwise (as the desktop product counts).
LeaveYearSplit splitLeaveYear(const Date& serviceStart, const Date& periodEnd, const Date& leaveYearStart);

/// Where the leave period ends: the leaving date when it lies in the leave
/// year, else (only without a leaving date) the contract end when it lies in
/// the leave year, else the leave year's end.
Date leavePeriodEnd(const LeaveYear& year, const std::optional<Date>& leaving, const std::optional<Date>& contractEnd);

/// The days from from to to, both included, skipping Saturdays and Sundays
/// unless includeWeekends; 0 when to is before from.
long long countWorkingDays(const Date& from, const Date& to, bool includeWeekends);

/// How a scheme decides whether the month service starts in counts as served.
struct StartMonthRule {
    int monthlyType = 0;     ///< 0 first day only, 1 calendar days left, 2 working days left
    int daysConsidered = 0;  ///< the threshold of types 1 and 2
    bool includeWeekends = false;
};

/// Whether the month of start counts as a month served. Throws LeaveRuleError
/// for a monthly type other than 0, 1 and 2.
bool startMonthCounts(const StartMonthRule& rule, const Date& start);

/// Month of to − month of from, plus 12 when to lies in a later year,
/// clamped to 0..12.
int monthsBetween(const Date& from, const Date& to);

/// A leave figure rounded by a scheme's rounding type (0 nearest, 1 nearest
/// half, 2 next whole up, 3 next half up, 4 whole down, 5 half down; ties go
/// to the even number); whole figures stay as they are. Throws
/// LeaveRuleError for any other type.
double roundLeave(int roundingType, double x);

/// x cut (toward zero) to two decimals as its 15-digit decimal text reads, so
/// 20.29 stays 20.29 although 20.29 × 100 is just below 2029 in binary.
double truncToTwoPlaces(double x);

} // namespace zorv::leave
