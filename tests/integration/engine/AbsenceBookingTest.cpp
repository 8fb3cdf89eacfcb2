// Absence booking into the time records and the working-time rules on the
// demo installation, with real embedded databases.

#include "EngineDemoTest.h"

#include "common/ProgramFolder.h"
#include "data/db/Connection.h"
#include "engine/AbsenceBooking.h"
#include "engine/DayRecalculation.h"
#include "engine/EmployeeTemplate.h"
#include "engine/EmployeeWeeks.h"
#include "log/LogFile.h"
#include "tools/InstallCommands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>

namespace zorv::engine {
namespace {

namespace fs = std::filesystem;

using testing::kToday;
using Request = testing::DemoRequest;

// Works on the demo built with seed 3. Each test picks its own employee by cycle and index and
// creates weeks at its own offset from kToday.
class AbsenceBookingTest : public testing::EngineDemoTest<3> {
protected:
    /// The index-th hospital employee on the cycle who does not clock.
    std::string staffOn(const char* cycle, int index = 0)
    {
        // Ordered by staff number, so an index names the same employee every time for a given
        // demo.
        const db::ResultSet rows = request_->employee.query(
            "select staffno from tweektpl where atemplate = ? and upper(lclock) = 'FALSE' order by staffno",
            {std::string(cycle)});
        return rows[static_cast<std::size_t>(index)][0].asString();
    }

    /// Creates the employee's week from its template, under the scheme.
    Date createWeek(EngineContext& c, const std::string& staffNo, const Date& date)
    {
        std::string weekTemplate;
        // Fills weekTemplate with the template for the week holding date, which CreateEmployeeWeek
        // then builds. The returned start, not date itself, keys the week header.
        const Date start = WeekStartForDate(c, staffNo, weekTemplate, date);
        EXPECT_TRUE(CreateEmployeeWeek(c, staffNo, weekTemplate, start)) << weekTemplate;
        // CreateEmployeeWeek leaves luseScheme null, which EngineWeeksTest checks; this puts the
        // week under the overtime scheme.
        c.employee.execute("update tempwork set luseScheme = 'TRUE' where staffno = ? and ddate = ?",
                           {staffNo, DateTime{start}});
        return start;
    }

    /// "hh:nn-hh:nn name paid holiday minutes code" of the employee's events on date.
    std::vector<std::string> eventsOn(const std::string& staffNo, const Date& date)
    {
        std::vector<std::string> lines;
        const db::ResultSet rows = request_->employee.query(
            "select astart, aend, aevent, lpaid, lholiday, ieventmins, icode from temphrs where staffno = ? and "
            "devent = ? order by teventtimestart",
            {staffNo, DateTime{date}});
        // Fields appear in select order, so a line reads, for example, "09:00-13:00 Paid Holiday
        // True True 240 3", ending with the event minutes and icode.
        for (const db::Row& r : rows)
            lines.push_back(r[0].asString() + "-" + r[1].asString() + " " + r[2].asString() + " " + r[3].asString() +
                            " " + r[4].asString() + " " + std::to_string(r[5].asInt()) + " " +
                            std::to_string(r[6].asInt()));
        return lines;
    }
};

TEST_F(AbsenceBookingTest, AHolidayAcrossAWeekBoundaryWithANightShift)
{
    EngineContext c = request_->context();
    // A non-clocking nurse on the Ward rota cycle, whose weeks include night shifts.
    const std::string nurse = staffOn("Ward rota");
    // The first week of night shifts after the demo's history.
    Date night = kToday.addDays(21);
    std::string weekTemplate;
    // Steps a week at a time from kToday + 21, at most eight times, until the template is Night
    // shift. The increment also runs after the hit, so night ends one week past the match, which
    // the line after undoes.
    for (int i = 0; i < 8 && weekTemplate != "Night shift"; ++i, night = night.addDays(7)) {
        weekTemplate.clear();
        WeekStartForDate(c, nurse, weekTemplate, night);
    }
    night = night.addDays(-7);
    // Creates the night week and the week after it; next must start exactly seven days later so
    // that the booked period crosses the boundary between them.
    const Date n = createWeek(c, nurse, night);
    const Date next = createWeek(c, nurse, n.addDays(7));
    ASSERT_EQ(next, n.addDays(7));
    // A stale exception on the day after the period, in the next week.
    c.employee.execute("insert into tempexc (staffno, ikey, atype, adescription, devent, teventstart, teventend, "
                       "teventshouldstart, teventshouldend) values (?, 990001, 'Work Time', 'stale', ?, ?, ?, ?, ?)",
                       {nurse, DateTime{next.addDays(1)}, DateTime{kZeroDate}, DateTime{kZeroDate}, DateTime{kZeroDate},
                        DateTime{kZeroDate}});

    // Saturday morning of the night week, Sunday, and Monday of the next week.
    const TAbsenceDay day{nurse, "", kToday, kToday};
    // BookAbsence takes the end first and the start second: from n+5 at 00:00 to next at 00:00.
    // That covers the dates n+5, n+6 and next, hence three days booked.
    const AbsenceBookingResult r =
        BookAbsence(c, day, true, 1, "Paid Holiday", "True", DateTime{next, 0, 0, 0}, DateTime{n.addDays(5), 0, 0, 0});
    EXPECT_EQ(r.errorText, "");
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.daysBooked, 3);
    // Saturday's events come from the night shift begun on Friday: the holiday takes its place in
    // 120 + 30 + 210 minutes. The 02:00-02:30 piece keeps lpaid FALSE from the template break.
    EXPECT_EQ(eventsOn(nurse, n.addDays(5)), (std::vector<std::string>{"00:00-02:00 Paid Holiday True True 120 3",
                                                                       "02:00-02:30 Paid Holiday FALSE True 30 3",
                                                                       "02:30-06:00 Paid Holiday True True 210 3"}))
        << "the night's morning booked; the template break stays unpaid";
    EXPECT_EQ(eventsOn(nurse, n.addDays(4)).size(), 4U) << "Friday's night shift kept";
    const db::Params saturday{nurse, DateTime{n.addDays(5)}};
    // 360 holiday minutes are the whole 00:00-06:00 morning; 330 actual minutes leave out the 30
    // unpaid ones.
    EXPECT_EQ(number("select iholiday from ttplweek where staffno = ? and ddayofweek = ?", saturday), 360);
    EXPECT_EQ(number("select iactualhours from ttplweek where staffno = ? and ddayofweek = ?", saturday), 330);
    // The stale exception on next + 1 was removed, so the rules for the day after the period ran
    // even though that day lies in the second created week.
    EXPECT_EQ(number("select count(*) from tempexc where staffno = ? and ikey = 990001", {nurse}), 0)
        << "the rules of the day after the period ran in the next week";
    const std::vector<std::string> audit = auditLines();
    // At least three qryDayEvents lines for the booked days and at least one qryException line
    // must be in the request's audit file.
    EXPECT_GE(countContaining(audit, "qryDayEvents"), 3U);
    EXPECT_GE(countContaining(audit, "qryException"), 1U);

    // Booking the same period again replaces the booked events.
    const AbsenceBookingResult again =
        BookAbsence(c, day, true, 1, "Paid Holiday", "True", DateTime{next, 0, 0, 0}, DateTime{n.addDays(5), 0, 0, 0});
    EXPECT_EQ(again.errorText, "");
    // Still three events on Saturday, not six, so the second booking replaced the first.
    EXPECT_EQ(eventsOn(nurse, n.addDays(5)).size(), 3U);
}

// Booking a period and then recalculating each of its days finds nothing left to rewrite, so the
// booking already stored what recalculation would.
TEST_F(AbsenceBookingTest, BookingThenRecalculatingEqualsRecalculatingDayByDay)
{
    EngineContext c = request_->context();
    const std::string staffNo = staffOn("Std cycle");
    const Date w = createWeek(c, staffNo, kToday.addDays(70));
    createWeek(c, staffNo, w.addDays(7));
    // Off-site work from Thursday 08:00 to the next Tuesday 12:00.
    const AbsenceBookingResult r = BookPeriod(c, staffNo, "True", "FALSE", true, "Off Site",
                                              DateTime{w.addDays(8), 12, 0, 0}, DateTime{w.addDays(3), 8, 0, 0});
    EXPECT_EQ(r.errorText, "");
    // Thursday w+3 to Tuesday w+8 inclusive is six dates, spread over the two weeks created above.
    EXPECT_EQ(r.daysBooked, 6);
    const std::vector<std::string> thursday = eventsOn(staffNo, w.addDays(3));
    ASSERT_FALSE(thursday.empty());
    // The hour from 08:00 is booked as its own 60-minute Off Site event, paid and not holiday,
    // with icode 0.
    EXPECT_EQ(thursday[0], "08:00-09:00 Off Site True FALSE 60 0") << "filled before the template day";
    // On the last day the booking ends at 12:00; the second event there starts at 12:00 as Work,
    // so the afternoon stayed as it was.
    EXPECT_EQ(eventsOn(staffNo, w.addDays(8)).at(1).substr(0, 16), "12:00-13:00 Work") << "after 12:00 kept";
    for (Date d = w.addDays(3); d <= w.addDays(8); d = d.addDays(1)) {
        const RecalculationResult day = RecalculateDay(c, staffNo, d);
        EXPECT_EQ(day.errorText, "") << d.format();
        // rowsWritten of 0 means recalculating that day changed no stored row.
        EXPECT_EQ(day.rowsWritten, 0) << d.format();
    }
}

// A booking and three recalculation passes over the same week run at once. Both must finish within
// 120 seconds without error, and the end state must match running them one after the other.
TEST_F(AbsenceBookingTest, TwoThreadsBookingAndRecalculatingOneEmployee)
{
    EngineContext c = request_->context();
    const std::string staffNo = staffOn("Std cycle", 1);
    const Date w = createWeek(c, staffNo, kToday.addDays(84));
    auto booking = std::async(std::launch::async, [&] {
        // Each thread opens its own request, with its own connections and audit file, so nothing
        // is shared with the main context or the other thread.
        Request own(home(), "audit-booking-thread.zvl");
        EngineContext context = own.context();
        return BookPeriod(context, staffNo, "True", "True", false, "Paid Holiday", DateTime{w.addDays(4), 17, 0, 0},
                          DateTime{w, 9, 0, 0});
    });
    auto recalculating = std::async(std::launch::async, [&] {
        Request own(home(), "audit-recalculating-thread.zvl");
        EngineContext context = own.context();
        std::string errors;
        for (int i = 0; i < 3; ++i)
            errors += RecalculateDays(context, staffNo, w, w.addDays(6)).errorText;
        return errors;
    });
    // A timeout here is reported as a deadlock; get is called only after both futures are ready.
    ASSERT_EQ(booking.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "deadlock";
    ASSERT_EQ(recalculating.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "deadlock";
    EXPECT_EQ(booking.get().errorText, "");
    EXPECT_EQ(recalculating.get(), "");
    // Monday to Friday each carry the 09:00-17:00 holiday split around the unpaid 13:00-13:30
    // break: 240 + 30 + 210 minutes.
    for (int d = 0; d < 5; ++d)
        EXPECT_EQ(eventsOn(staffNo, w.addDays(d)),
                  (std::vector<std::string>{"09:00-13:00 Paid Holiday True True 240 3",
                                            "13:00-13:30 Paid Holiday FALSE True 30 3",
                                            "13:30-17:00 Paid Holiday True True 210 3"}));
    // A final pass that rewrites nothing shows the interleaved runs left the week as a sequential
    // run would.
    EXPECT_EQ(RecalculateDays(c, staffNo, w, w.addDays(6)).rowsWritten, 0) << "as if run one after the other";
}

// A booking that fails while inserting, after it has already cleared the day's events, must report
// the failure and leave the day's original three events.
TEST_F(AbsenceBookingTest, AFailureMidDayLeavesTheDayUnchanged)
{
    EngineContext c = request_->context();
    const std::string staffNo = staffOn("Std cycle", 2);
    const Date w = createWeek(c, staffNo, kToday.addDays(98));
    const std::vector<std::string> before = eventsOn(staffNo, w.addDays(1));
    ASSERT_EQ(before.size(), 3U);
    // Every insert of the booked event fails, after the day's window was cleared.
    c.employee.execute("create exception e_booking_test 'refused by the test'");
    c.employee.execute("create trigger temphrs_booking_test for temphrs before insert as begin "
                       "if (new.aevent = 'Refused') then exception e_booking_test; end");
    // Books from w+1 09:00 to w+2 17:00, end first; the trigger's message must reach errorText.
    const AbsenceBookingResult r = BookPeriod(c, staffNo, "True", "True", false, "Refused",
                                              DateTime{w.addDays(2), 17, 0, 0}, DateTime{w.addDays(1), 9, 0, 0});
    c.employee.execute("drop trigger temphrs_booking_test");
    c.employee.execute("drop exception e_booking_test");
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.daysBooked, 0);
    EXPECT_NE(r.errorText.find("refused by the test"), std::string::npos) << r.errorText;
    // Equal to before, so the clearing of the window was undone with the failed insert.
    EXPECT_EQ(eventsOn(staffNo, w.addDays(1)), before) << "the cleared window came back";
    // The warning built from this result for the caller contains kTimeRecordsNotUpdated.
    EXPECT_NE(TimeRecordsWarning(staffNo, r).find(kTimeRecordsNotUpdated), std::string::npos);
}

// Uses the first recorded absence and asks about periods that share only its end date or only its
// start date; a period in 1990 must find none.
TEST_F(AbsenceBookingTest, AnOverlappingAbsenceIsFound)
{
    EngineContext c = request_->context();
    const db::ResultSet rows =
        request_->employee.query("select first 1 staffno, startdate, enddate from absence order by staffno");
    ASSERT_FALSE(rows.empty());
    const std::string staffNo = rows[0][0].asString();
    const Date start = rows[0][1].asDate();
    const Date end = rows[0][2].asDate();
    EXPECT_TRUE(AbsenceRecordedInPeriod(c, staffNo, end, end.addDays(3)));
    EXPECT_TRUE(AbsenceRecordedInPeriod(c, staffNo, start.addDays(-3), start));
    EXPECT_FALSE(AbsenceRecordedInPeriod(c, staffNo, Date{1990, 1, 1}, Date{1990, 1, 31}));
}

// A unit test of detail::weekTemplateOn that needs no demo. Each row of the table gives the day
// row's template, the cycle if any, the settings row, the legacy switch and the expected result.
TEST(EmployeeWeekTemplateOn, InAndOutsideACycleWithAndWithoutTheLegacySwitch)
{
    // A 14-day cycle with week 1 Early shift and week 2 Late shift; day lies nine days after its
    // start, so in week 2.
    const CycleTemplate cycle{"Shift rota", Date{2025, 1, 6}, 14, {{1, "Early shift"}, {2, "Late shift"}}};
    const detail::WorkSettings office{"Office week", "Day Hours"};
    const detail::WorkSettings empty{"", ""};
    const Date day{2025, 1, 15}; // the second week of the cycle
    struct Case {
        const char* name;
        std::string dayRow;
        std::optional<CycleTemplate> cycle;
        detail::WorkSettings settings;
        bool legacy;
        std::string expected;
    };
    const Case cases[] = {
        {"the day row decides", "Night shift", std::nullopt, office, false, "Night shift"},
        {"a cycle's week on the date", "", cycle, office, false, "Late shift"},
        {"a cycle with the legacy switch", "", cycle, office, true, "Late shift"},
        {"outside a cycle: the settings row", "", std::nullopt, office, false, "Office week"},
        {"outside a cycle without a template: the default", "", std::nullopt, empty, false, "37.5 hour week"},
        {"outside a cycle with the legacy switch: none, nothing is booked", "", std::nullopt, office, true, ""},
    };
    // In these cases the fallback "37.5 hour week" comes back only with no day row, no cycle, no
    // settings template and the switch off; with the switch on and no cycle the result is empty.
    for (const Case& c : cases)
        EXPECT_EQ(detail::weekTemplateOn(c.dayRow, c.cycle, c.settings, "37.5 hour week", c.legacy, day), c.expected)
            << c.name;
}

// Checks the demo data itself: some arrears rows are flagged, a Company Work Time "Late start"
// exception exists, and no description holds "Late start (".
TEST_F(AbsenceBookingTest, TheDemoHasArrearsAndTheExceptionsOfTheRules)
{
    EXPECT_GT(number("select count(*) from temparr where upper(larrears) = 'TRUE'", {}), 0);
    const db::ResultSet kinds = request_->employee.query(
        "select atype, adescription, count(*) from tempexc group by atype, adescription order by 3 desc");
    std::string seen;
    for (const db::Row& r : kinds)
        seen += r[0].asString() + ": " + r[1].asString() + " " + std::to_string(r[2].asInt()) + "; ";
    EXPECT_NE(seen.find("Company Work Time: Late start"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Late start ("), std::string::npos) << "no hand-made exceptions left: " << seen;
}

} // namespace
} // namespace zorv::engine
