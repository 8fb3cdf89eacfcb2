/*
 * Calendar and rounding helpers for the leave allowance, working on Date values and numbers only.
 * serviceYearNumber is built on serviceAnniversary. splitLeaveYear steps through anniversaries on
 * its own fixed day counts. startMonthCounts and roundLeave choose their rule by a scheme's type
 * number and throw LeaveRuleError for numbers they do not know. truncToTwoPlaces cuts a value
 * through its decimal text.
 */
#include "leave/LeaveRules.h"

#include "leave/LeaveDays.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace zorv::leave {

namespace {

constexpr int kMonthsPerYear = 12;
constexpr int kDaysPerYear = 365;
constexpr int kDaysPerLeapYear = 366;
constexpr double kHundred = 100;
constexpr int kSignificantDigits = 15;

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

long long daysFrom(const Date& from, const Date& to) { return to.dayNumber() - from.dayNumber(); }

/// The integer a decimal text holds, or nothing when it holds anything else.
std::optional<long long> wholeNumber(std::string_view text)
{
    long long value = 0;
    // Text with anything after the digits, or empty text, gives nothing; a leading minus sign is
    // accepted.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    // The month is clamped, so 0 reads January's 31 and 13 reads December's 31 instead of indexing
    // out of range.
    return kDays[std::clamp(month, 1, kMonthsPerYear) - 1];
}

Date serviceAnniversary(const Date& start, int years)
{
    const int year = start.year + years;
    // The day is capped at the month's length: 29 Feb 2020 plus 1 year gives 28 Feb 2021.
    return Date{year, start.month, std::min(start.day, daysInMonth(year, start.month))};
}

int serviceYearNumber(const Date& start, const Date& end)
{
    if (end < start)
        return 0;
    // Every anniversary before the year of end has passed; count on from there.
    int n = std::max(0, end.year - start.year - 1);
    while (end >= serviceAnniversary(start, n))
        ++n;
    return n;
}

LeaveYearSplit splitLeaveYear(const Date& serviceStart, const Date& periodEnd, const Date& leaveYearStart)
{
    LeaveYearSplit split;
    Date anniversary = serviceStart;
    // serviceStart itself counts when it is on or before leaveYearStart. Each step adds 366 days
    // when the current anniversary's year is a leap year, else 365, so the stepped date can move
    // off the calendar anniversary.
    while (anniversary <= leaveYearStart) {
        ++split.firstYears;
        anniversary = anniversary.addDays(isLeapYear(anniversary.year) ? kDaysPerLeapYear : kDaysPerYear);
    }
    split.secondYears = split.firstYears + 1;
    if (split.firstYears == 0) {
        // Service began after the leave year's start. The share runs from the service start to the
        // period end, and unlike the case below it does not add 1 for the end day.
        split.firstShare = static_cast<double>(daysFrom(serviceStart, periodEnd)) / kDaysPerYear;
        return split;
    }
    if (anniversary >= periodEnd) {
        // No anniversary falls before the period end, so the first band takes the whole period,
        // both days included.
        split.firstShare = static_cast<double>(daysFrom(leaveYearStart, periodEnd) + 1) / kDaysPerYear;
        return split;
    }
    split.firstShare = static_cast<double>(daysFrom(leaveYearStart, anniversary)) / kDaysPerYear;
    // The second share is the rest of a whole year, not the rest of the period.
    split.secondShare = 1 - split.firstShare;
    return split;
}

Date leavePeriodEnd(const LeaveYear& year, const std::optional<Date>& leaving, const std::optional<Date>& contractEnd)
{
    auto inLeaveYear = [&](const Date& date) { return date >= year.start && date <= year.end; };
    if (leaving)
        return inLeaveYear(*leaving) ? *leaving : year.end;
    if (contractEnd && inLeaveYear(*contractEnd))
        return *contractEnd;
    return year.end;
}

long long countWorkingDays(const Date& from, const Date& to, bool includeWeekends)
{
    return countLeaveDays(from, to, includeWeekends);
}

bool startMonthCounts(const StartMonthRule& rule, const Date& start)
{
    const Date monthEnd{start.year, start.month, daysInMonth(start.year, start.month)};
    switch (rule.monthlyType) {
    case 0:
        return start.day == 1;
    case 1:
        // Days left include the start day: a start on 20 April leaves 30 − 20 + 1 = 11.
        return monthEnd.day - start.day + 1 >= rule.daysConsidered;
    case 2:
        return countWorkingDays(start, monthEnd, rule.includeWeekends) >= rule.daysConsidered;
    default:
        throw LeaveRuleError("Monthly type " + std::to_string(rule.monthlyType) + " of the leave scheme is unknown.");
    }
}

int monthsBetween(const Date& from, const Date& to)
{
    // From November 2023 to February 2024 gives 2 − 11 + 12 = 3. Any later year adds only 12,
    // whatever the gap in years.
    int months = to.month - from.month;
    if (to.year > from.year)
        months += kMonthsPerYear;
    return std::clamp(months, 0, kMonthsPerYear);
}

double roundLeave(int roundingType, double x)
{
    // The type is checked before the whole-number test, so a bad type throws even for a whole x.
    if (roundingType < 0 || roundingType > 5)
        throw LeaveRuleError("Rounding type " + std::to_string(roundingType) + " of the leave scheme is unknown.");
    if (x == std::trunc(x))
        return x;
    // nearbyint rounds ties to even in the default rounding mode.
    switch (roundingType) {
    case 0:
        return std::nearbyint(x);
    case 1:
        // For example, 2.25 gives nearbyint(4.5) = 4, so 2.0.
        return std::nearbyint(2 * x) / 2;
    case 2:
        return std::trunc(x) + 1;
    case 3:
        // 2.2 gives (4 + 1) / 2 = 2.5; an exact 2.5 also moves on, to 3.0.
        return (std::trunc(2 * x) + 1) / 2;
    case 4:
        return std::trunc(x);
    default:
        // 2.7 gives trunc(5.4) / 2 = 2.5.
        return std::trunc(2 * x) / 2;
    }
}

double truncToTwoPlaces(double x)
{
    const double hundredths = x * kHundred;
    if (hundredths == 0)
        return 0;
    char text[64];
    // With 15 significant digits, 20.29 × 100 prints as "2029". The digits before any '.' are
    // kept, and text that is not a plain integer gives 0.
    std::snprintf(text, sizeof text, "%.*g", kSignificantDigits, hundredths);
    std::string_view digits(text);
    digits = digits.substr(0, digits.find('.'));
    return static_cast<double>(wholeNumber(digits).value_or(0)) / kHundred;
}

} // namespace zorv::leave
