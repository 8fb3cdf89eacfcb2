/*
 * Tests how weeks are resolved: which template of a rotation cycle applies on a date, where a week
 * starts inside or outside a cycle, the weekday keys, template-week lookups, and conversions
 * between stored day fractions, times and minutes. Table tests run every row through one
 * expectation and attach the row name to failures. The rota helper gives a 28-day cycle of four
 * named weeks starting on a Monday; most cases copy it and then alter it.
 */
#include "engine/TemplateWeek.h"
#include "engine/TimeValue.h"

#include <gtest/gtest.h>

namespace zorv::engine {
namespace {

// A four-week rotation starting on Monday 6 January 2025.
CycleTemplate rota()
{
    return CycleTemplate{"Rota", Date{2025, 1, 6}, 28, {{1, "Early"}, {2, "Late"}, {3, "Night"}, {4, "Off"}}};
}

TEST(CycleWeekTemplate, PicksTheWeekOfTheCycle)
{
    struct Case {
        const char* name;
        CycleTemplate cycle;
        Date date;
        const char* expected;
    };
    // Weeks 2 and 4 have no row here, so a date in week 2 has to fall back to week 1.
    CycleTemplate gapped = rota();
    gapped.weeks = {{1, "Early"}, {3, "Night"}};
    CycleTemplate empty = rota();
    empty.weeks.clear();
    CycleTemplate noLength = rota();
    noLength.days = 0;
    // The day offset from 6 January picks the week. 13 January is day 7, week 2. 3 February is day
    // 28 and wraps to week 1. 7 July is day 182, and 182 mod 28 is 14, which is week 3.
    const Case cases[] = {
        {"first day", rota(), Date{2025, 1, 6}, "Early"},
        {"last day of week 1", rota(), Date{2025, 1, 12}, "Early"},
        {"week 2", rota(), Date{2025, 1, 13}, "Late"},
        {"week 4", rota(), Date{2025, 2, 2}, "Off"},
        {"the cycle turns over", rota(), Date{2025, 2, 3}, "Early"},
        {"many cycles later", rota(), Date{2025, 7, 7}, "Night"},
        {"before the start: negative remainder is week 1", rota(), Date{2024, 12, 20}, "Early"},
        {"length 0 is always week 1", noLength, Date{2025, 1, 20}, "Early"},
        {"a week without a row falls back to week 1", gapped, Date{2025, 1, 13}, "Early"},
        {"no rows: the cycle's own name", empty, Date{2025, 1, 13}, "Rota"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CycleWeekTemplate(c.cycle, c.date), c.expected) << c.name;
}

TEST(WeekStart, OfACycleIsTheLastDayWithTheCycleStartsWeekday)
{
    CycleTemplate thursdays = rota();
    thursdays.start = Date{2025, 1, 2}; // a Thursday
    // With the Monday start of rota, each date goes back to the latest Monday on or before it.
    EXPECT_EQ(cycleWeekStart(rota(), Date{2025, 3, 12}), (Date{2025, 3, 10})) << "Wednesday: back to Monday";
    EXPECT_EQ(cycleWeekStart(rota(), Date{2025, 3, 10}), (Date{2025, 3, 10})) << "the start weekday itself";
    EXPECT_EQ(cycleWeekStart(rota(), Date{2025, 3, 16}), (Date{2025, 3, 10})) << "Sunday: six days back";
    // With Thursday starts, Wednesday 12 March goes back six days to Thursday 6 March. A date
    // before the cycle start still resolves to a Thursday.
    EXPECT_EQ(cycleWeekStart(thursdays, Date{2025, 3, 12}), (Date{2025, 3, 6}));
    EXPECT_EQ(cycleWeekStart(thursdays, Date{2024, 12, 1}), (Date{2024, 11, 28})) << "before the cycle start";
}

TEST(WeekStart, OutsideACycleIsTheConfiguredWeekdayOnOrBefore)
{
    const Date wednesday{2025, 3, 12};
    // The second argument is a weekday index with 0 for Monday and 6 for Sunday, as the three
    // results from one Wednesday show.
    EXPECT_EQ(weekStartOnOrBefore(wednesday, 0), (Date{2025, 3, 10}));
    EXPECT_EQ(weekStartOnOrBefore(wednesday, 2), wednesday);
    EXPECT_EQ(weekStartOnOrBefore(wednesday, 6), (Date{2025, 3, 9})) << "Sunday weeks";
    EXPECT_EQ(weekStartOnOrBefore(Date{2025, 3, 1}, 0), (Date{2025, 2, 24})) << "across a month end";
}

TEST(WeekdayNames, AreEnglishUpperCaseKeys)
{
    EXPECT_EQ(dayNameOf(Date{2025, 3, 10}), "MONDAY");
    EXPECT_EQ(dayNameOf(Date{2025, 3, 16}), "SUNDAY");
    // Lookup ignores surrounding spaces and case; a name outside the English list returns the
    // fallback argument.
    EXPECT_EQ(weekdayOfName(" sunday ", 0), 6);
    EXPECT_EQ(weekdayOfName("Sonntag", 0), 0) << "an unknown name gives the fallback";
}

TEST(TemplateWeek, LooksUpDaysWithTheirDefaults)
{
    TemplateWeek week{"Office",
                      {{"MONDAY", "09:00", "17:00", TimeOfDay::fromDayFraction(0.375),
                        TimeOfDay::fromDayFraction(17.0 / 24), Minutes(450)},
                       {"SATURDAY", "00:00", "00:00", TimeOfDay(), TimeOfDay(), Minutes()}}};
    EXPECT_EQ(week.dayStart("monday"), "09:00");
    EXPECT_EQ(week.dayEnd("Monday"), "17:00");
    // A day without a row reads as start 00:00, an empty end and 0 minutes. The week total counts
    // Monday's 450 alone, and dayStartIfWorking answers ERROR both for a missing row and for
    // Saturday's zero-minute row.
    EXPECT_EQ(week.dayStart("TUESDAY"), "00:00") << "no row";
    EXPECT_EQ(week.dayEnd("TUESDAY"), "") << "no row";
    EXPECT_EQ(week.dayMinutes("TUESDAY").count(), 0);
    EXPECT_EQ(week.weekMinutes().count(), 450);
    EXPECT_EQ(week.dayStartIfWorking("MONDAY"), "09:00");
    EXPECT_EQ(week.dayStartIfWorking("SATURDAY"), "ERROR") << "zero minutes";
    EXPECT_EQ(week.dayStartIfWorking("SUNDAY"), "ERROR") << "no row";
}

TEST(TimeValues, MinutesOfPeriodsEndingAtMidnight)
{
    const double h22 = 22.0 / 24;
    struct Case {
        const char* name;
        double start;
        double end;
        double minutes;
    };
    // An end of 0.0 on the same day is read as 24:00, so 22:00 to 0.0 is 120 minutes, the same as
    // an end stored as 1.0.
    const Case cases[] = {
        {"ends at 24:00 stored as 1.0", h22, 1.0, 120},
        {"ends at 00:00 of the same day means 24:00", h22, 0.0, 120},
        {"from midnight", 0.0, 0.25, 360},
        {"a whole day", 0.0, 1.0, 1440},
        {"inside the day", 0.375, 17.0 / 24, 480},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            minutesBetween(TimeOfDay::fromDayFraction(c.start), TimeOfDay::fromDayFraction(c.end)).count(), c.minutes)
            << c.name;
    EXPECT_EQ(formatHhmm(TimeOfDay::endOfDay()), "00:00");
    EXPECT_EQ(formatHhmm(parseHhmm("08:45")), "08:45");
}

TEST(TimeValues, StoredFractionsKeepTheirValueAndReadPastMidnight)
{
    struct Case {
        const char* name;
        double stored;     // the column's fraction of a day
        const char* hhmm;  // the time within its day
        double fromStart;  // minutes after 00:00 of the first day
    };
    const Case cases[] = {
        {"midnight", 0.0, "00:00", 0},
        {"a morning time", 8.75 / 24, "08:45", 525},
        {"a time that no double holds exactly", 1.0 / 3, "08:00", 480},
        {"24:00", 1.0, "00:00", 1440},
        {"01:30 of the next day", 1.0 + 1.5 / 24, "01:30", 1530},
    };
    // Each stored fraction must survive the round trip exactly, print as its time within its day,
    // and count minutes from 00:00 of the first day. For example, 1 + 1.5/24 counts 1530 minutes
    // yet prints 01:30.
    for (const Case& c : cases) {
        const TimeOfDay t = TimeOfDay::fromDayFraction(c.stored);
        EXPECT_EQ(t.dayFraction(), c.stored) << c.name << ": the stored value comes back bit for bit";
        EXPECT_EQ(formatHhmm(t), c.hhmm) << c.name;
        EXPECT_DOUBLE_EQ(exactMinutesBetween(TimeOfDay(), t).count(), c.fromStart) << c.name;
        EXPECT_NEAR(TimeOfDay::fromMinutes(c.fromStart).dayFraction(), c.stored, 1e-12) << c.name;
        EXPECT_LT(t.withinDay().dayFraction(), 1.0) << c.name;
    }
}

TEST(TimeValues, MinutesAndTimesCombineAcrossMidnight)
{
    const TimeOfDay lateStart = TimeOfDay::fromMinutes(22 * 60);
    const TimeOfDay nextMorning = lateStart + Minutes(180);
    EXPECT_EQ(formatHhmm(nextMorning), "01:00");
    EXPECT_GT(nextMorning, TimeOfDay::endOfDay()) << "past midnight keeps the whole day in front";
    EXPECT_DOUBLE_EQ(minutesBetween(lateStart, nextMorning).count(), 180);
    EXPECT_DOUBLE_EQ(exactMinutesBetween(nextMorning, lateStart).rounded().count(), -180) << "backwards";
    EXPECT_TRUE(sameSecond(nextMorning - Minutes(180), lateStart));
    EXPECT_DOUBLE_EQ((Minutes(450) - Minutes(30) + -Minutes(20)).count(), 400);
    EXPECT_DOUBLE_EQ(Minutes::fromHours(1.5).count(), 90);
    // rounded sends a half away from zero and truncated drops the fraction toward zero.
    // wholeMinutes rounds a half to the even neighbour, so 7.5 gives 8 and 6.5 gives 6.
    EXPECT_DOUBLE_EQ(Minutes(-7.5).rounded().count(), -8) << "half away from zero";
    EXPECT_DOUBLE_EQ(Minutes(-7.5).truncated().count(), -7);
    EXPECT_DOUBLE_EQ(wholeMinutes(Minutes(7.5)).count(), 8) << "half to even";
    EXPECT_DOUBLE_EQ(wholeMinutes(Minutes(6.5)).count(), 6) << "half to even";
}

} // namespace
} // namespace zorv::engine
