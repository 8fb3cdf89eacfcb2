// The annual allowance from a scheme, its bands or a grade, and the service dates.

#include "leave/LeaveAllowance.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorv::leave {
namespace {

// Calendar leave years of a common year (2011) and the year after a leap year (2013); the shares
// below divide by their 365 days.
const LeaveYear k2011{Date{2011, 1, 1}, Date{2011, 12, 31}};
const LeaveYear k2013{Date{2013, 1, 1}, Date{2013, 12, 31}};
// Each band is {from service year, to service year, days}, as the failure messages show. A service
// year number is matched against the ranges, with the first year numbered 0 for someone joining
// inside the leave year.
const std::vector<AllowanceBand> kBands = {{0, 0, 18}, {1, 1, 19}, {2, 2, 20}, {3, 4, 22}, {5, 99, 25}};
constexpr int kGradeLeave = 24;

// A banded scheme with rounding on; roundingType selects a rule from the roundLeave cases of
// LeaveRulesTest.
LeaveScheme banded(int roundingType)
{
    LeaveScheme scheme;
    scheme.name = "Standard";
    scheme.banded = true;
    scheme.rounding = true;
    scheme.roundingType = roundingType;
    return scheme;
}

// The start month rule {1, 15, false} counts the month of joining when at least 15 of its days,
// the joining day included, remain. 15 March leaves 17 and counts; 18 March leaves 14 and does
// not.
LeaveScheme perMonthServed(double days, bool rounding)
{
    LeaveScheme scheme;
    scheme.name = "Monthly";
    scheme.startMonth = {1, 15, false};
    scheme.daysPerMonthServed = days;
    scheme.rounding = rounding;
    scheme.roundingType = 1;
    return scheme;
}

// The same banded scheme with grades on, so the grade source's kGradeLeave replaces the bands.
LeaveScheme graded()
{
    LeaveScheme scheme = banded(1);
    scheme.useGrades = true;
    return scheme;
}

ServiceFacts joinedOn(const Date& joined, double wte = 1)
{
    ServiceFacts service;
    service.joined = joined;
    service.wte = wte;
    return service;
}

ServiceFacts leaving(ServiceFacts service, std::optional<Date> left, std::optional<Date> contractEnd = {})
{
    service.leaving = left;
    service.contractEnd = contractEnd;
    return service;
}

double allowance(const LeaveScheme& scheme, const LeaveYear& year, const ServiceFacts& service,
                 const std::vector<AllowanceBand>& bands = kBands)
{
    // The grade source always returns kGradeLeave, and the band source looks service years up in
    // the given bands. It captures bands and scheme by reference, so the sources are only valid
    // while this call runs.
    const AllowanceSources sources{[] { return kGradeLeave; },
                                   [&](int years) { return bandAllowance(bands, years, scheme.name); }};
    return annualAllowance(scheme, year, service, sources);
}

TEST(AnnualAllowance, Cases)
{
    struct Case {
        const char* name;
        LeaveScheme scheme;
        LeaveYear year;
        ServiceFacts service;
        double expected;
    };
    const Date july2009{2009, 7, 1};
    // With nearest-half rounding, 21.008 becomes 21.0. With WTE 0.6 that gives 12.6, rounded again
    // to 12.5. A WTE of 0 is expected to give the full-time 21.0. The contract case gives 25 ×
    // 181/365 = 12.397, rounded to 12.5. A leaving date in 2010 hides the contract end, so the
    // full 25 is kept.
    const Case cases[] = {
        // 20 × 181/365 + 22 × 184/365 = 21.008
        {"bands 2 and 3 split on 1 July, nearest half", banded(1), k2011, joinedOn(july2009), 21.0},
        {"next half up rounds twice: 21.5, then 22", banded(3), k2011, joinedOn(july2009), 22},
        {"the same without rounding: two places",
         [] {
             // Without rounding, 21.008 is cut to two places, 21.00, which gives the same 21.0 as
             // the rounded case.
             auto s = banded(1);
             s.rounding = false;
             return s;
         }(),
         k2011, joinedOn(july2009), 21.0},
        {"WTE 0.6: rounded before and after", banded(1), k2011, joinedOn(july2009, 0.6), 12.5},
        {"WTE 0 counts as 1", banded(1), k2011, joinedOn(july2009, 0), 21.0},
        {"the scheme date wins over the date of joining", banded(1), k2011,
         [&] {
             // schemeEffective replaces the 1990 joining date as the start of service. The split
             // is therefore the July 2009 one, giving 21.0 instead of the top band's 25.
             auto s = joinedOn(Date{1990, 1, 1});
             s.schemeEffective = july2009;
             return s;
         }(),
         21.0},
        {"long service, top band", banded(1), k2011, joinedOn(Date{1990, 5, 5}), 25},
        // 18 × 274/365 = 13.51
        {"joiner on 1 April: band 0 for the rest of the year", banded(1), k2011, joinedOn(Date{2011, 4, 1}), 13.5},
        // 20 × 90/365 = 4.93
        {"leaver before the anniversary", banded(1), k2011, leaving(joinedOn(july2009), Date{2011, 3, 31}), 5.0},
        {"leaver after the anniversary keeps the whole year", banded(1), k2011,
         leaving(joinedOn(july2009), Date{2011, 9, 30}), 21.0},
        {"leaving date outside the year", banded(1), k2011, leaving(joinedOn(july2009), Date{2012, 1, 31}), 21.0},
        // 25 × 181/365 = 12.40
        {"contract ends 30 June", banded(1), k2011, leaving(joinedOn(Date{2000, 1, 1}), {}, Date{2011, 6, 30}), 12.5},
        {"a leaving date outside the year hides the contract end", banded(1), k2011,
         leaving(joinedOn(Date{2000, 1, 1}), Date{2010, 6, 30}, Date{2011, 6, 30}), 25},
        {"first year, 2 a month from 15 March (March counts)", perMonthServed(2, true), k2011,
         joinedOn(Date{2011, 3, 15}), 20},
        {"first year, March does not count from the 18th", perMonthServed(2, true), k2011, joinedOn(Date{2011, 3, 18}),
         18},
        {"first year cut by leaving: months from the leave year start", perMonthServed(2, true), k2011,
         leaving(joinedOn(Date{2010, 8, 1}), Date{2011, 6, 30}), 12},
        // 10 × 1.2349 = 12.349 → 12.34, × 0.5 = 6.17 without a second cut
        {"no rounding: cut to two places, then WTE", perMonthServed(1.2349, false), k2011,
         joinedOn(Date{2011, 3, 15}, 0.5), 6.17},
        {"grade, later years: the whole year", graded(), k2011, joinedOn(Date{2005, 6, 1}), kGradeLeave},
        {"grade, first year: by months served, March not counted", graded(), k2011, joinedOn(Date{2011, 3, 15}), 18},
        {"grade, part time", graded(), k2011, joinedOn(Date{2005, 6, 1}, 0.5), 12},
        {"banded: service starting after the leave year", banded(1), k2011, joinedOn(Date{2012, 1, 9}), 0},
        {"graded: service starting after the leave year", graded(), k2011, joinedOn(Date{2012, 1, 9}), 0},
        {"per month: service starting after the leave year", perMonthServed(2, true), k2011, joinedOn(Date{2012, 1, 9}),
         0},
        {"service starting after the leaving date", banded(1), k2011,
         leaving(joinedOn(Date{2011, 6, 1}), Date{2011, 5, 31}), 0},
        {"service starting on the leave year's last day", banded(1), k2011, joinedOn(Date{2011, 12, 31}), 0},
        // Second service year from 28 February 2013, so the grade's whole year.
        {"service from 29 February", graded(), k2013, joinedOn(Date{2012, 2, 29}), kGradeLeave},
    };
    // Per-month cases: 15 March counts March, so April plus 9 months is 10 × 2 = 20. 18 March
    // gives 9 × 2 = 18. A leaver on 30 June gets January to June, 6 × 2 = 12. A first graded year
    // gives 24 × 9/12 = 18 for April to December.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(allowance(c.scheme, c.year, c.service), c.expected) << c.name;
}

TEST(AnnualAllowance, FailuresNameTheirCause)
{
    // Only LeaveRuleError is caught and turned into its message; any other exception leaves the
    // lambda and fails the test.
    auto failure = [](auto&& compute) -> std::string {
        try {
            compute();
        } catch (const LeaveRuleError& e) {
            return e.what();
        }
        return "no failure";
    };
    const std::vector<AllowanceBand> noBandZero = {{1, 99, 20}};
    // Joining on 1 April 2011 puts the first part of the year in service year 0, which no band
    // here covers.
    EXPECT_EQ(failure([&] { allowance(banded(1), k2011, joinedOn(Date{2011, 4, 1}), noBandZero); }),
              "Allowance for 0 years does not exist for Scheme : Standard");
    const std::vector<AllowanceBand> overlapping = {{0, 5, 20}, {5, 99, 25}};
    // Joining on 1 July 2006 reaches service year 5 in 2011, and 5 lies in both bands. The overlap
    // is reported as a missing allowance for 5 years.
    EXPECT_EQ(failure([&] { allowance(banded(1), k2011, joinedOn(Date{2006, 7, 1}), overlapping); }),
              "Allowance for 5 years does not exist for Scheme : Standard");
    const std::vector<AllowanceBand> noFirstYear = {{0, 0, 18}, {2, 99, 20}};
    // Joining on 1 April 2011 gives service year 0 the whole share and year 1 none, yet year 1 is
    // still looked up.
    EXPECT_NE(failure([&] { allowance(banded(1), k2011, joinedOn(Date{2011, 4, 1}), noFirstYear); }), "no failure")
        << "the first-year band must exist even when it has no share";
    EXPECT_EQ(failure([&] { allowance(banded(7), k2011, joinedOn(Date{2009, 7, 1})); }),
              "Rounding type 7 of the leave scheme is unknown.");
    // A default ServiceFacts has no joining date, so there is no service start to count from.
    EXPECT_NE(failure([&] { allowance(banded(1), k2011, ServiceFacts{}); }), "no failure") << "no service start";
}

} // namespace
} // namespace zorv::leave
