/*
 * Resolves DateChoice values against a DateContext made of today and an optional leave year,
 * across month, year and leap-day edges. Choices tied to the leave year resolve to nothing when
 * there is no leave year, while calendar choices still resolve.
 */
#include "pagekit/DateRange.h"

#include <gtest/gtest.h>

namespace zorv::pagekit {
namespace {

TEST(DateChoice, ResolvesEachDefaultForTheGivenToday)
{
    // The leave year runs from April 2023 to March 2024, so its end plus one day is 1 April 2024,
    // whatever today is.
    const leave::LeaveYear aprilYear{Date{2023, 4, 1}, Date{2024, 3, 31}};
    struct Case {
        const char* name;
        Date today;
        DateChoice choice;
        std::optional<Date> expected;
    };
    // plusDays(-8) counts back across the leap day: 8 March 2024 minus 8 days is 29 February, and
    // a week before 3 March is 25 February.
    const Case cases[] = {
        {"today", {2024, 6, 15}, DateChoice::today(), Date{2024, 6, 15}},
        {"tomorrow over the year end", {2024, 12, 31}, DateChoice::tomorrow(), Date{2025, 1, 1}},
        {"tomorrow of a leap day", {2024, 2, 29}, DateChoice::tomorrow(), Date{2024, 3, 1}},
        {"tomorrow of 28 February, leap year", {2024, 2, 28}, DateChoice::tomorrow(), Date{2024, 2, 29}},
        {"yesterday on 1 January", {2024, 1, 1}, DateChoice::yesterday(), Date{2023, 12, 31}},
        {"a week ago over the year end", {2024, 1, 3}, DateChoice::weekAgo(), Date{2023, 12, 27}},
        {"a week ago over a leap day", {2024, 3, 3}, DateChoice::weekAgo(), Date{2024, 2, 25}},
        {"eight days ago", {2024, 3, 8}, DateChoice::today().plusDays(-8), Date{2024, 2, 29}},
        {"1 January of this year", {2024, 12, 31}, DateChoice::startOfYear(), Date{2024, 1, 1}},
        {"1 January on 1 January", {2025, 1, 1}, DateChoice::startOfYear(), Date{2025, 1, 1}},
        {"leave year start", {2024, 6, 15}, DateChoice::leaveYearStart(), Date{2023, 4, 1}},
        {"day after the leave year", {2024, 6, 15}, DateChoice::leaveYearEnd().plusDays(1), Date{2024, 4, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.choice.resolve(DateContext{c.today, aprilYear}), c.expected) << c.name;
}

TEST(DateChoice, LeaveYearChoicesNeedALeaveYear)
{
    const DateContext noLeaveYear{Date{2024, 6, 15}, std::nullopt};
    EXPECT_EQ(DateChoice::leaveYearStart().resolve(noLeaveYear), std::nullopt);
    EXPECT_EQ(DateChoice::leaveYearEnd().plusDays(1).resolve(noLeaveYear), std::nullopt);
    // startOfYear depends on today alone, so it still resolves when there is no leave year.
    EXPECT_EQ(DateChoice::startOfYear().resolve(noLeaveYear), (Date{2024, 1, 1}));
}

} // namespace
} // namespace zorv::pagekit
