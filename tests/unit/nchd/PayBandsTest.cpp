/*
 * Feeds hand-built claim days into PayBands and checks the hours it puts in each pay band. It then
 * checks weighted() and checkClaim, which splits a claim into basic and overtime hours against a
 * post's limits scaled to the period's weeks. The period helper builds the ClaimDay list, and each
 * case fills that list by day index and hour.
 */
#include "nchd/PayBands.h"

#include <gtest/gtest.h>

namespace zorv::nchd {
namespace {

/// days of a period from first, each with code in hours [from, to].
struct Fill {
    int day;
    int from;
    int to;
    const char* code;
};

// Builds weeks × 7 consecutive days from first, all with empty codes, then writes each fill's code
// into hours from to to inclusive. Fills must stay within the weeks × 7 days and the day's hour
// slots.
std::vector<ClaimDay> period(const Date& first, int weeks, const std::vector<Fill>& fills)
{
    std::vector<ClaimDay> days;
    for (int i = 0; i < weeks * 7; ++i)
        days.push_back(ClaimDay{first.addDays(i), {}});
    for (const Fill& f : fills)
        for (int h = f.from; h <= f.to; ++h)
            days[static_cast<size_t>(f.day)].codes[static_cast<size_t>(h)] = f.code;
    return days;
}

constexpr Date kMonday{2026, 6, 1};

TEST(PayBandsTest, HoursFallIntoTheirBands)
{
    struct Case {
        const char* name;
        Date first;
        int weeks;
        std::vector<Fill> fills;
        PayBandHours expected;
    };
    // Five days of hours 8 to 19 make 12 × 5 = 60 hours: the first 39 are normal, the next 15 are
    // at 1.25, and the last 6 are at 1.5.
    const std::vector<Fill> sixtyHourWeek = {
        {0, 8, 19, "X"}, {1, 8, 19, "X"}, {2, 8, 19, "X"}, {3, 8, 19, "X"}, {4, 8, 19, "X"}};
    // Days 7 to 11 lie in the second week, each with all 24 hours off-site, 120 hours in all.
    const std::vector<Fill> offSite120 = {
        {7, 0, 23, "XO"}, {8, 0, 23, "XO"}, {9, 0, 23, "XO"}, {10, 0, 23, "XO"}, {11, 0, 23, "XO"}};
    // Two full days make 48 hours in week one, 39 normal and 9 at 1.25; day 7's 24 hours start a
    // new week at normal, 63 normal in all. Off-site hours go 10 per week at 1.5, so 40 in four
    // weeks and 50 in five, and the rest at 0.5. On Sunday 31 May 2026, 20 hours are doubled while
    // the 8 + 8 + 8 + 8 + 7 weekday hours stay normal. Over four hours, ¼UR counts one hour, and
    // ¼¾O gives one normal hour and 1.5 + 1.5 off-site.
    const Case cases[] = {
        {"a week of 60 hours", kMonday, 4, sixtyHourWeek, {.normal = 39, .r125 = 15, .r15 = 6}},
        {"the counter restarts every week",
         kMonday,
         4,
         {{0, 0, 23, "X"}, {1, 0, 23, "X"}, {7, 0, 23, "X"}},
         {.normal = 63, .r125 = 9}},
        {"120 off-site hours in four weeks", kMonday, 4, offSite120, {.o15 = 40, .o05 = 80}},
        {"120 off-site hours in five weeks", kMonday, 5, offSite120, {.o15 = 50, .o05 = 70}},
        {"Sunday hours are double and leave the week's counter alone",
         Date{2026, 5, 31},
         4,
         {{0, 0, 19, "X"}, {1, 9, 16, "X"}, {2, 9, 16, "X"}, {3, 9, 16, "X"}, {4, 9, 16, "X"}, {5, 9, 15, "X"}},
         {.normal = 39, .doubled = 20}},
        {"public holiday outside the roster is double", kMonday, 4, {{0, 7, 10, "P"}}, {.normal = 2, .doubled = 2}},
        {"mixed codes are paid as their two parts",
         kMonday,
         4,
         {{0, 20, 23, "¼¾O"}},
         {.normal = 1, .o15 = 1.5, .o05 = 1.5}},
        {"fractions of unrostered hours count their fraction", kMonday, 4, {{0, 18, 21, "¼UR"}}, {.normal = 1}},
        {"leave is paid as basic hours", kMonday, 4, {{2, 9, 16, "A"}}, {.normal = 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PayBandHours b = PayBands(period(c.first, c.weeks, c.fills), c.weeks);
        EXPECT_DOUBLE_EQ(b.half, c.expected.half);
        EXPECT_DOUBLE_EQ(b.normal, c.expected.normal);
        EXPECT_DOUBLE_EQ(b.r125, c.expected.r125);
        EXPECT_DOUBLE_EQ(b.r15, c.expected.r15);
        EXPECT_DOUBLE_EQ(b.doubled, c.expected.doubled);
        EXPECT_DOUBLE_EQ(b.o15, c.expected.o15);
        EXPECT_DOUBLE_EQ(b.o05, c.expected.o05);
    }
}

TEST(PayBandsTest, WeightedTotalAppliesEachRate)
{
    const PayBandHours b{.half = 2, .normal = 10, .r125 = 4, .r15 = 2, .doubled = 1, .o15 = 2, .o05 = 6};
    // With these figures: (2 + 6) × 0.5 = 4, plus 10, 1.25 × 4 = 5, 1.5 × 4 = 6 and 2 × 1 = 2,
    // which makes 27 in all.
    EXPECT_DOUBLE_EQ(b.weighted(), (2 + 6) * 0.5 + 10 + 1.25 * 4 + 1.5 * (2 + 2) + 2 * 1);
}

TEST(PayBandsTest, ClaimCheckSplitsBasicAndOvertimeAgainstThePost)
{
    struct Case {
        const char* name;
        double onSite;
        double offSite;
        std::optional<PostLimits> post;
        int weeks;
        const char* basic;
        const char* overtime;
        bool overtimeFails;
        bool offSiteFails;
    };
    // formatWholeMinutes writes hours and minutes as "NH NM " and zero as "0". Over five weeks the
    // 150-hour post scales to 187.5, which is cut to 187 whole hours, leaving 0.75 hours, or 45M,
    // over. Off-site fails only past the 40-hour on-call allowance, and with no post any off-site
    // hour fails.
    const Case cases[] = {
        {"160 hours on a post of 150", 160, 0, PostLimits{150, 20, 40}, 4, "150H ", "10H ", true, false},
        {"within the basic hours", 140.5, 0, PostLimits{150, 20, 40}, 4, "140H 30M ", "0", false, false},
        {"five weeks raise the cap to its whole hours", 187.75, 0, PostLimits{150, 0, 0}, 5, "187H ", "45M ", true,
         false},
        {"off-site within the on-call allowance", 100, 40, PostLimits{150, 0, 40}, 4, "100H ", "0", false, false},
        {"off-site over the on-call allowance", 100, 40.5, PostLimits{150, 0, 40}, 4, "100H ", "0", false, true},
        {"no post: no split, any off-site fails", 200, 1, std::nullopt, 4, "200H ", "0", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first argument is the total of the on-site and off-site hours.
        const ClaimCheck check = checkClaim(c.onSite + c.offSite, c.onSite, c.offSite, c.post, c.weeks);
        EXPECT_EQ(formatWholeMinutes(check.basicHours), c.basic);
        EXPECT_EQ(formatWholeMinutes(check.overtimeHours), c.overtime);
        EXPECT_EQ(check.overtimeFails, c.overtimeFails);
        EXPECT_EQ(check.offSiteFails, c.offSiteFails);
        EXPECT_EQ(check.passes(), !c.overtimeFails && !c.offSiteFails);
    }
}

TEST(PayBandsTest, LimitsScaleWithTheWeeksOfThePeriod)
{
    // The limits come back in minutes, scaled by 5/4 for five weeks: 150 × 1.25 × 60 = 11250.
    const ClaimCheck check = checkClaim(0, 0, 0, PostLimits{150, 20, 40}, 5);
    EXPECT_DOUBLE_EQ(*check.maxBasic, 150 * 1.25 * 60);
    EXPECT_DOUBLE_EQ(*check.maxOvertime, 20 * 1.25 * 60);
    EXPECT_DOUBLE_EQ(*check.maxOnCall, 40 * 1.25 * 60);
}

} // namespace
} // namespace zorv::nchd
