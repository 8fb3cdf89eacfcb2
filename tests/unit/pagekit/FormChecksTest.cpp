/*
 * Tests the date and text predicates used to check request forms, and FormChecks, which runs the
 * same checks and collects a failure text for each one that fails, in the order run. passed(),
 * failures(), first() and message() then report what was collected, with message() joining the
 * texts with line breaks.
 */
#include "pagekit/FormChecks.h"

#include <gtest/gtest.h>

namespace zorv::pagekit {
namespace {

// 1 March 2024 is a Friday; 29 February 2024 a Thursday.
constexpr Date kFriday{2024, 3, 1};
constexpr Date kSaturday{2024, 3, 2};
constexpr Date kSunday{2024, 3, 3};
constexpr Date kMonday{2024, 3, 4};

TEST(FormCheckPredicates, StartNotAfterEnd)
{
    struct Case {
        const char* name;
        DateRange range;
        bool passes;
    };
    // The comparison is by full date, so 31 December to 1 January passes and the reverse fails.
    const Case cases[] = {
        {"same day", {kFriday, kFriday}, true},
        {"over the year end", {{2024, 12, 31}, {2025, 1, 1}}, true},
        {"end the day before", {kMonday, kSunday}, false},
        {"reversed over the year end", {{2025, 1, 1}, {2024, 12, 31}}, false},
        {"leap day to the next day", {{2024, 2, 29}, kFriday}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startNotAfterEnd(c.range), c.passes) << c.name;
}

TEST(FormCheckPredicates, NotWeekend)
{
    struct Case {
        const char* name;
        Date day;
        bool passes;
    };
    // 31 December 2022 tests a Saturday at a year end.
    const Case cases[] = {
        {"Friday", kFriday, true},
        {"Saturday", kSaturday, false},
        {"Sunday", kSunday, false},
        {"Monday", kMonday, true},
        {"leap day, Thursday", {2024, 2, 29}, true},
        {"31 December 2022, Saturday", {2022, 12, 31}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notWeekend(c.day), c.passes) << c.name;
}

TEST(FormCheckPredicates, NotPastCountsADayFromItsMidnight)
{
    const DateTime midMorning{Date{2024, 6, 15}, 10, 30, 0};
    struct Case {
        const char* name;
        Date day;
        DateTime now;
        bool passes;
    };
    // A day counts as not past only while now is at or before its midnight. 15 June passes at
    // 00:00:00 exactly but fails one second later, and 1 January 2025 passes at 23:59:59 on 31
    // December.
    const Case cases[] = {
        {"today, during the day", {2024, 6, 15}, midMorning, false},
        {"tomorrow", {2024, 6, 16}, midMorning, true},
        {"yesterday", {2024, 6, 14}, midMorning, false},
        {"today, at midnight exactly", {2024, 6, 15}, DateTime{Date{2024, 6, 15}}, true},
        {"today, one second after midnight", {2024, 6, 15}, DateTime{Date{2024, 6, 15}, 0, 0, 1}, false},
        {"next year, the last second of the year", {2025, 1, 1}, DateTime{Date{2024, 12, 31}, 23, 59, 59}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notPast(c.day, c.now), c.passes) << c.name;
}

TEST(FormCheckPredicates, LeaveYearEdges)
{
    // A leave year that ends on a leap day.
    const leave::LeaveYear year{Date{2023, 3, 1}, Date{2024, 2, 29}};
    struct Case {
        const char* name;
        DateRange range;
        bool startWithin;
        bool notAcrossEnd;
    };
    // withinLeaveYear looks at the start alone. notAcrossLeaveYearEnd fails only when a range
    // starts before the last day, 29 February 2024, and ends after it; a range starting on that
    // last day passes. A range around the whole year fails both.
    const Case cases[] = {
        {"first day", {{2023, 3, 1}, {2023, 3, 1}}, true, true},
        {"day before the year", {{2023, 2, 28}, {2023, 3, 2}}, false, true},
        {"ends on the last day", {{2024, 2, 26}, {2024, 2, 29}}, true, true},
        {"starts on the last day, ends after", {{2024, 2, 29}, {2024, 3, 4}}, true, true},
        {"starts the day before the last, ends after", {{2024, 2, 28}, {2024, 3, 1}}, true, false},
        {"wholly after the year", {{2024, 3, 1}, {2024, 3, 8}}, false, true},
        {"around the whole year", {{2023, 1, 1}, {2024, 12, 31}}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withinLeaveYear(c.range.start, year), c.startWithin) << c.name;
        EXPECT_EQ(notAcrossLeaveYearEnd(c.range, year), c.notAcrossEnd) << c.name;
    }
}

TEST(FormCheckPredicates, NotBlank)
{
    // Space, CR, LF and tab all count as blank; any other character passes, even with whitespace
    // around it.
    for (const char* blank : {"", " ", "\r\n\t "})
        EXPECT_FALSE(notBlank(blank)) << '"' << blank << '"';
    for (const char* given : {"x", "  reason  ", "\nline"})
        EXPECT_TRUE(notBlank(given)) << '"' << given << '"';
}

TEST(FormChecks, CollectsEachFailureTextInTheOrderRun)
{
    const leave::LeaveYear year{Date{2024, 1, 1}, Date{2024, 12, 31}};
    // Each check returns its own result and adds its text on failure, so the order of these calls
    // fixes the order of the list.
    FormChecks checks;
    // A Saturday-to-Sunday range fails twice, once for the start and once for the end.
    EXPECT_FALSE(checks.notWeekend({kSaturday, kSunday}));
    // Monday 4 March is after Friday 1 March, so it passes and adds nothing.
    EXPECT_TRUE(checks.notPast(kMonday, DateTime{kFriday, 9, 0, 0}));
    EXPECT_FALSE(checks.notPast(kFriday, DateTime{kFriday, 9, 0, 0}));
    // The text gives the leave year's end date as dd/mm/yyyy.
    EXPECT_FALSE(checks.notAcrossLeaveYearEnd({{2024, 12, 30}, {2025, 1, 2}}, year));
    // require adds its text exactly as given.
    EXPECT_FALSE(checks.require(false, "Approval Require by date cannot be greater than start Date"));
    EXPECT_FALSE(checks.startNotAfterEnd({kMonday, kFriday}));
    // notBlank and dateGiven build their texts from the label they are given.
    EXPECT_FALSE(checks.notBlank(" \r\n", "Course Title section"));
    EXPECT_FALSE(checks.dateGiven(std::nullopt, "Start Date"));
    EXPECT_TRUE(checks.dateGiven(kFriday, "End Date"));

    const std::vector<std::string> expected = {
        "The start day of a request cannot be on the weekend",
        "The end day of a request cannot be on the weekend",
        "Requests cannot be in the past.",
        "Requests cannot span the end of the current year 31/12/2024",
        "Approval Require by date cannot be greater than start Date",
        "Start date cannot be greater than End Date",
        "Course Title section cannot be blank.",
        "Start Date cannot be blank.",
    };
    EXPECT_FALSE(checks.passed());
    EXPECT_EQ(checks.failures(), expected);
    EXPECT_EQ(checks.first(), expected.front());
    // message() joins with \n and puts no line break after the last text.
    EXPECT_EQ(checks.message(), "The start day of a request cannot be on the weekend\n"
                                "The end day of a request cannot be on the weekend\n"
                                "Requests cannot be in the past.\n"
                                "Requests cannot span the end of the current year 31/12/2024\n"
                                "Approval Require by date cannot be greater than start Date\n"
                                "Start date cannot be greater than End Date\n"
                                "Course Title section cannot be blank.\n"
                                "Start Date cannot be blank.");
}

TEST(FormChecks, AWeekendEndAloneIsOneFailure)
{
    FormChecks checks;
    // Only the Sunday end fails, so one text is added, not two.
    EXPECT_FALSE(checks.notWeekend({kFriday, kSunday}));
    EXPECT_EQ(checks.failures(), std::vector<std::string>{kEndOnWeekend});
}

TEST(FormChecks, PassingChecksLeaveNoMessage)
{
    FormChecks checks;
    EXPECT_TRUE(checks.notWeekend({kFriday, kMonday}));
    EXPECT_TRUE(checks.startNotAfterEnd({kFriday, kFriday}));
    // Friday 23:59:59 is still before Monday's midnight.
    EXPECT_TRUE(checks.notPast(kMonday, DateTime{kFriday, 23, 59, 59}));
    EXPECT_TRUE(checks.notBlank("Reason given", "Reason"));
    EXPECT_TRUE(checks.passed());
    EXPECT_TRUE(checks.failures().empty());
    // With no failures, first() and message() both give empty strings.
    EXPECT_EQ(checks.first(), "");
    EXPECT_EQ(checks.message(), "");
}

} // namespace
} // namespace zorv::pagekit
