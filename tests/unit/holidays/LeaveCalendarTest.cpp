// The month calendar of absences: captions, colours, months cut and the
// [year] limit.

#include "holidays/LeaveCalendar.h"
#include "holidays/StatusBadge.h"

#include <gtest/gtest.h>

namespace zorv::holidays {
namespace {

TEST(LeaveCalendar, NamesKeepOnlyLettersAndDigits)
{
    // Punctuation, spaces and angle brackets are dropped, so markup in a name reaches a caption
    // only as its letters and digits.
    EXPECT_EQ(lettersAndDigits("O'Brien"), "OBrien");
    EXPECT_EQ(lettersAndDigits("Anne-Marie <b>2</b>"), "AnneMarieb2b");
}

TEST(LeaveCalendar, OnlyColoursAreAccepted)
{
    // Hex colours come back upper-cased and a named colour such as clRed maps to its hex. Anything
    // else falls back to kDefaultCategoryColour, including a five-digit hex or text carrying CSS
    // or markup.
    EXPECT_EQ(calendarColour("#ff8080"), "#FF8080");
    EXPECT_EQ(calendarColour("clRed"), "#FF0000");
    for (const char* bad : {"", "red;background:url(x)", "\"><script>", "#12345"})
        EXPECT_EQ(calendarColour(bad), kDefaultCategoryColour) << bad;
    // The text colour is chosen from the background alone: dark navy gets white, while yellow and
    // red get black.
    EXPECT_EQ(textColourOn("#FFFF00"), "#000000");
    EXPECT_EQ(textColourOn("#000080"), "#FFFFFF");
    EXPECT_EQ(textColourOn("#FF0000"), "#000000") << "white on red falls short of the contrast asked for";
}

TEST(LeaveCalendar, AnAbsenceAcrossTwoMonthsShowsInBothCutAtTheMonthEnd)
{
    // The absence runs 25 May to 10 June. The May view clips it at 31 May and the June view ends
    // it on its own last day. The caption is the id, then both names after cleaning.
    const std::vector<CalendarAbsence> absences = {
        {"S7", "Siobhan", "O'Brien", "Annual Leave", Date{2024, 5, 25}, Date{2024, 6, 10}}};
    auto colour = [](const std::string& category) { return category == "Annual Leave" ? "#FF0000" : "#00FF00"; };
    const auto may = monthEvents(absences, Date{2024, 5, 1}, colour);
    ASSERT_EQ(may.size(), 1u);
    EXPECT_EQ(may[0].first, (Date{2024, 5, 25}));
    EXPECT_EQ(may[0].last, (Date{2024, 5, 31}));
    EXPECT_EQ(may[0].caption, "S7 - Siobhan OBrien");
    EXPECT_EQ(may[0].background, "#FF0000");
    const auto june = monthEvents(absences, Date{2024, 6, 1}, colour);
    EXPECT_EQ(june[0].last, (Date{2024, 6, 10}));
}

TEST(LeaveCalendar, MonthsBeforeTheConfiguredDateAreNotShown)
{
    // With the limit on, a month before the configured date is moved up to that date's month. With
    // the flag false, the asked month is returned unchanged.
    const Date june{2024, 6, 1};
    EXPECT_EQ(shownMonth(Date{2024, 5, 1}, true, june), june);
    EXPECT_EQ(shownMonth(Date{2024, 7, 1}, true, june), (Date{2024, 7, 1}));
    EXPECT_EQ(shownMonth(Date{2024, 5, 1}, false, june), (Date{2024, 5, 1}));
    EXPECT_EQ(shownMonth(Date{2024, 6, 1}, true, Date{2024, 6, 15}), june) << "the month of the date itself";
    // The day is dropped and December rolls into January of the next year.
    EXPECT_EQ(nextMonth(Date{2024, 12, 9}), (Date{2025, 1, 1}));
}

TEST(StatusBadge, StatusesHaveBadgesAndStoredBreaksShowAsLines)
{
    // The lookup matches "approved" in lower case. A status without a style, such as Pending, gets
    // an empty background.
    EXPECT_EQ(statusStyle("approved").background, "#146c43");
    EXPECT_TRUE(statusStyle("Pending").background.empty());
    // Each stored "\n\r" pair becomes one "\n"; all other characters, markup included, are left as
    // they are.
    EXPECT_EQ(shownText("a\n\rb\n\r<script>"), "a\nb\n<script>");
}

} // namespace
} // namespace zorv::holidays
