/*
 * Splits a claim month's hours into pay bands and holds the month's totals against the limits of
 * the doctor's post. PayBands walks the days in period order and resets the weekly counter every
 * seven slots. It splits each mixed code into its off-site and on-site parts and feeds every part
 * to BandAccumulator. The accumulator routes a part to off-site, double or the progressive weekly
 * bands. Its finish step then divides the off-site hours between 1.5 and .5. checkClaim and
 * formatWholeMinutes stand alone.
 */
#include "nchd/PayBands.h"

#include "common/FormatMinutes.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace zorv::nchd {

namespace {

constexpr int kSunday = 6;
constexpr double kQuarter = 0.25;
constexpr double kHalf = 0.5;
constexpr double kThreeQuarters = 0.75;
constexpr double kHalfRate = 0.5;
constexpr double kRate125 = 1.25;
constexpr double kRate15 = 1.5;
constexpr double kDoubleRate = 2;
constexpr double kBasicWeek = 39;
constexpr double kTimeAndQuarterWeek = 54;
constexpr double kOffSiteAtHalfCap4 = 40;
constexpr double kOffSiteAtHalfCap5 = 50;
// A five-week period raises the off-site-at-1.5 cap from 40 to 50, which is 10 hours for each
// week.
constexpr int kLongPeriodWeeks = 5;
constexpr double kWeeksPerLimit = 4;
constexpr double kMinutesPerHour = 60;

enum class Band { Basic, R125, R15, Double, OffSite };

struct Part {
    std::string_view code;
    double hours;
};

// Only a leading fraction character counts, compared as UTF-8 bytes. "¼UR" gives 0.25, while "UR",
// "A" and "SL" each give a whole hour.
double partHours(std::string_view code)
{
    if (code.starts_with("¼"))
        return kQuarter;
    if (code.starts_with("½"))
        return kHalf;
    if (code.starts_with("¾"))
        return kThreeQuarters;
    return 1;
}

// Mixed codes never reach this test whole: partsOf splits them first, so only their off-site part
// matches here.
bool isOffSite(std::string_view code) { return code == "¼O" || code == "½O" || code == "¾O" || code == "XO"; }

/// A mixed code as its two parts, in the order they are paid.
std::vector<Part> partsOf(std::string_view code)
{
    if (code == "¼¾O")
        return {{"¾O", kThreeQuarters}, {"¼", kQuarter}};
    if (code == "½½O")
        return {{"½O", kHalf}, {"½", kHalf}};
    if (code == "¾¼O")
        return {{"¾", kThreeQuarters}, {"¼O", kQuarter}};
    return {{code, partHours(code)}};
}

class BandAccumulator {
public:
    // Only the weekly progressive counter resets. Bands and off-site hours add up across the whole
    // period.
    void newWeek() { week_ = 0; }

    void add(const Date& date, int hour, const Part& part)
    {
        const int wd = date.weekday();
        // Off-site is tested first, so an off-site hour on a Sunday goes to off-site rather than
        // double. Double hours never advance the weekly counter.
        if (isOffSite(part.code))
            offSite_ += part.hours;
        else if (wd == kSunday || (part.code == "P" && !insideRoster(wd, hour)))
            bands_.doubled += part.hours;
        else
            addProgressive(part.hours);
    }

    PayBandHours finish(int weeks)
    {
        // With 4 weeks and 100 off-site hours, o15 = min(50, 40) = 40 and o05 = 60. With 30 hours,
        // o15 and o05 are both 15.
        const double cap = weeks == kLongPeriodWeeks ? kOffSiteAtHalfCap5 : kOffSiteAtHalfCap4;
        bands_.o15 = std::min(offSite_ / 2, cap);
        bands_.o05 = offSite_ - bands_.o15;
        return bands_;
    }

private:
    void addProgressive(double amount)
    {
        // With week_ 38.5 and a 1-hour part, after is 39.5, so 0.5 goes to Basic and 0.5 to 1.25.
        const double after = week_ + amount;
        if (after <= kBasicWeek) {
            bands_.normal += amount;
        } else if (after <= kTimeAndQuarterWeek) {
            const double basic = week_ >= kBasicWeek ? 0 : kBasicWeek - week_;
            bands_.normal += basic;
            bands_.r125 += amount - basic;
        } else {
            // With week_ 53.75 and a 0.75 part: quarter = 0.25 and basic = 0, so 0.25 goes to 1.25
            // and 0.5 to 1.5.
            const double quarter = week_ >= kTimeAndQuarterWeek ? 0 : kTimeAndQuarterWeek - week_;
            const double basic = week_ >= kBasicWeek ? 0 : kBasicWeek - week_;
            // A part that crosses both limits at once pays each stretch at its own band.
            bands_.normal += basic;
            bands_.r125 += quarter - basic;
            bands_.r15 += amount - quarter;
        }
        // The full amount always advances the week, whichever bands it went to.
        week_ = after;
    }

    PayBandHours bands_;
    // These are the progressive hours of the current week only; offSite_ covers the whole period.
    double week_ = 0;
    double offSite_ = 0;
};

} // namespace

double PayBandHours::weighted() const
{
    // With normal 39, r125 2 and doubled 1, the result is 39 + 2.5 + 2 = 43.5 basic hours.
    return (half + o05) * kHalfRate + normal + kRate125 * r125 + kRate15 * (r15 + o15) + kDoubleRate * doubled;
}

PayBandHours PayBands(const std::vector<ClaimDay>& days, int weeks)
{
    BandAccumulator acc;
    for (size_t i = 0; i < days.size(); ++i) {
        // The reset comes before the date check, so an undated slot still holds its place and
        // later weeks stay aligned on seven-day boundaries.
        if (i % kDaysPerWeek == 0)
            acc.newWeek();
        const ClaimDay& day = days[i];
        if (!day.date)
            continue;
        for (int h = 0; h < kHoursPerDay; ++h) {
            const std::string& code = day.codes[static_cast<size_t>(h)];
            if (code.empty())
                continue;
            for (const Part& part : partsOf(code))
                acc.add(*day.date, h, part);
        }
    }
    return acc.finish(weeks);
}

ClaimCheck checkClaim(double totalHours, double onSiteHours, double offSiteHours, const std::optional<PostLimits>& post,
                      int weeks)
{
    ClaimCheck check{.totalHours = totalHours, .basicHours = onSiteHours, .offSiteHours = offSiteHours};
    if (post) {
        // k scales the four-weekly limits to the period. With basic 156 and 5 weeks, k is 1.25,
        // the cap is floor(195) = 195 hours and maxBasic is 11700 minutes. On-site hours of 200
        // then become 195 Basic and 5 OT.
        const double k = weeks / kWeeksPerLimit;
        check.maxOvertime = post->overtime * k * kMinutesPerHour;
        check.maxOnCall = post->onCall * k * kMinutesPerHour;
        check.maxBasic = post->basic * k * kMinutesPerHour;
        const double cap = std::floor(post->basic * k);
        if (check.basicHours > cap) {
            check.overtimeHours = check.basicHours - cap;
            check.basicHours = cap;
        }
    }
    const double overtimeMinutes = check.overtimeHours * kMinutesPerHour;
    // Any OT hours fail. Without a post, overtimeHours stays 0, so overtime never fails.
    check.overtimeFails = overtimeMinutes > check.maxOvertime.value_or(0) || check.overtimeHours > 0;
    // Without a post the allowance is taken as 0, so any off-site hours fail.
    check.offSiteFails = offSiteHours * kMinutesPerHour > check.maxOnCall.value_or(0);
    return check;
}

std::string formatWholeMinutes(double hours)
{
    // NaN and infinities show as zero minutes. Otherwise the minutes are truncated toward zero, so
    // 2.51 hours gives 150 minutes.
    if (!std::isfinite(hours))
        return FormatMinutes(0);
    return FormatMinutes(std::trunc(hours * kMinutesPerHour));
}

} // namespace zorv::nchd
