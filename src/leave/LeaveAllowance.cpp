#include "leave/LeaveAllowance.h"

#include <algorithm>

namespace zorv::leave {

namespace {

constexpr int kMonthsPerYear = 12;
constexpr int kFirstServiceYear = 1;

Date serviceStart(const ServiceFacts& service)
{
    if (service.schemeEffective)
        return *service.schemeEffective;
    if (service.joined)
        return *service.joined;
    throw LeaveRuleError("The employee has neither a scheme effective date nor a date of joining.");
}

/// The band days on either side of the anniversary, weighted by the share of
/// the leave year each covers.
double bandedAllowance(const LeaveYearSplit& split, const AllowanceSources& sources)
{
    return sources.bandDays(split.firstYears) * split.firstShare + sources.bandDays(split.secondYears) * split.secondShare;
}

/// The first service year: the months served count, the start month by the
/// scheme's rule.
double firstYearAllowance(const LeaveScheme& scheme, const LeaveYear& year, Date start, const Date& end,
                          const LeaveYearSplit& split, const AllowanceSources& sources)
{
    const int startMonth = startMonthCounts(scheme.startMonth, start) ? 1 : 0;
    start = std::max(start, year.start);
    const int monthsServed = std::min(kMonthsPerYear, startMonth + monthsBetween(start, end));
    if (!scheme.banded)
        return monthsServed * scheme.daysPerMonthServed;
    if (scheme.useGrades)
        return static_cast<double>(sources.gradeLeave()) / kMonthsPerYear * monthsServed;
    // The banded allowance is already pro-rated by the share of the year
    // served; the first-year band must exist all the same.
    sources.bandDays(kFirstServiceYear);
    return bandedAllowance(split, sources);
}

} // namespace

double annualAllowance(const LeaveScheme& scheme, const LeaveYear& year, const ServiceFacts& service,
                       const AllowanceSources& sources)
{
    const double wte = service.wte == 0 ? 1 : service.wte;
    const Date start = serviceStart(service);
    const Date end = leavePeriodEnd(year, service.leaving, service.contractEnd);
    // A starter entered ahead of a later leave year has served none of this one.
    if (start > end)
        return 0;
    const int serviceYear = serviceYearNumber(start, end);
    const LeaveYearSplit split = splitLeaveYear(start, end, year.start);

    double days = 0;
    if (serviceYear == kFirstServiceYear)
        days = firstYearAllowance(scheme, year, start, end, split, sources);
    else if (scheme.useGrades)
        days = sources.gradeLeave();
    else
        days = bandedAllowance(split, sources);
    days = std::max(0.0, days);

    days = scheme.rounding ? roundLeave(scheme.roundingType, days) : truncToTwoPlaces(days);
    days *= wte;
    return scheme.rounding ? roundLeave(scheme.roundingType, days) : days;
}

double bandAllowance(std::span<const AllowanceBand> bands, int serviceYears, const std::string& schemeName)
{
    const AllowanceBand* found = nullptr;
    int matches = 0;
    for (const AllowanceBand& band : bands) {
        if (band.fromYears <= serviceYears && band.toYears >= serviceYears) {
            found = &band;
            ++matches;
        }
    }
    if (matches != 1)
        throw LeaveRuleError("Allowance for " + std::to_string(serviceYears) +
                             " years does not exist for Scheme : " + schemeName);
    return found->days;
}

} // namespace zorv::leave
