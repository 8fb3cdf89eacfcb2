/*
 * Checks how UpdateDay recalculates one named day of a fixture week: the day's span, its paid and
 * holiday minutes, its overtime bands and the header totals, and SumWeekTotals on its own. Each
 * test builds a fresh week with emptyWeek and adds events by day index (0 is Monday, 1 Tuesday, 2
 * Wednesday). It then runs UpdateDay with a DayInputs and reads the DayRow back through w.day.
 * Times come from at(hour, minute) and are compared as day fractions, so a tolerance of 1e-9
 * absorbs floating error.
 */
#include "WeekFixture.h"

#include "engine/DayCalculation.h"

#include <gtest/gtest.h>

namespace zorv::engine {
namespace {

using namespace test;

// One span scenario: the events put on Wednesday, the minimum gap in minutes that splits them into
// separate shifts, and the start and end UpdateDay should give the day.
struct SpanCase {
    const char* name;
    std::vector<std::pair<TimeOfDay, TimeOfDay>> events;
    int gapMinutes;
    TimeOfDay start;
    TimeOfDay end;
};

TEST(UpdateDay, ShiftsThatCrossMidnightGiveTheDaysSpan)
{
    // Traced: in the first case the gap runs from 06:00 to 22:00, 960 minutes against a minimum of
    // 240, so the 22:00 event starts the day and the span ends at 06:00. In the third case the
    // 04:00 to 08:00 gap is exactly 240 and still joins. So only a gap longer than the minimum
    // separates, which the one-minute gap with minimum 0 confirms.
    const SpanCase cases[] = {
        {"night shift halves: 16 hours apart", {{at(0), at(6)}, {at(22), at(24)}}, 240, at(22), at(6)},
        {"a short gap is one shift ending at 24:00", {{at(0), at(8)}, {at(8, 30), at(24)}}, 240, at(8, 30), at(24)},
        {"gap of exactly the minimum joins", {{at(0), at(4)}, {at(8), at(24)}}, 240, at(8), at(24)},
        {"minimum gap 0: any gap separates", {{at(0), at(8)}, {at(8, 1), at(24)}}, 0, at(8, 1), at(8)},
        {"three events, the gap after the second", {{at(0), at(2)}, {at(2, 30), at(6)}, {at(21), at(24)}}, 240,
         at(21), at(6)},
    };
    for (const SpanCase& c : cases) {
        WeekRows w = emptyWeek("FALSE");
        for (const auto& [start, end] : c.events)
            addEvent(w, 2, start, end);
        DayInputs in;
        in.minGapMinutes = c.gapMinutes;
        UpdateDay(w, "WEDNESDAY", in);
        const DayRow& day = *w.day("WEDNESDAY");
        EXPECT_NEAR(day.start.dayFraction(), c.start.dayFraction(), 1e-9) << c.name;
        EXPECT_NEAR(day.end.dayFraction(), c.end.dayFraction(), 1e-9) << c.name;
    }
}

// Events go in out of order, 13:00 before 08:00, so the span must come from the earliest start and
// latest end, not from insertion order.
TEST(UpdateDay, DayStartAndEndComeFromTheFirstAndLastEvent)
{
    WeekRows w = emptyWeek("FALSE");
    addEvent(w, 0, at(13), at(17));
    addEvent(w, 0, at(8), at(12));
    UpdateDay(w, "MONDAY", DayInputs{});
    EXPECT_NEAR(w.day("MONDAY")->start.dayFraction(), at(8).dayFraction(), 1e-9);
    EXPECT_NEAR(w.day("MONDAY")->end.dayFraction(), at(17).dayFraction(), 1e-9);
}

TEST(UpdateDay, SumsPaidAndHolidayMinutes)
{
    struct Case {
        const char* name;
        const char* paid;
        const char* holiday;
        double actual;
        double holidayMinutes;
    };
    // Flags are texts read without regard to case, with "Y" true and "N" or empty false. The 240
    // minutes of 09:00 to 13:00 go to actual hours when paid and to holiday when flagged, and to
    // both when both are set.
    const Case cases[] = {
        {"paid work", "TRUE", "FALSE", 240, 0},
        {"paid holiday counts in both", "True", "TRUE", 240, 240},
        {"unpaid holiday only as holiday", "FALSE", "true", 0, 240},
        {"unpaid", "false", "", 0, 0},
        {"yes counts as true", "Y", "N", 240, 0},
    };
    for (const Case& c : cases) {
        WeekRows w = emptyWeek("FALSE");
        addEvent(w, 1, at(9), at(13), c.paid, c.holiday);
        // The lower-case day name is accepted, while the row is still found under "TUESDAY".
        UpdateDay(w, "tuesday", DayInputs{});
        const DayRow& day = *w.day("TUESDAY");
        EXPECT_DOUBLE_EQ(day.actualHours.count(), c.actual) << c.name;
        EXPECT_DOUBLE_EQ(day.holiday.count(), c.holidayMinutes) << c.name;
        // The header's actual hours equal the day's because the other six days have no events.
        EXPECT_DOUBLE_EQ(w.header.actualHours.count(), c.actual) << c.name;
    }
}

TEST(UpdateDay, ADayWithoutEventsIsEmptied)
{
    WeekRows w = emptyWeek();
    DayRow& monday = *w.day("MONDAY");
    monday.start = at(9);
    monday.end = at(17);
    monday.hours = monday.actualHours = Minutes(450);
    monday.ot1 = Minutes(30);
    // Monday carries stale figures but no events, so UpdateDay must zero them, while dayFound
    // still reports that the row exists.
    const DayResult r = UpdateDay(w, "MONDAY", inputsFor(dailyTarget()));
    EXPECT_TRUE(r.dayFound);
    EXPECT_EQ(monday.start.dayFraction(), 0);
    EXPECT_EQ(monday.end.dayFraction(), 0);
    EXPECT_EQ(monday.hours.count(), 0);
    EXPECT_EQ(monday.actualHours.count(), 0);
    EXPECT_EQ(monday.ot1.count(), 0) << "no pay codes, no bands";
}

// Bands come only from pay codes here: the 17:00 to 18:00 OT15 event gives OT1 its 60 minutes, and
// actual hours are 480 + 60 = 540.
TEST(UpdateDay, WithoutTheSchemeBandsComeOnlyFromEventPayCodes)
{
    WeekRows w = emptyWeek("");
    addEvent(w, 0, at(9), at(17));
    addEvent(w, 0, at(17), at(18)).payCode = "OT15";
    const DayResult r = UpdateDay(w, "MONDAY", inputsFor(dailyTarget()));
    const DayRow& day = *w.day("MONDAY");
    EXPECT_EQ(r.errorText, "");
    EXPECT_DOUBLE_EQ(day.ot1.count(), 60);
    EXPECT_DOUBLE_EQ(day.actualHours.count(), 540);
    EXPECT_EQ(describe(w, 0), (std::vector<std::string>{"09:00-17:00 BASIC 480", "17:00-18:00 OT15 60"}))
        << "events untouched";
}

TEST(UpdateDay, AnEmployeeWithoutSchemeCountsAsWeeklyAndLosesAllBands)
{
    WeekRows w = emptyWeek();
    addEvent(w, 0, at(9), at(17)).payCode = "OT15";
    for (DayRow& d : w.days)
        d.ot1 = d.ot2 = Minutes(15);
    DayInputs in;
    // A default DayInputs names no scheme, which counts as weekly. Every day's seeded 15 minutes
    // of OT1 and OT2 are cleared, not just Monday's, and Monday's OT15 code is not counted.
    UpdateDay(w, "MONDAY", in);
    for (const DayRow& d : w.days) {
        EXPECT_EQ(d.ot1.count(), 0) << d.dayName;
        EXPECT_EQ(d.ot2.count(), 0) << d.dayName;
        EXPECT_DOUBLE_EQ(d.hours.count(), d.dayName == "MONDAY" ? 480 : 0) << "normal equals actual";
    }
    EXPECT_TRUE(IsWeeklyScheme(std::nullopt));
}

TEST(UpdateDay, BypassKeepsTheComputedBandsOfADailyScheme)
{
    OvertimeScheme s = dailyTarget();
    s.overrideText = ""; // in force, but pay codes are not counted
    // With the scheme in force but pay codes uncounted, OT1 stays 0 unless bypassCalcDay is set.
    // Then the computed band survives: 540 paid minus the 450-minute template day = 90, on both
    // the day and the header.
    for (bool bypass : {false, true}) {
        WeekRows w = emptyWeek();
        addEvent(w, 0, at(8), at(17));
        DayInputs in = inputsFor(s);
        in.bypassCalcDay = bypass;
        UpdateDay(w, "MONDAY", in);
        EXPECT_DOUBLE_EQ(w.day("MONDAY")->ot1.count(), bypass ? 90 : 0) << "bypass " << bypass;
        EXPECT_DOUBLE_EQ(w.header.ot1.count(), bypass ? 90 : 0) << "bypass " << bypass;
    }
}

TEST(UpdateDay, MissingSchemeRowIsReported)
{
    WeekRows w = emptyWeek();
    addEvent(w, 0, at(8), at(18));
    DayInputs in;
    in.schemeName = "Gone";
    // A scheme name with no matching row gives this error text, and normal hours fall back to the
    // actual 600 minutes of 08:00 to 18:00.
    const DayResult r = UpdateDay(w, "MONDAY", in);
    EXPECT_EQ(r.errorText, "Overtime Template Gone does not exist");
    EXPECT_DOUBLE_EQ(w.day("MONDAY")->hours.count(), 600) << "normal equals actual";
}

TEST(UpdateDay, WorkTimeRulesRunForEveryDayBeforeTheBands)
{
    WeekRows w = emptyWeek("FALSE");
    addEvent(w, 0, at(8), at(18));
    addEvent(w, 1, at(9), at(12));
    DayInputs in = inputsFor(dailyTarget());
    const TemplateWeek office = officeTemplate();
    // Rule 6 gives 16:00-18:00 its own code, which the day's bands then count.
    const std::vector<rules::CompanyRule> companyRules = {{"ALL", 6, 0, false, at(16), at(18), "late", "LATE"}};
    // WorkTimeRuleSources holds pointers, so companyRules, office and w must outlive each
    // UpdateDay call; the same week and template also serve as next week and next template.
    WorkTimeRuleSources sources;
    sources.companyRules = &companyRules;
    sources.nextWeek = &w;
    sources.dayTemplate = &office;
    sources.nextTemplate = &office;
    in.workTimeRules = &sources;
    const DayResult monday = UpdateDay(w, "MONDAY", in);
    EXPECT_EQ(describe(w, 0), (std::vector<std::string>{"08:00-16:00 BASIC 480", "16:00-18:00 LATE 120"}));
    // Monday's call gives one entry for Monday and one for Tuesday, and the company rules ran for
    // Tuesday even though no band work happens there.
    ASSERT_EQ(monday.exceptions.size(), 2U) << "Monday and Tuesday";
    EXPECT_TRUE(monday.exceptions[1].companyRulesRan);
    EXPECT_FALSE(monday.exceptions[0].breakRulesRan) << "break rules only with CheckWTCalcs";
    w.events[1].deleted = true; // Tuesday's only event gone: its rules still run
    const DayResult tuesday = UpdateDay(w, "TUESDAY", in);
    ASSERT_EQ(tuesday.exceptions.size(), 2U);
    EXPECT_TRUE(tuesday.exceptions[0].companyRulesRan);
    // For the Tuesday call the first entry is dated Tuesday, kMonday plus one day.
    EXPECT_EQ(tuesday.exceptions[0].date, kMonday.addDays(1));
}

TEST(SumWeekTotals, KeepsOrReplacesTheBands)
{
    WeekRows w = emptyWeek();
    w.days[0].actualHours = Minutes(500);
    w.days[0].hours = Minutes(450);
    w.days[0].ot1 = Minutes(50);
    w.days[3].hours = Minutes(300);
    w.header.ot1 = Minutes(7);
    // Day hours add to weekHours (450 + 300 = 750) and actual hours to 500. With true the header
    // bands are kept, so the seeded OT1 of 7 survives, while false replaces it with the days' sum,
    // 50.
    SumWeekTotals(w, true);
    EXPECT_DOUBLE_EQ(w.header.weekHours.count(), 750);
    EXPECT_DOUBLE_EQ(w.header.actualHours.count(), 500);
    EXPECT_DOUBLE_EQ(w.header.ot1.count(), 7);
    SumWeekTotals(w, false);
    EXPECT_DOUBLE_EQ(w.header.ot1.count(), 50);
}

} // namespace
} // namespace zorv::engine
