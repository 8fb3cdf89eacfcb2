/*
 * Checks the overtime engine through UpdateDay and three helpers it exposes. Daily-target schemes
 * split paid minutes above the template day into OT1, OT2 and OT3. Window schemes take
 * pre-overtime and overtime from outside the template window, and weekly schemes take bands from
 * the week's latest minutes. Each case compares the DayRow figures through expectFigures and the
 * rewritten events through describe, whose lines read start-end, pay code, minutes and any
 * adjustment. As the traced cases show, the default dailyTarget gives a 450-minute template day
 * with two-hour OT1 and OT2 bands.
 */
#include "WeekFixture.h"

#include "engine/Overtime.h"

#include <gtest/gtest.h>

namespace zorv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

// Expected minutes for one day: normal hours, the three bands, and pre-overtime as stored in
// morningOt.
struct Figures {
    double hours;
    double ot1;
    double ot2;
    double ot3;
    double morning;
};

void expectFigures(const DayRow& d, const Figures& f, const std::string& name)
{
    EXPECT_DOUBLE_EQ(d.hours.count(), f.hours) << name << ": normal";
    EXPECT_DOUBLE_EQ(d.ot1.count(), f.ot1) << name << ": OT1";
    EXPECT_DOUBLE_EQ(d.ot2.count(), f.ot2) << name << ": OT2";
    EXPECT_DOUBLE_EQ(d.ot3.count(), f.ot3) << name << ": OT3";
    EXPECT_DOUBLE_EQ(d.morningOt.count(), f.morning) << name << ": pre-overtime";
}

TEST(DailyTargetScheme, SplitsPaidMinutesAboveTheTemplateDayIntoBands)
{
    struct Case {
        const char* name;
        TimeOfDay end; // work from 08:00
        Figures figures;
        Lines events;
    };
    // Traced for the last case: 08:00 to 21:00 is 780 paid minutes, of which 450 stay normal. The
    // 330 above fill OT1 120, OT2 120 and OT3 90, and the event is cut at 15:30, 17:30 and 19:30.
    const Case cases[] = {
        {"below the template day", at(14, 40), {400, 0, 0, 0, 0}, {"08:00-14:40 BASIC 400"}},
        {"exactly the template day", at(15, 30), {450, 0, 0, 0, 0}, {"08:00-15:30 BASIC 450"}},
        {"inside OT1", at(16, 30), {450, 60, 0, 0, 0}, {"08:00-15:30 BASIC 450", "15:30-16:30 OT15 60"}},
        {"all three bands",
         at(21),
         {450, 120, 120, 90, 0},
         {"08:00-15:30 BASIC 450", "15:30-17:30 OT15 120", "17:30-19:30 OT20 120", "19:30-21:00 OT30 90"}},
    };
    for (const Case& c : cases) {
        WeekRows w = emptyWeek();
        addEvent(w, 0, at(8), c.end);
        const DayResult r = UpdateDay(w, "MONDAY", inputsFor(dailyTarget()));
        EXPECT_EQ(r.errorText, "") << c.name;
        expectFigures(*w.day("MONDAY"), c.figures, c.name);
        EXPECT_EQ(describe(w, 0), c.events) << c.name;
        // The header OT3 equals the day's because only Monday has events.
        EXPECT_DOUBLE_EQ(w.header.ot3.count(), c.figures.ot3) << c.name;
    }
}

TEST(DailyTargetScheme, SplitsAnEventEndingAtMidnight)
{
    WeekRows w = emptyWeek();
    addEvent(w, 0, at(16), at(24));
    // officeTemplate(420) shortens the template day to 420 minutes, so the 480 minutes of 16:00 to
    // 24:00 split at 23:00 with 60 of OT1. The day's end must stay at fraction 1.0 rather than
    // wrapping to 0.
    UpdateDay(w, "MONDAY", inputsFor(dailyTarget(), officeTemplate(420)));
    EXPECT_EQ(describe(w, 0), (Lines{"16:00-23:00 BASIC 420", "23:00-24:00 OT15 60"}));
    expectFigures(*w.day("MONDAY"), {420, 60, 0, 0, 0}, "late shift");
    EXPECT_NEAR(w.day("MONDAY")->end.dayFraction(), 1.0, 1e-9);
}

TEST(DailyTargetScheme, OnADayOffEveryMinuteIsOvertimeAndRoundingGoesToOT1Events)
{
    OvertimeScheme s = dailyTarget();
    s.roundOt = true;
    s.bandRounding = {"UP", 15, 0};
    WeekRows w = emptyWeek();
    addEvent(w, 5, at(9), at(10, 50));
    // As a day off, Saturday puts all 110 minutes of 09:00 to 10:50 into OT1. Rounding up in steps
    // of 15 gives 120, and the extra 10 is booked as an adjustment on the OT1 event instead of
    // moving its times.
    UpdateDay(w, "SATURDAY", inputsFor(s));
    expectFigures(*w.day("SATURDAY"), {0, 120, 0, 0, 0}, "saturday");
    EXPECT_EQ(describe(w, 5), (Lines{"09:00-10:50 OT15 110+10"}));
}

TEST(DailyTargetScheme, RoundsOnAWorkingDayAndPutsTheDifferenceOnTheNormalEvent)
{
    struct Case {
        const char* name;
        const char* rule;
        TimeOfDay end; // work from 08:00, template day 450
        Figures figures;
        Lines events;
    };
    const Case cases[] = {
        // paid 490: OT1 40 rounds up to 45; normal 490 -> 495 - 45 = 450 on 445 minutes of normal events.
        {"up", "UP", at(16, 10), {450, 45, 0, 0, 0}, {"08:00-15:25 BASIC 445+5", "15:25-16:10 OT15 45"}},
        // OT1 40 rounds down to 30; normal 490 -> 480 - 30 = 450 on 460 minutes.
        {"down", "Down", at(16, 10), {450, 30, 0, 0, 0}, {"08:00-15:40 BASIC 460-10", "15:40-16:10 OT15 30"}},
        // below the template day: no bands, normal 440 rounds up to 450.
        {"short day rounds normal time", "UP", at(15, 20), {450, 0, 0, 0, 0}, {"08:00-15:20 BASIC 440+10"}},
    };
    for (const Case& c : cases) {
        OvertimeScheme s = dailyTarget();
        s.roundOt = true;
        // The rule word is matched without regard to case ("Down"), and 15 is the quarter-hour
        // step the expected figures are rounded to.
        s.bandRounding = {c.rule, 15, 0};
        WeekRows w = emptyWeek();
        addEvent(w, 0, at(8), c.end);
        UpdateDay(w, "MONDAY", inputsFor(s));
        expectFigures(*w.day("MONDAY"), c.figures, c.name);
        EXPECT_EQ(describe(w, 0), c.events) << c.name;
    }
}

TEST(DailyTargetScheme, ReadsTheRuleInTheUsersLanguage)
{
    OvertimeScheme s = dailyTarget();
    s.roundOt = true;
    s.bandRounding = {"Síos", 15, 0}; // "Down" as an Irish-language site stores it
    WeekRows w = emptyWeek();
    addEvent(w, 0, at(8), at(16, 10));
    DayInputs in = inputsFor(s);
    // With Síos in the second place of the site's words, the test expects it read as down, so OT1
    // of 40 rounds to 30.
    in.roundingWords = {"Suas", "Síos", "Suas/Síos"};
    UpdateDay(w, "MONDAY", in);
    expectFigures(*w.day("MONDAY"), {450, 30, 0, 0, 0}, "rounded down");

    WeekRows english = emptyWeek();
    addEvent(english, 0, at(8), at(16, 10));
    // The same scheme run without roundingWords, so Síos matches no word and OT1 of 40 becomes 45.
    UpdateDay(english, "MONDAY", inputsFor(s));
    EXPECT_DOUBLE_EQ(english.day("MONDAY")->ot1.count(), 45) << "an unknown rule word rounds to the nearest quarter";
}

TEST(DailyTargetScheme, RemovesPaidRoundingEventsAndKeepsUnpaidOnesAsWork)
{
    WeekRows w = emptyWeek();
    addEvent(w, 0, at(9), at(16, 30));
    addEvent(w, 0, at(16, 30), at(16, 45), "TRUE", "FALSE", "Rounding");
    Event& unpaid = addEvent(w, 0, at(16, 45), at(17), "FALSE", "FALSE", "Rounding");
    unpaid.adjustment = Minutes(7);
    // The paid rounding event from 16:30 to 16:45 is deleted, while the unpaid one from 16:45 to
    // 17:00 becomes ordinary paid work with its name cleared. Because 09:00 to 16:30 already fills
    // the 450-minute day, those 15 minutes land in OT1, and the 7-minute adjustment no longer
    // shows.
    UpdateDay(w, "MONDAY", inputsFor(dailyTarget()));
    EXPECT_EQ(describe(w, 0), (Lines{"09:00-16:30 BASIC 450", "16:45-17:00 OT15 15"}));
    const Event& converted = w.events[2];
    EXPECT_EQ(converted.name, "");
    EXPECT_EQ(converted.paidText, "True");
    EXPECT_TRUE(w.events[1].deleted);
}

TEST(DailyTargetScheme, ASwitchedOffSchemeGivesNoOvertime)
{
    OvertimeScheme s = dailyTarget();
    // An override text of "false" switches the scheme off: all 600 minutes of 08:00 to 18:00 stay
    // normal and the event is not split.
    s.overrideText = "false";
    WeekRows w = emptyWeek();
    addEvent(w, 0, at(8), at(18));
    UpdateDay(w, "MONDAY", inputsFor(s));
    expectFigures(*w.day("MONDAY"), {600, 0, 0, 0, 0}, "off");
    EXPECT_EQ(describe(w, 0), (Lines{"08:00-18:00 BASIC 600"}));
}

/// A daily scheme of template-window rules: minutes before 09:00 are
/// pre-overtime, after 17:00 overtime, all rounded down to quarters.
OvertimeScheme windowScheme()
{
    OvertimeScheme s = dailyTarget();
    s.target = false;
    s.roundOt = true;
    s.bandRounding = s.normalRounding = s.morningRounding = {"Down", 15, 0};
    return s;
}

// Paid work from 08:00 to 13:00 and from 13:30 to 18:40 with an unpaid lunch between: 610 paid
// minutes.
WeekRows longMonday()
{
    WeekRows w = emptyWeek();
    addEvent(w, 0, at(8), at(13));
    addEvent(w, 0, at(13), at(13, 30), "FALSE", "FALSE", "Lunch");
    addEvent(w, 0, at(13, 30), at(18, 40));
    return w;
}

TEST(WindowScheme, TakesBandsFromOutsideTheTemplateWindow)
{
    WeekRows w = longMonday();
    // Traced: 08:00 to 09:00 gives 60 of pre-overtime. The 100 minutes after 17:00 round down to
    // 90, so the OT15 piece starts at 17:10. The normal pieces then hold 240 + 220 = 460 against a
    // normal figure of 450, and the 10-minute difference becomes an adjustment on the first normal
    // event.
    UpdateDay(w, "MONDAY", inputsFor(windowScheme()));
    expectFigures(*w.day("MONDAY"), {450, 90, 0, 0, 60}, "long day");
    EXPECT_EQ(describe(w, 0), (Lines{"08:00-09:00 PRE 60", "09:00-13:00 BASIC 240-10", "13:00-13:30 BASIC 30",
                                     "13:30-17:10 BASIC 220", "17:10-18:40 OT15 90"}));
}

TEST(WindowScheme, RepeatedCalculationsGiveTheSameEventsAndFigures)
{
    WeekRows w = longMonday();
    const DayInputs in = inputsFor(windowScheme());
    UpdateDay(w, "MONDAY", in);
    const Lines once = describe(w, 0);
    // first is a copy, so the second run cannot change what it is compared with.
    const DayRow first = *w.day("MONDAY");
    // A second run must not split or adjust the already rewritten events again.
    UpdateDay(w, "MONDAY", in);
    EXPECT_EQ(describe(w, 0), once);
    expectFigures(*w.day("MONDAY"),
                  {first.hours.count(), first.ot1.count(), first.ot2.count(), first.ot3.count(),
                   first.morningOt.count()},
                  "again");
}

TEST(WindowScheme, MinimumsAndCapsApply)
{
    struct Case {
        const char* name;
        bool beforeMinimum;
        int ot1Min;
        int morningMin;
        bool capNormal;
        Figures figures;
    };
    // maxBasicExpected is false in every case, so only the minimums vary. Raw OT1 is 100 and
    // rounds to 90. Checked after rounding, 90 < 95 drops OT1 to 0; checked before rounding, 100 ≥
    // 95 keeps 90. Pre-overtime of 60 is under a minimum of 61 and drops to 0.
    const Case cases[] = {
        // after = 100 rounds down to 90; pre-overtime 60.
        {"minimum after rounding compares the stored OT1", false, 95, 0, false, {450, 0, 0, 0, 60}},
        {"minimum before rounding compares the raw OT1", true, 95, 0, false, {450, 90, 0, 0, 60}},
        {"pre-overtime below its minimum", false, 0, 61, false, {450, 90, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        OvertimeScheme s = windowScheme();
        s.beforeMinimum = c.beforeMinimum;
        s.ot1Min = c.ot1Min;
        s.morningMin = c.morningMin;
        s.maxBasicExpected = c.capNormal;
        WeekRows w = longMonday();
        UpdateDay(w, "MONDAY", inputsFor(s));
        const DayRow& d = *w.day("MONDAY");
        EXPECT_DOUBLE_EQ(d.hours.count(), c.figures.hours) << c.name;
        EXPECT_DOUBLE_EQ(d.ot1.count(), c.figures.ot1) << c.name;
        EXPECT_DOUBLE_EQ(d.morningOt.count(), c.figures.morning) << c.name;
    }
}

TEST(WindowScheme, MustWorkBasicMakesUpMissingNormalTimeFirst)
{
    OvertimeScheme s = windowScheme();
    // With roundOt off, no quarter rounding hides how the 120 morning and 60 evening minutes move
    // into normal time.
    s.roundOt = false;
    s.mustWorkBasicMorning = true;
    s.mustWorkBasicOt = true;
    WeekRows w = emptyWeek();
    addEvent(w, 0, at(7), at(12));  // 120 before 09:00
    addEvent(w, 0, at(16), at(18)); // 60 after 17:00
    UpdateDay(w, "MONDAY", inputsFor(s));
    // paid 420, expected 450: the morning and evening minutes fill normal time.
    expectFigures(*w.day("MONDAY"), {420, 0, 0, 0, 0}, "short day");
}

TEST(WindowScheme, CountsAShiftEndingAtMidnightAfterTheWindow)
{
    OvertimeScheme s = windowScheme();
    s.roundOt = false;
    s.band1Hours = 99;
    WeekRows w = emptyWeek();
    // Only 16:00 to 17:00 lies inside the window, giving 60 normal and 420 after. A band1Hours of
    // 99 keeps all 420 in OT1, and the midnight end must count as 24:00.
    addEvent(w, 0, at(16), at(24));
    UpdateDay(w, "MONDAY", inputsFor(s));
    expectFigures(*w.day("MONDAY"), {60, 420, 0, 0, 0}, "late");
}

TEST(WeeklyScheme, BandsComeFromTheWeekAboveTheTemplateWeek)
{
    OvertimeScheme s = dailyTarget();
    s.daily = false;
    s.band1Hours = 5;
    s.band2Hours = 99;
    WeekRows w = emptyWeek();
    for (int d = 0; d < 5; ++d) {
        addEvent(w, d, at(8), at(17));
        // Only Friday is recalculated, so each day's hours are seeded to its 540 paid minutes for
        // the week total.
        w.days[static_cast<std::size_t>(d)].hours = Minutes(540);
    }
    // Traced: 2700 minutes lie 450 above the template week. OT1 takes band1Hours 5 = 300, and OT2
    // takes the other 150 since 99 hours is never reached. Both are cut from Friday's event,
    // leaving 90 normal at its start.
    UpdateDay(w, "FRIDAY", inputsFor(s));
    EXPECT_DOUBLE_EQ(w.header.weekHours.count(), 2700);
    EXPECT_DOUBLE_EQ(w.header.ot1.count(), 300);
    EXPECT_DOUBLE_EQ(w.header.ot2.count(), 150);
    EXPECT_DOUBLE_EQ(w.day("FRIDAY")->ot1.count(), 300);
    EXPECT_EQ(describe(w, 4), (Lines{"08:00-09:30 BASIC 90", "09:30-14:30 OT15 300", "14:30-17:00 OT20 150"}));
    EXPECT_EQ(describe(w, 0), (Lines{"08:00-17:00 BASIC 540"})) << "the latest minutes of the week";
}

TEST(WeeklyScheme, FillsEachBandInTurn)
{
    struct Case {
        const char* name;
        double band1Hours;
        double band2Hours;
        double ot1;
        double ot2;
        double ot3;
    };
    // 450 minutes above the template week.
    const Case cases[] = {
        {"all in OT1", 10, 10, 450, 0, 0},
        {"OT1 then OT2", 5, 10, 300, 150, 0},
        {"all three bands", 5, 1, 300, 60, 90},
        {"no OT1 band", 0, 5, 0, 300, 150},
    };
    for (const Case& c : cases) {
        OvertimeScheme s = dailyTarget();
        s.daily = false;
        s.band1Hours = c.band1Hours;
        s.band2Hours = c.band2Hours;
        WeekRows w = emptyWeek();
        for (int d = 0; d < 5; ++d) {
            addEvent(w, d, at(8), at(17));
            w.days[static_cast<std::size_t>(d)].hours = Minutes(540);
        }
        UpdateDay(w, "FRIDAY", inputsFor(s));
        EXPECT_DOUBLE_EQ(w.header.ot1.count(), c.ot1) << c.name;
        EXPECT_DOUBLE_EQ(w.header.ot2.count(), c.ot2) << c.name;
        EXPECT_DOUBLE_EQ(w.header.ot3.count(), c.ot3) << c.name;
    }
}

TEST(WeeklyScheme, BelowTheTemplateWeekNoEventGetsABand)
{
    OvertimeScheme s = dailyTarget();
    s.daily = false;
    WeekRows w = emptyWeek();
    for (int d = 0; d < 5; ++d) {
        addEvent(w, d, at(9), at(16));
        w.days[static_cast<std::size_t>(d)].hours = Minutes(420);
    }
    // 5 × 420 = 2100 minutes is under the template week, so there is no band, and Friday's event
    // stays whole though Wednesday was the day asked for.
    UpdateDay(w, "WEDNESDAY", inputsFor(s));
    EXPECT_DOUBLE_EQ(w.header.weekHours.count(), 2100);
    EXPECT_EQ(w.header.ot1.count(), 0);
    EXPECT_EQ(describe(w, 4), (Lines{"09:00-16:00 BASIC 420"}));
}

TEST(SetOvertimeEvents, SplitsAnEventAtTheBandBoundary)
{
    struct Case {
        const char* name;
        double pre;
        double ot3;
        Lines events;
        int newPieceKeyFrom;
    };
    // Pre-overtime is cut from the event's start and OT3 from its end, each as a new piece with
    // key 0 whose splitFrom the test expects to be 100. Asking 90 minutes of a 60-minute event
    // recodes the whole event without a split and places the other 30 nowhere.
    const Case cases[] = {
        {"OT3 from the end keeps the event's end", 0, 20, {"10:00-10:40 BASIC 40", "10:40-11:00 OT30 20"}, 100},
        {"pre-overtime from the start keeps the row", 20, 0, {"10:00-10:20 PRE 20", "10:20-11:00 BASIC 40"}, 100},
        {"both on one event", 20, 20, {"10:00-10:20 PRE 20", "10:20-10:40 BASIC 20", "10:40-11:00 OT30 20"}, 100},
        {"more than the event: the rest is dropped", 0, 90, {"10:00-11:00 OT30 60"}, 0},
    };
    for (const Case& c : cases) {
        WeekRows w = emptyWeek();
        addEvent(w, 0, at(10), at(11));
        SetOvertimeEvents(w, dailyTarget(), kMonday, kMonday, Minutes(c.pre), Minutes(), Minutes(), Minutes(c.ot3));
        EXPECT_EQ(describe(w, 0), c.events) << c.name;
        // Events with key 0 compare splitFrom with the case's value, while all other events
        // compare 0 with 0.
        for (const Event& e : w.events)
            EXPECT_EQ(e.key == 0 ? e.splitFrom : 0, e.key == 0 ? c.newPieceKeyFrom : 0) << c.name;
    }
}

// Normal events total 20 + 30 + 60 = 110. A target of 125 puts the surplus 15 on the first. A
// target of 40 takes 70 in order: the first two wholly and 20 from the third. A target of 0
// cancels each. The OT15 event is never adjusted.
TEST(DistributeNormalAdjustment, TakesAShortfallFromTheNormalEventsInTurn)
{
    struct Case {
        const char* name;
        double target;
        Lines events;
    };
    // Normal events of 20, 30 and 60 minutes (110), an OT15 event between them.
    const Case cases[] = {
        {"a surplus goes to the first", 125,
         {"08:00-08:20 BASIC 20+15", "08:20-08:50 BASIC 30", "08:50-09:50 OT15 60", "09:50-10:50 BASIC 60"}},
        {"each loses at most its own minutes", 40,
         {"08:00-08:20 BASIC 20-20", "08:20-08:50 BASIC 30-30", "08:50-09:50 OT15 60", "09:50-10:50 BASIC 60-20"}},
        {"nothing left", 0,
         {"08:00-08:20 BASIC 20-20", "08:20-08:50 BASIC 30-30", "08:50-09:50 OT15 60", "09:50-10:50 BASIC 60-60"}},
    };
    for (const Case& c : cases) {
        WeekRows w = emptyWeek();
        addEvent(w, 0, at(8), at(8, 20));
        addEvent(w, 0, at(8, 20), at(8, 50));
        addEvent(w, 0, at(8, 50), at(9, 50)).payCode = "OT15";
        addEvent(w, 0, at(9, 50), at(10, 50));
        DistributeNormalAdjustment(w, "MONDAY", dailyTarget(), Minutes(c.target));
        EXPECT_EQ(describe(w, 0), c.events) << c.name;
    }
}

TEST(MergeAdjacentEvents, JoinsContiguousEventsWithTheSameAttributes)
{
    // The unpaid 12:00 event and the 13:30 event after a gap stay apart either way. With true the
    // differing pay code keeps 08:00 to 10:00 apart from the OT15 event; with false the two join
    // as BASIC 240.
    WeekRows w = emptyWeek();
    addEvent(w, 0, at(8), at(10));
    addEvent(w, 0, at(10), at(12)).payCode = "OT15";
    addEvent(w, 0, at(12), at(13), "FALSE");
    addEvent(w, 0, at(13, 30), at(14));
    WeekRows byCode = w;
    MergeAdjacentEvents(byCode, "MONDAY", true);
    EXPECT_EQ(describe(byCode, 0),
              (Lines{"08:00-10:00 BASIC 120", "10:00-12:00 OT15 120", "12:00-13:00 BASIC 60", "13:30-14:00 BASIC 30"}));
    MergeAdjacentEvents(w, "MONDAY", false);
    EXPECT_EQ(describe(w, 0), (Lines{"08:00-12:00 BASIC 240", "12:00-13:00 BASIC 60", "13:30-14:00 BASIC 30"}));
}

} // namespace
} // namespace zorv::engine
