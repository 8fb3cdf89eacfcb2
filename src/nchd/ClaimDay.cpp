/*
 * Hour-by-hour arithmetic of a doctor's claim days: the default roster, per-day totals from the
 * hour code table, called-in hours, absence days, bulk edits and conversion to unrostered codes.
 * Weekday numbers 5 and above are the weekend, and 4 is Friday, whose rostered hours end at 15
 * instead of 16. recalcClaimTotals computes days backwards so a Friday can look at the next two
 * days' totals when it counts weekend absence.
 */
#include "nchd/ClaimDay.h"

#include <fmt/format.h>

#include <cmath>

namespace zorv::nchd {

namespace {

constexpr int kFriday = 4;
constexpr int kSaturday = 5;
constexpr int kRosterFirstHour = 9;
constexpr int kRosterLastHour = 16;
constexpr int kFridayLastHour = 15;
constexpr double kFridayLeaveForWeekend = 7;
constexpr double kFullLeaveDay = 8;
constexpr int kWeekendAbsenceDays = 3;
constexpr int kEarlyLastHour = 8;
constexpr int kLateFirstHour = 17;
constexpr int kLateLastHour = 22;

bool isWeekend(int weekday) { return weekday >= kSaturday; }

int rosterLastHour(int weekday) { return weekday == kFriday ? kFridayLastHour : kRosterLastHour; }

/// Walks the hours of a day and keeps the called-in chain.
class CalledInChain {
public:
    explicit CalledInChain(const ClaimDay& day) : day_(day) {}

    // A missing code or one that ends the chain breaks it without counting; CountsThenEnds counts
    // this hour and then breaks it.
    void hour(int h, const HourCode* code, DayTotals& t)
    {
        if (!code || code->chain == ChainEffect::Ends) {
            chain_ = false;
            return;
        }
        count(h, code->calledIn, t);
        if (code->chain == ChainEffect::CountsThenEnds)
            chain_ = false;
    }

private:
    void count(int h, double amount, DayTotals& t)
    {
        // The first hour of the day always counts and opens a chain.
        if (h == 0) {
            t.calledIn += amount;
            chain_ = true;
            return;
        }
        // A later hour counts only while a chain is open or the previous hour is "XO"; otherwise
        // the chain stays closed.
        if (!chain_ && day_.codes[static_cast<size_t>(h - 1)] != "XO") {
            chain_ = false;
            return;
        }
        // Rostered hours, and every hour after the first on an undated day, add nothing and leave
        // the chain as it was.
        if (!day_.date || insideRoster(day_.date->weekday(), h))
            return;
        t.calledIn += amount;
        chain_ = true;
    }

    const ClaimDay& day_;
    bool chain_ = false;
};

bool worked(const DayTotals* t) { return t && (t->onSite > 0 || t->offSite > 0); }

int absenceDays(const ClaimDay& day, const DayTotals& t, const DayTotals* saturday, const DayTotals* sunday)
{
    // E.g. Friday leave of 7 hours with Saturday unworked and Sunday worked gives 2; Saturday
    // worked gives 1; neither worked gives 3. Other days need a full 8 hours for 1.
    if (day.date->weekday() != kFriday)
        return t.leave >= kFullLeaveDay ? 1 : 0;
    if (t.leave < kFridayLeaveForWeekend)
        return 0;
    if (worked(saturday))
        return 1;
    if (worked(sunday))
        return 2;
    return kWeekendAbsenceDays;
}

void setCode(ClaimDay& day, int hour, const std::string& code) { day.codes[static_cast<size_t>(hour)] = code; }

void convertHours(ClaimDay& day, int first, int last)
{
    for (int h = first; h <= last; ++h)
        setCode(day, h, unrosteredCode(day.codes[static_cast<size_t>(h)]));
}

struct HourRange {
    int first = 0;
    int last = kHoursPerDay - 1;
};

HourRange bulkRange(const Date& date, const BulkChange& change)
{
    HourRange range;
    if (change.standardWeekOnly) {
        const int wd = date.weekday();
        // An empty range {0, -1} makes the caller's loop set nothing on a weekend.
        if (isWeekend(wd))
            return {0, -1};
        range = {kRosterFirstHour, rosterLastHour(wd)};
    }
    if (date == change.from)
        range.first = std::max(range.first, change.fromHour);
    // toHour is exclusive: a change ending at hour 12 last sets hour 11.
    if (date == change.to)
        range.last = std::min(range.last, change.toHour - 1);
    return range;
}

} // namespace

bool insideRoster(int weekday, int hour)
{
    if (isWeekend(weekday))
        return false;
    return hour >= kRosterFirstHour && hour <= rosterLastHour(weekday);
}

DayTotals recalcClaimDay(const ClaimDay& day, const DayTotals* saturday, const DayTotals* sunday)
{
    DayTotals t;
    CalledInChain chain(day);
    for (int h = 0; h < kHoursPerDay; ++h) {
        const HourCode* code = findHourCode(day.codes[static_cast<size_t>(h)]);
        if (code) {
            t.onSite += code->onSite;
            t.offSite += code->offSite;
            t.unrostered += code->unrostered;
            t.leave += code->leave;
            t.study += code->study;
            t.annual += code->annual;
        }
        // Called even for an unknown code, which breaks the chain.
        chain.hour(h, code, t);
    }
    // Total covers worked hours only, without leave.
    t.total = t.onSite + t.offSite;
    if (day.date)
        t.absenceDays = absenceDays(day, t, saturday, sunday);
    return t;
}

std::vector<DayTotals> recalcClaimTotals(const std::vector<ClaimDay>& days)
{
    std::vector<DayTotals> totals(days.size());
    // Walks backwards so the next two days' totals already exist; the pointers refer to later
    // entries of totals, which is never resized.
    for (size_t i = days.size(); i-- > 0;) {
        const DayTotals* saturday = i + 1 < days.size() ? &totals[i + 1] : nullptr;
        const DayTotals* sunday = i + 2 < days.size() ? &totals[i + 2] : nullptr;
        totals[i] = recalcClaimDay(days[i], saturday, sunday);
    }
    return totals;
}

SiteSums sumTotals(const std::vector<DayTotals>& totals, size_t first, size_t end)
{
    SiteSums sums;
    // The end index is clamped to the size of totals.
    for (size_t i = first; i < end && i < totals.size(); ++i) {
        sums.onSite += totals[i].onSite;
        sums.offSite += totals[i].offSite;
        sums.total += totals[i].total;
    }
    return sums;
}

ClaimDay defaultDay(const Date& date, bool companyHoliday)
{
    ClaimDay day{date, {}};
    const int wd = date.weekday();
    if (isWeekend(wd))
        return day;
    // Weekday roster hours get "P" on a company holiday, else "X"; other hours stay empty.
    const std::string code = companyHoliday ? "P" : "X";
    for (int h = kRosterFirstHour; h <= rosterLastHour(wd); ++h)
        setCode(day, h, code);
    return day;
}

void convertToUnrostered(ClaimDay& day)
{
    // The early hours 0 to 8 are converted only when hour 0 is empty.
    if (day.codes.front().empty())
        convertHours(day, 0, kEarlyLastHour);
    if (!day.codes.back().empty())
        return;
    const bool friday = day.date && day.date->weekday() == kFriday;
    // The evening runs from 17, or 16 on Friday, to 22, and is converted only when the last hour
    // is empty.
    convertHours(day, friday ? kLateFirstHour - 1 : kLateFirstHour, kLateLastHour);
}

void applyBulkChange(std::vector<ClaimDay>& days, const BulkChange& change)
{
    // A reversed date range changes nothing.
    if (change.to < change.from)
        return;
    for (ClaimDay& day : days) {
        // Undated days and days outside the range are left as they are.
        if (!day.date || *day.date < change.from || change.to < *day.date)
            continue;
        const HourRange range = bulkRange(*day.date, change);
        for (int h = range.first; h <= range.last; ++h)
            setCode(day, h, change.code);
    }
}

std::string formatHours(double hours)
{
    if (!std::isfinite(hours))
        return "0";
    // Rounds to two decimals, e.g. 7.456 gives "7.46"; non-finite values and values that round to
    // zero, negative ones included, give "0".
    const double rounded = std::round(hours * 100) / 100;
    if (rounded == 0)
        return "0";
    return fmt::format("{}", rounded);
}

} // namespace zorv::nchd
