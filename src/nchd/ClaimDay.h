#pragma once

#include "common/DateTime.h"
#include "nchd/HourCodes.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::nchd {

/// Days of a claim week; a claim period is 4 or 5 of them.
inline constexpr int kDaysPerWeek = 7;
/// Weeks of the longest claim period.
inline constexpr int kMaxWeeks = 5;

/// One day of a claim: its date (none for a row past the period) and its
/// hour codes.
struct ClaimDay {
    std::optional<Date> date;
    DayCodes codes;
};

/// The counters of one day, in hours (absence days in days).
struct DayTotals {
    double onSite = 0;
    double offSite = 0;
    double total = 0;
    double unrostered = 0;
    double leave = 0;
    double study = 0;
    double annual = 0;
    double calledIn = 0;
    int absenceDays = 0;
};

/// Whether hour (0..23) lies in the rostered hours of weekday (0 = Monday):
/// 9..16 Monday to Thursday, 9..15 on Friday, none at the weekend.
bool insideRoster(int weekday, int hour);

/// The totals of day. saturday and sunday are the totals of the two days
/// after it (nothing past the period): a Friday's absence days depend on
/// them.
DayTotals recalcClaimDay(const ClaimDay& day, const DayTotals* saturday = nullptr, const DayTotals* sunday = nullptr);

/// The totals of every day, computed from the last day to the first so that
/// a Friday sees its weekend.
std::vector<DayTotals> recalcClaimTotals(const std::vector<ClaimDay>& days);

/// On-site, off-site and total hours summed over days [first, end).
struct SiteSums {
    double onSite = 0;
    double offSite = 0;
    double total = 0;
};
SiteSums sumTotals(const std::vector<DayTotals>& totals, size_t first, size_t end);

/// A new day: code "X" (or "P" on a company holiday) in the rostered hours
/// of Monday to Friday; the weekend stays empty.
ClaimDay defaultDay(const Date& date, bool companyHoliday);

/// Turns on-site hours before and after the working day into unrostered
/// ones: hours 0..8 when hour 0 is empty, hours 17..22 (16..22 on a Friday)
/// when hour 23 is empty.
void convertToUnrostered(ClaimDay& day);

/// A bulk change of the hour codes of a span of days.
struct BulkChange {
    Date from;
    Date to;
    int fromHour = 9; ///< first hour on the From day (0..23)
    int toHour = 17;  ///< the To day ends at this time (1..24)
    std::string code;
    bool standardWeekOnly = false;
};
/// Sets the code in the hours of change on every day in from..to; nothing
/// when to is before from.
void applyBulkChange(std::vector<ClaimDay>& days, const BulkChange& change);

/// A number of hours as plain, shortest decimal text ("8", "7.5", "0.25").
std::string formatHours(double hours);

} // namespace zorv::nchd
