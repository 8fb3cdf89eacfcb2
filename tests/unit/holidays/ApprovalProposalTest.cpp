// What the approval panel proposes: the duration of whole and half days,
// the whole-time-equivalent note, the category, and the list durations.

#include "holidays/ApprovalProposal.h"
#include "holidays/DecisionList.h"
#include "holidays/HolidaySettings.h"

#include <gtest/gtest.h>

namespace zorv::holidays {
namespace {

// Only start, end and the half-day text are set; the duration test overwrites that text per row,
// spelled TRUE or False.
HolidayRequest halfDay(DateTime start, DateTime end)
{
    HolidayRequest r;
    r.start = start;
    r.end = end;
    r.halfDay = "True";
    return r;
}

// Holds the halfHours and halfDays settings, whether the request is a half day, the scheme unit,
// the stored duration, the expected days text and whether times are shown.
struct DurationCase {
    const char* name;
    bool halfHours;
    bool halfDays;
    bool half;
    const char* unit;
    double duration;
    const char* days;
    bool showTimes;
};

// Without either setting, a half day takes 0.5 off a days scheme (3 gives 2.5) and a fixed number
// of hours off an hours scheme (7.5 gives 3.5). With halfHours, a one-day request shows its
// 14:00-17:30 times and reads 3.50 in hours. A four-day request keeps 4 unless halfDays halves it
// to 2.
const DurationCase kDurationCases[] = {
    {"WholeDays", false, false, false, "Days", 3, "3", false},
    {"HalfDayOfDaysSchemeLessHalf", false, false, true, "Days", 1, "0.5", false},
    {"HalfDayOfThreeDaysLessHalf", false, false, true, "Days", 3, "2.5", false},
    {"HalfDayOfHoursSchemeLessConfiguredHours", false, false, true, "Hours", 7.5, "3.5", false},
    {"HalfDaysHalveTheDuration", false, true, true, "Days", 3, "1.5", false},
    {"TimedOneDayOfDaysScheme", true, false, true, "DAYS", 1, "0.5", true},
    {"TimedOneDayOfHoursScheme", true, false, true, "Hours", 1, "3.50", true},
    {"TimedLongHalfDayKeepsTheDuration", true, false, true, "Days", 4, "4", false},
    {"TimedLongHalfDayHalvedWithHalfDays", true, true, true, "Days", 4, "2", false},
};

TEST(ApprovalProposal, DurationOfWholeAndHalfDays)
{
    const HolidayRequest timed = halfDay(DateTime{Date{2011, 3, 7}, 14}, DateTime{Date{2011, 3, 7}, 17, 30});
    for (const DurationCase& c : kDurationCases) {
        SCOPED_TRACE(c.name);
        HolidaySettings s;
        s.halfHours = c.halfHours;
        s.halfDays = c.halfDays;
        HolidayRequest r = timed;
        r.halfDay = c.half ? "TRUE" : "False";
        const DurationProposal p = proposeDuration(s, r, c.unit, c.duration, 1.0);
        EXPECT_EQ(p.days, c.days);
        EXPECT_EQ(p.showTimes, c.showTimes);
        if (c.showTimes) {
            EXPECT_EQ(p.startTime, "14:00");
            EXPECT_EQ(p.endTime, "17:30");
        }
    }
}

TEST(ApprovalProposal, WholeTimeEquivalentNote)
{
    // Only a WTE other than 1 or 0 produces the note, and a missing value produces none.
    EXPECT_EQ(wteNote(0.6), "Employees WTE is 0.6, the automatically generated duration may be incorrect");
    EXPECT_EQ(wteNote(1.0), "");
    EXPECT_EQ(wteNote(0.0), "");
    EXPECT_EQ(wteNote(std::nullopt), "");
}

TEST(ApprovalProposal, TheDeciderIsWarnedOverTheRemainingLeaveOfThisYear)
{
    HolidaySettings s;
    s.checkDuration = true;
    const Date yearEnd{2011, 12, 31};
    // A warning needs checkDuration, annual leave, a remaining value and a date not past the year
    // end. Here 2.0 remaining against 3 on 31 December still warns.
    EXPECT_TRUE(deciderWarned(s, true, 2.0, 3, Date{2011, 12, 31}, yearEnd));
    EXPECT_FALSE(deciderWarned(s, false, 2.0, 3, Date{2011, 6, 1}, yearEnd)) << "not annual leave";
    EXPECT_FALSE(deciderWarned(s, true, std::nullopt, 3, Date{2011, 6, 1}, yearEnd)) << "no remaining column";
    EXPECT_FALSE(deciderWarned(s, true, 2.0, 3, Date{2012, 1, 1}, yearEnd)) << "next year";
    s.checkDuration = false;
    EXPECT_FALSE(deciderWarned(s, true, 2.0, 3, Date{2011, 6, 1}, yearEnd));
}

TEST(ApprovalProposal, CategoryChoiceBySimpleModeOrLinkedTypes)
{
    const ApprovalLookups lookups{{"Certified Sick Leave", "Annual Leave"}, {"Holiday", "Absence"}, {"Other"}};
    HolidaySettings simple;
    // Simple mode matches the name without regard to case in the first lookup list, where Annual
    // Leave is entry 1. An unlisted name gives -1.
    CategoryChoice c = chooseCategory(simple, lookups, "annual leave");
    EXPECT_EQ(c.categoryIndex, 1);
    EXPECT_EQ(c.typeIndex, 0);
    EXPECT_EQ(chooseCategory(simple, lookups, "Sabbatical").categoryIndex, -1);

    HolidaySettings linked;
    linked.simple = false;
    // Linked mode lists every category linked to the same group as the name: Exam Leave is under
    // Study, which also holds Training, so the list is Training, Exam Leave and the choice is 1.
    linked.links = {{"Leave", "Annual Leave"}, {"Study", "Training"}, {"Study", "Exam Leave"}};
    c = chooseCategory(linked, lookups, "Exam Leave");
    EXPECT_EQ(c.typeIndex, 1);
    EXPECT_EQ(c.categories, (std::vector<std::string>{"Training", "Exam Leave"}));
    EXPECT_EQ(c.categoryIndex, 1);
    EXPECT_EQ(chooseCategory(linked, lookups, "Unknown").categoryIndex, -1);
}

TEST(ApprovalProposal, DaysLostMustBeANumber)
{
    // Surrounding spaces are ignored, but any other text, and an empty string, leave the value
    // absent.
    EXPECT_EQ(parseDays(" 2.5 "), 2.5);
    EXPECT_FALSE(parseDays("two"));
    EXPECT_FALSE(parseDays("2 days"));
    EXPECT_FALSE(parseDays(""));
}

TEST(DecisionList, ListedDurationBySettings)
{
    HolidaySettings s;
    HolidayRequest whole;
    whole.start = DateTime{Date{2011, 3, 4}};
    whole.end = DateTime{Date{2011, 3, 8}};
    EXPECT_EQ(listedDuration(s, whole, 3), 3);
    s.simpleDuration = true;
    // With simpleDuration the stored 3 is replaced by the calendar days from 4 to 8 March
    // inclusive, which is 5.
    EXPECT_EQ(listedDuration(s, whole, 3), 5) << "calendar days, weekend included";
    HolidayRequest half = whole;
    half.halfDay = "True";
    s.halfDays = true;
    s.halfHours = true;
    // halfDays halves 5 to 2.5, and halfHours halves it again to 1.25.
    EXPECT_EQ(listedDuration(s, half, 3), 1.25) << "halved by halfdays and again by HalfHours";
}

TEST(DecisionList, ViewsAndTheirButtons)
{
    EXPECT_EQ(viewOfChoice("Under Review Requests"), DecisionView::UnderReview);
    EXPECT_FALSE(viewOfChoice("Everything"));
    EXPECT_FALSE(viewInfo(DecisionView::Approved).approve) << "no second approval from the approved list";
    EXPECT_FALSE(viewInfo(DecisionView::Denied).deny);
    const std::vector<std::string> choices = viewChoices(true);
    EXPECT_EQ(std::count(choices.begin(), choices.end(), "Holidays"), 0);
    EXPECT_EQ(viewChoices(false).size(), 7u);
}

TEST(DecisionList, StatementBindsEveryValueAndQualifiesTheStaffNumber)
{
    const data::BoundSql visible{"select STAFFNO from MASTER where upper(AGROUP) = upper(?)", {"Nursing"}};
    const data::BoundSql list = buildDecisionListSql(visible, DecisionView::New, Date{2011, 1, 1}, "O'Brien");
    // The quoted name may appear only as a bound value, never in the SQL text.
    EXPECT_EQ(list.sql.find("O'Brien"), std::string::npos);
    EXPECT_NE(list.sql.find("upper(h.STAFFNO) <> upper(?)"), std::string::npos);
    // The visible-staff query's own values come first, then the date, the staff number and the New
    // status. The All view adds no status, which leaves three values.
    EXPECT_EQ(list.params, (db::Params{"Nursing", Date{2011, 1, 1}, "O'Brien", kNewRequest}));
    EXPECT_EQ(buildDecisionListSql(visible, DecisionView::All, Date{2011, 1, 1}, "S1").params.size(), 3u)
        << "no status for All Requests";
}

} // namespace
} // namespace zorv::holidays
