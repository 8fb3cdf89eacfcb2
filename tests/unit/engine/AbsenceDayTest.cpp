// Booking an absence into one day: the window, clearing it, the template
// events clipped to it and the fill.

#include "WeekFixture.h"

#include "engine/AbsenceDay.h"

#include <gtest/gtest.h>

namespace zorv::engine {
namespace {

using namespace test;

// A time at or past TimeOfDay::endOfDay() is written as 24:00, so an event running to midnight
// reads that way in the expected strings.
std::string endText(TimeOfDay t) { return t >= TimeOfDay::endOfDay() ? "24:00" : formatHhmm(t); }

// Builds an Event whose minutes are computed from its start and end by minutesBetween.
Event stored(int key, TimeOfDay start, TimeOfDay end)
{
    Event e;
    e.key = key;
    e.start = start;
    e.end = end;
    e.minutes = minutesBetween(start, end);
    return e;
}

/// "hh:nn-hh:nn minutes" of the live events, a new piece marked with its source.
std::vector<std::string> describe(const std::vector<Event>& events)
{
    // Deleted events are skipped. Key 0 marks a piece created by a split, labelled with the key it
    // was split from.
    std::vector<std::string> out;
    for (const Event& e : events) {
        if (e.deleted)
            continue;
        std::string line =
            formatHhmm(e.start) + "-" + endText(e.end) + " " + std::to_string(static_cast<int>(e.minutes.count()));
        if (e.key == 0)
            line += " piece of " + std::to_string(e.splitFrom);
        out.push_back(line);
    }
    return out;
}

struct ClearCase {
    const char* name;
    std::vector<std::pair<TimeOfDay, TimeOfDay>> events;
    TimeOfDay start;
    TimeOfDay end;
    std::vector<std::string> expected;
};

TEST(ClearWindow, RemovesCutsAndSplitsTheEventsInTheWindow)
{
    // Clearing 10:00–12:00 out of 08:00–17:00 keeps 08:00–10:00 (120 minutes) and adds a piece
    // 12:00–17:00 (300 minutes) from event 1. An end stored as 00:00 counts as 24:00, so
    // 22:00–00:00 cleared up to 23:00 leaves 23:00–24:00, 60 minutes.
    const ClearCase cases[] = {
        {"an event over the window is split",
         {{at(8), at(17)}},
         at(10),
         at(12),
         {"08:00-10:00 120", "12:00-17:00 300 piece of 1"}},
        {"inside removed, before and after kept",
         {{at(8), at(9)}, {at(9), at(12, 30)}, {at(13), at(17)}},
         at(9),
         at(13),
         {"08:00-09:00 60", "13:00-17:00 240"}},
        {"overlapping the start is cut at it", {{at(7), at(10)}}, at(9), at(11), {"07:00-09:00 120"}},
        {"overlapping the end starts at it; 24:00 keeps 600 minutes",
         {{at(10), at(24)}},
         at(8),
         at(14),
         {"14:00-24:00 600"}},
        {"a split piece ending at 24:00",
         {{at(8), at(24)}},
         at(12),
         at(14),
         {"08:00-12:00 240", "14:00-24:00 600 piece of 1"}},
        {"a night half stored as 00:00 ends at 24:00", {{at(22), TimeOfDay()}}, at(0), at(23), {"23:00-24:00 60"}},
        {"the whole day clears everything", {{at(0), at(6)}, {at(22), at(24)}}, at(0), at(24), {}},
    };
    for (const ClearCase& c : cases) {
        std::vector<Event> events;
        for (const auto& [s, e] : c.events)
            events.push_back(stored(static_cast<int>(events.size()) + 1, s, e));
        // ClearWindow takes the window end before its start.
        ClearWindow(events, c.end, c.start);
        EXPECT_EQ(describe(events), c.expected) << c.name;
    }
}

TEST(WindowOn, FirstMiddleAndLastDayOfAPeriod)
{
    // The period runs from 10/03 at 09:00 to 12/03 at 13:00. The first day is 09:00–24:00 with a
    // fill before, the middle day is whole, and the last day is 00:00–13:00 with a fill after.
    // With the end at 00:00 and the last argument false, that date is a whole day with no fill
    // flag.
    const DateTime start{Date{2025, 3, 10}, 9, 0, 0};
    const DateTime end{Date{2025, 3, 12}, 13, 0, 0};
    const auto text = [](const DayWindow& w) {
        return formatHhmm(w.start) + "-" + endText(w.end) + (w.fillBefore ? " before" : "") +
               (w.fillAfter ? " after" : "");
    };
    EXPECT_EQ(text(windowOn(start.date, start, end, true)), "09:00-24:00 before");
    EXPECT_EQ(text(windowOn(start.date.addDays(1), start, end, true)), "00:00-24:00");
    EXPECT_EQ(text(windowOn(end.date, start, end, true)), "00:00-13:00 after");
    EXPECT_EQ(text(windowOn(end.date, start, DateTime{end.date}, false)), "00:00-24:00") << "an end at 00:00";
}

// Code 1 and area 2 make copied template events show "1 2" in the expected strings, while filled
// stretches show "0 0". The name is Break when the break text starts with T.
TemplateEvent templateEvent(TimeOfDay start, TimeOfDay end, const char* paid = "TRUE", const char* isBreak = "FALSE")
{
    TemplateEvent t;
    t.start = start;
    t.end = end;
    t.name = isBreak[0] == 'T' ? "Break" : "Work";
    t.eventClass = "Basic";
    t.paidText = paid;
    t.breakText = isBreak;
    t.payCode = "BASIC";
    t.code = 1;
    t.area = 2;
    return t;
}

/// "hh:nn-hh:nn minutes name paid holiday code area" of each booked event.
std::vector<std::string> describe(const std::vector<BookedEvent>& booked)
{
    std::vector<std::string> out;
    for (const BookedEvent& b : booked)
        out.push_back(formatHhmm(b.start) + "-" + endText(b.end) + " " +
                      std::to_string(static_cast<int>(b.minutes.count())) + " " + b.name + " " + b.paidText + " " +
                      b.holidayText + " " + std::to_string(b.code) + " " + std::to_string(b.area));
    return out;
}

struct BookCase {
    const char* name;
    std::vector<TemplateEvent> templateEvents;
    DayWindow window;
    BookingValues values;
    std::vector<std::string> expected;
};

// Holiday code 7 and area 9 appear in the expected strings wherever no other value takes over.
BookingValues holiday()
{
    BookingValues v;
    v.eventName = "Paid Holiday";
    v.paidText = "True";
    v.holidayText = "True";
    v.holidayArea = 9;
    v.holidayCode = 7;
    return v;
}

BookingValues offSite()
{
    BookingValues v;
    v.eventName = "Off Site";
    v.paidText = "True";
    v.holidayText = "FALSE";
    return v;
}

TEST(BookDayEvents, TemplateEventsClippedToTheWindowAndTheFill)
{
    BookingValues noCode = holiday();
    // Without a holiday code, the template event's own code 1 is kept.
    noCode.holidayCode.reset();
    BookingValues master = holiday();
    // A master area of 4 takes precedence over the holiday area 9.
    master.masterArea = 4;
    // In a 09:00–13:00 window, only 09:00–12:30 (210 minutes) of the first template event is
    // booked, and 13:00–17:00 starts at the window end. A break keeps paid FALSE. Off site copies
    // template events as they are. It fills the whole window when there are none, the gap before
    // the first event on a first day, and the gap after the last event on a last day. The
    // 12:00–13:00 lunch gap is never filled.
    const BookCase cases[] = {
        {"a morning holiday books the part of the template inside it",
         {templateEvent(at(8), at(12, 30)), templateEvent(at(13), at(17))},
         {at(9), at(13)},
         holiday(),
         {"09:00-12:30 210 Paid Holiday True True 7 9"}},
        {"a template break stays unpaid",
         {templateEvent(at(12), at(12, 30), "FALSE", "TRUE")},
         {at(0), at(24)},
         holiday(),
         {"12:00-12:30 30 Paid Holiday FALSE True 7 9"}},
        {"without a holiday code the template's is kept",
         {templateEvent(at(9), at(17))},
         {at(0), at(24)},
         noCode,
         {"09:00-17:00 480 Paid Holiday True True 1 9"}},
        {"the master area decides first",
         {templateEvent(at(9), at(17))},
         {at(0), at(24)},
         master,
         {"09:00-17:00 480 Paid Holiday True True 7 4"}},
        {"a template event ending at 24:00",
         {templateEvent(at(14), at(24))},
         {at(0), at(24)},
         holiday(),
         {"14:00-24:00 600 Paid Holiday True True 7 9"}},
        {"an event ending at the window start books nothing",
         {templateEvent(at(8), at(9))},
         {at(9), at(17)},
         holiday(),
         {}},
        {"off-site: template events copied, nothing filled",
         {templateEvent(at(9), at(12)), templateEvent(at(13), at(17))},
         {at(9), at(17), true, true},
         offSite(),
         {"09:00-12:00 180 Off Site True FALSE 1 2", "13:00-17:00 240 Off Site True FALSE 1 2"}},
        {"off-site without template events fills the window",
         {},
         {at(9), at(17), true, true},
         offSite(),
         {"09:00-17:00 480 Off Site True FALSE 0 0"}},
        {"off-site first day fills before the template",
         {templateEvent(at(10), at(12))},
         {at(8), at(24), true, false},
         offSite(),
         {"08:00-10:00 120 Off Site True FALSE 0 0", "10:00-12:00 120 Off Site True FALSE 1 2"}},
        {"off-site last day fills after the template",
         {templateEvent(at(10), at(12))},
         {at(0), at(15), false, true},
         offSite(),
         {"10:00-12:00 120 Off Site True FALSE 1 2", "12:00-15:00 180 Off Site True FALSE 0 0"}},
    };
    for (const BookCase& c : cases)
        EXPECT_EQ(describe(BookDayEvents(c.templateEvents, c.window, c.values)), c.expected) << c.name;
}

TEST(ResetDayRow, TakesTheTemplateDayAndClearsTheBands)
{
    // The overtime bands start non-zero so the reset can be seen clearing them.
    DayRow row;
    row.ot1 = Minutes(30);
    row.morningOt = Minutes(10);
    const TemplateDay day{"MONDAY", "09:00", "17:00", at(9), at(17), Minutes(450)};
    // With a template day and true, hours, holiday and actual hours all take its 450 minutes.
    ResetDayRow(row, "Office", &day, true);
    EXPECT_EQ(row.templateName, "Office");
    EXPECT_EQ(row.hours, Minutes(450));
    EXPECT_EQ(row.holiday, Minutes(450));
    EXPECT_EQ(row.actualHours, Minutes(450));
    EXPECT_EQ(row.ot1 + row.morningOt, Minutes());
    // With no template day and false, hours and holiday are zero and the end is back at 00:00.
    ResetDayRow(row, "Office", nullptr, false);
    EXPECT_EQ(row.hours + row.holiday, Minutes());
    EXPECT_EQ(row.end, TimeOfDay());
}

TEST(AbsenceKinds, HolidayFlagsAndFill)
{
    // Kinds 1 and 2 differ only in the spelling of the holiday text. Kind 3 fills and kind 0 does
    // not, while kind 4 gives an empty result.
    EXPECT_EQ(absenceKindFlags(1)->holidayText, "True");
    EXPECT_EQ(absenceKindFlags(2)->holidayText, "TRUE");
    EXPECT_TRUE(absenceKindFlags(3)->fill);
    EXPECT_FALSE(absenceKindFlags(0)->fill);
    EXPECT_FALSE(absenceKindFlags(4));
}

} // namespace
} // namespace zorv::engine
