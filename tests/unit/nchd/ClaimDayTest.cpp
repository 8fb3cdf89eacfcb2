/*
 * Checks the hourly claim grid of a working day, where each ClaimDay holds an optional date and
 * one code per hour index. recalcClaimDay totals a single day into DayTotals by code family and
 * works out called-in hours. recalcClaimTotals works over a run of days, so a Friday's absence
 * days can look at the Saturday and Sunday after it. defaultDay fills a day from its weekday
 * roster. convertToUnrostered rewrites codes lying outside the roster, and applyBulkChange writes
 * one code over a span of days and hours. The helpers dayOf and filled build days from hour and
 * code pairs.
 */
#include "nchd/ClaimDay.h"

#include <gtest/gtest.h>

#include <utility>

namespace zorv::nchd {
namespace {

// 1 June 2026 falls on a Monday, so the names match the real weekdays that the roster rules depend
// on.
constexpr Date kMonday{2026, 6, 1};
constexpr Date kThursday{2026, 6, 4};
constexpr Date kFriday{2026, 6, 5};
constexpr Date kSaturday{2026, 6, 6};

using Codes = std::vector<std::pair<int, std::string>>;

// Hours not listed keep an empty code. The hour is used directly as an index, so only hours valid
// for the grid may be passed.
ClaimDay dayOf(std::optional<Date> date, const Codes& codes)
{
    ClaimDay day{date, {}};
    for (const auto& [hour, code] : codes)
        day.codes[static_cast<size_t>(hour)] = code;
    return day;
}

// Fills hours first to last inclusive. A last hour below the first, as 0 and -1, gives a day with
// no codes, which the weekend cases use as empty days.
ClaimDay filled(std::optional<Date> date, int first, int last, const std::string& code)
{
    Codes codes;
    for (int h = first; h <= last; ++h)
        codes.emplace_back(h, code);
    return dayOf(date, codes);
}

TEST(ClaimDayTest, EachCodeFamilyAddsToItsCounters)
{
    struct Case {
        const char* code;
        DayTotals expected;
    };
    // Fractions count their fraction. An O suffix moves the value off-site, and ½½O and ¼¾O split
    // between on-site and off-site. UR adds to unrostered as well as on-site. A counts as leave
    // and annual, SM and P as leave only, CL and E as study. Q and lower-case x count nothing.
    const Case cases[] = {
        {"X", {.onSite = 1, .total = 1}},
        {"¾", {.onSite = 0.75, .total = 0.75}},
        {"¾UR", {.onSite = 0.75, .total = 0.75, .unrostered = 0.75}},
        {"½O", {.offSite = 0.5, .total = 0.5}},
        {"½½O", {.onSite = 0.5, .offSite = 0.5, .total = 1}},
        {"¼¾O", {.onSite = 0.25, .offSite = 0.75, .total = 1}},
        {"A", {.leave = 1, .annual = 1}},
        {"SM", {.leave = 1}},
        {"P", {.leave = 1}},
        {"CL", {.study = 1}},
        {"E", {.study = 1}},
        {"Q", {}},
        {"x", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Hour 20 on a Saturday with nothing before it: no called-in hours.
        const DayTotals t = recalcClaimDay(dayOf(kSaturday, {{20, c.code}}));
        EXPECT_DOUBLE_EQ(t.onSite, c.expected.onSite);
        EXPECT_DOUBLE_EQ(t.offSite, c.expected.offSite);
        EXPECT_DOUBLE_EQ(t.total, c.expected.total);
        EXPECT_DOUBLE_EQ(t.unrostered, c.expected.unrostered);
        EXPECT_DOUBLE_EQ(t.leave, c.expected.leave);
        EXPECT_DOUBLE_EQ(t.study, c.expected.study);
        EXPECT_DOUBLE_EQ(t.annual, c.expected.annual);
        EXPECT_DOUBLE_EQ(t.calledIn, 0);
    }
}

TEST(ClaimDayTest, CalledInHoursFollowAnOffSiteHourOutsideTheRoster)
{
    struct Case {
        const char* name;
        ClaimDay day;
        double calledIn;
    };
    // After an XO hour outside the roster, following on-site hours count as called in until an
    // empty hour ends the run. Hour 0 counts by itself and starts such a run. UR at hour 0 counts
    // once, but the run stops there. A mixed code adds only its on-site half. Friday's roster ends
    // before hour 16 and weekends have no roster hours. Without a date, only hour 0 counts.
    const Case cases[] = {
        {"XO then X after the roster", dayOf(kMonday, {{18, "XO"}, {19, "X"}, {20, "X"}}), 2},
        {"XO then X inside the roster", dayOf(kMonday, {{10, "XO"}, {11, "X"}}), 0},
        {"X after the roster without XO", dayOf(kMonday, {{18, "X"}}), 0},
        {"hour 0 always counts and starts the chain", dayOf(kMonday, {{0, "X"}, {1, "X"}}), 2},
        {"unrostered counts once, then the chain ends", dayOf(kMonday, {{0, "UR"}, {1, "X"}}), 1},
        {"mixed code counts its on-site part", dayOf(kMonday, {{18, "XO"}, {19, "½½O"}}), 0.5},
        {"a gap ends the chain", dayOf(kMonday, {{18, "XO"}, {19, "X"}, {20, ""}, {21, "X"}}), 1},
        {"Friday hour 16 is outside", dayOf(kFriday, {{15, "XO"}, {16, "X"}}), 1},
        {"weekend hours are all outside", dayOf(kSaturday, {{10, "XO"}, {11, "X"}}), 1},
        {"a row without a date counts only hour 0", dayOf(std::nullopt, {{0, "X"}, {5, "XO"}, {6, "X"}}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(recalcClaimDay(c.day).calledIn, c.calledIn);
    }
}

TEST(ClaimDayTest, AbsenceDaysOfAFridayDependOnItsWeekend)
{
    struct Case {
        const char* name;
        std::vector<ClaimDay> days;
        int absenceDays;
    };
    // Eight hours of S, 09:00 to 16:59, a full Friday that the absence-day rule looks past into
    // the weekend.
    const ClaimDay friday = filled(kFriday, 9, 16, "S");
    const ClaimDay sunday = filled(Date{2026, 6, 7}, 0, -1, "");
    // A full Friday of absence gives 3 days when the weekend is empty or lies past the period's
    // end. It gives 1 when Saturday has any code, even off-site, and 2 when only Sunday does. A
    // Thursday needs 8 hours for 1 day, and 7 gives 0. The results are read from the first day
    // only.
    const Case cases[] = {
        {"empty weekend", {friday, filled(kSaturday, 0, -1, ""), sunday}, 3},
        {"Saturday worked", {friday, dayOf(kSaturday, {{3, "½O"}}), sunday}, 1},
        {"Sunday worked", {friday, filled(kSaturday, 0, -1, ""), dayOf(Date{2026, 6, 7}, {{9, "X"}})}, 2},
        {"weekend past the period end counts as empty", {friday}, 3},
        {"Friday with 6 hours of leave", {filled(kFriday, 9, 14, "S")}, 0},
        {"Thursday with 8 hours", {filled(kThursday, 9, 16, "A")}, 1},
        {"Thursday with 7 hours", {filled(kThursday, 9, 15, "A")}, 0},
        {"no date", {filled(std::nullopt, 9, 16, "A")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recalcClaimTotals(c.days).front().absenceDays, c.absenceDays);
    }
}

TEST(ClaimDayTest, DefaultDaysFillTheRosterOnTheRealWeekday)
{
    // Monday to Thursday get X from hour 9 to 16, 8 hours, and Friday from 9 to 15, 7 hours. The
    // holiday flag uses P in place of X, and Saturday gets no codes.
    const ClaimDay monday = defaultDay(kMonday, false);
    const ClaimDay friday = defaultDay(kFriday, false);
    const ClaimDay holiday = defaultDay(kThursday, true);
    EXPECT_DOUBLE_EQ(recalcClaimDay(monday).onSite, 8);
    EXPECT_EQ(monday.codes[9], "X");
    EXPECT_EQ(monday.codes[16], "X");
    EXPECT_EQ(monday.codes[17], "");
    EXPECT_DOUBLE_EQ(recalcClaimDay(friday).onSite, 7);
    EXPECT_EQ(friday.codes[16], "");
    EXPECT_DOUBLE_EQ(recalcClaimDay(holiday).leave, 8);
    EXPECT_EQ(holiday.codes[9], "P");
    EXPECT_DOUBLE_EQ(recalcClaimDay(defaultDay(kSaturday, false)).total, 0);
}

TEST(ClaimDayTest, ConversionTurnsHoursBeforeAndAfterTheDayIntoUnrostered)
{
    struct Case {
        const char* name;
        ClaimDay day;
        int hour;
        const char* expected;
    };
    // On-site X or a fraction before hour 9 becomes UR, or the fraction plus UR, only while hour 0
    // is empty. After the roster's end, the same happens only while hour 23 is empty. Hour 16 is
    // inside Thursday's roster but outside Friday's. Off-site codes and rostered hours are left as
    // they are.
    const Case cases[] = {
        {"early X with hour 0 empty", dayOf(kMonday, {{7, "X"}}), 7, "UR"},
        {"early fraction", dayOf(kMonday, {{8, "½"}}), 8, "½UR"},
        {"early X when hour 0 holds a code", dayOf(kMonday, {{0, "XO"}, {7, "X"}}), 7, "X"},
        {"late X with hour 23 empty", dayOf(kMonday, {{17, "X"}}), 17, "UR"},
        {"hour 16 of a Thursday stays", dayOf(kThursday, {{16, "X"}}), 16, "X"},
        {"hour 16 of a Friday", dayOf(kFriday, {{16, "X"}}), 16, "UR"},
        {"late X when hour 23 holds a code", dayOf(kMonday, {{17, "X"}, {23, "XO"}}), 17, "X"},
        {"off-site codes stay", dayOf(kMonday, {{7, "XO"}}), 7, "XO"},
        {"rostered hours stay", dayOf(kMonday, {{9, "X"}}), 9, "X"},
    };
    // Each case is copied because the conversion changes the day in place.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        convertToUnrostered(c.day);
        EXPECT_EQ(c.day.codes[static_cast<size_t>(c.hour)], c.expected);
    }
}

TEST(ClaimDayTest, BulkChangeSetsTheHoursOfTheSpan)
{
    // Builds seven empty days, Monday 1 to Sunday 7 June, applies the change, and counts for each
    // day the hours now holding the change's code.
    const auto run = [](BulkChange change) {
        std::vector<ClaimDay> days;
        for (int i = 0; i < 7; ++i)
            days.push_back(dayOf(Date{2026, 6, 1 + i}, {}));
        applyBulkChange(days, change);
        std::vector<int> counts;
        for (const auto& d : days)
            counts.push_back(static_cast<int>(std::count(d.codes.begin(), d.codes.end(), change.code)));
        return counts;
    };
    struct Case {
        const char* name;
        BulkChange change;
        std::vector<int> perDay;
    };
    // The fields are from date, to date, from hour, to hour, code and a standard-week flag. The to
    // hour is excluded: 18 to 22 sets 4 hours, and overnight sets Monday 18 to 23 (6) and Tuesday
    // 0 to 7 (8). The flag limits the span to roster hours, giving Thursday 8, Friday 7 and the
    // weekend none.
    const Case cases[] = {
        {"one evening 18:00 to 22:00", {kMonday, kMonday, 18, 22, "UR", false}, {4, 0, 0, 0, 0, 0, 0}},
        {"overnight Monday 18:00 to Tuesday 08:00",
         {kMonday, Date{2026, 6, 2}, 18, 8, "XO", false},
         {6, 8, 0, 0, 0, 0, 0}},
        {"a whole day to 24:00", {kThursday, kThursday, 0, 24, "A", false}, {0, 0, 0, 24, 0, 0, 0}},
        {"standard week only, Thursday to Sunday",
         {kThursday, Date{2026, 6, 7}, 0, 24, "SL", true},
         {0, 0, 0, 8, 7, 0, 0}},
        {"To before From does nothing", {kThursday, kMonday, 0, 24, "A", false}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.change), c.perDay);
    }
}

TEST(ClaimDayTest, HoursAreShownAsShortestDecimals)
{
    // Totals print with no trailing zeros. Sums such as 0.1 + 0.2 print as 0.3, without the extra
    // digits of the nearest double.
    EXPECT_EQ(formatHours(8), "8");
    EXPECT_EQ(formatHours(7.5), "7.5");
    EXPECT_EQ(formatHours(0.25 + 0.5), "0.75");
    EXPECT_EQ(formatHours(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatHours(0), "0");
}

} // namespace
} // namespace zorv::nchd
