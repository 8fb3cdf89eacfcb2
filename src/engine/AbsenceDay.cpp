/*
 * Holds the day-level calculations of absence booking: flags for each absence kind, the window
 * each day takes of a period, cutting existing events out of that window, building booked events
 * from template events plus an optional fill, and resetting a day row. Times are TimeOfDay values
 * within one day; starts are brought into their day and ends at 24:00 are kept as 24:00.
 * ClearWindow and BookDayEvents only change the vectors they are given; the caller writes the
 * results.
 */
#include "engine/AbsenceDay.h"

#include "common/Text.h"
#include "engine/TimeValue.h"

#include <algorithm>
#include <cmath>

namespace zorv::engine {

namespace {

TimeOfDay timeOn(const DateTime& t)
{
    // Seconds since midnight over kSecondsPerDay: 06:30:00 gives 23400 seconds as that fraction.
    return TimeOfDay::fromDayFraction((t.hour * 3600 + t.minute * 60 + t.second) / static_cast<double>(kSecondsPerDay));
}

/// A time within its day; an end at 24:00 (stored as 1.0 or as 00:00 after
/// a later start) stays 24:00.
TimeOfDay startOf(TimeOfDay t) { return t.withinDay(); }
TimeOfDay endOf(TimeOfDay start, TimeOfDay end)
{
    // The end is shifted back by the whole days in the start's fraction, so a start of 1.25 with
    // an end of 1.5 gives 06:00 to 12:00 of one day.
    const double day = std::floor(start.dayFraction());
    return effectiveEnd(startOf(start), TimeOfDay::fromDayFraction(end.dayFraction() - day));
}

/// The event cut to [start, end] of its own day.
void setTimes(Event& e, TimeOfDay start, TimeOfDay end)
{
    e.start = start;
    e.end = end;
    e.minutes = minutesBetween(start, end);
}

} // namespace

std::optional<AbsenceKindFlags> absenceKindFlags(int kind)
{
    // booksHoliday compares case-insensitively, so kinds 0 to 2 all book holiday and differ only
    // in the LHOLIDAY text; only kind 3 is not holiday and fills the window.
    switch (kind) {
    case 0:
    case 1: return AbsenceKindFlags{"True", false};
    case 2: return AbsenceKindFlags{"TRUE", false};
    case 3: return AbsenceKindFlags{"FALSE", true};
    default: return std::nullopt;
    }
}

DayWindow windowOn(const Date& date, const DateTime& start, const DateTime& end, bool fill)
{
    DayWindow w;
    // Only the first day starts at the period's start time and only the last ends at its end time;
    // an end of 00:00 becomes 24:00, so it books that whole day. The fill flags hold only on the
    // first and last day.
    w.start = date == start.date ? timeOn(start) : TimeOfDay();
    w.end = date == end.date ? timeOn(end) : TimeOfDay::endOfDay();
    if (w.end == TimeOfDay())
        w.end = TimeOfDay::endOfDay();
    w.fillBefore = fill && date == start.date;
    w.fillAfter = fill && date == end.date;
    return w;
}

void ClearWindow(std::vector<Event>& events, TimeOfDay end, TimeOfDay start)
{
    const std::size_t count = events.size(); // pieces split off here are past the window
    for (std::size_t i = 0; i < count; ++i) {
        Event& e = events[i];
        if (e.deleted)
            continue;
        const TimeOfDay s = startOf(e.start);
        const TimeOfDay f = endOf(e.start, e.end);
        // Events are in start order, so the first one starting at or after both window bounds ends
        // the loop.
        if (s >= start && s >= end)
            break;
        // Inside the window it is deleted; starting inside it keeps only its part after the end;
        // ending inside it keeps only its part before the start; spanning it is split: window
        // 09:00–17:00 turns 08:00–18:00 into 08:00–09:00 and a new piece 17:00–18:00. Events
        // wholly before the window stay as they are.
        if (s >= start && f <= end) {
            e.deleted = true;
        } else if (s >= start) {
            setTimes(e, end, f);
        } else if (f >= start && f <= end) {
            setTimes(e, s, start);
        } else if (f > end) {
            Event piece = e;
            // A piece always points at a stored row: split from an unstored piece, it takes that
            // piece's source key.
            piece.splitFrom = e.key != 0 ? e.key : e.splitFrom;
            piece.key = 0;
            setTimes(piece, end, f);
            setTimes(e, s, start);
            events.push_back(std::move(piece));
        }
    }
}

bool booksHoliday(const BookingValues& values) { return iequals(trim(values.holidayText), "TRUE"); }

BookedEvent InsertTemplateEvent(const TemplateEvent& source, TimeOfDay start, TimeOfDay end,
                                const BookingValues& values)
{
    BookedEvent b;
    b.start = start;
    b.end = end;
    b.minutes = minutesBetween(start, end);
    // Event name, pay code and area yield to set values; the paid flag is replaced only for
    // template events paid "TRUE"; a configured holiday code replaces the code only when booking
    // holiday. Area takes the master area first, then holidayArea for holiday bookings, which may
    // be 0.
    b.name = values.eventName.empty() ? source.name : values.eventName;
    b.eventClass = source.eventClass;
    b.paidText = iequals(trim(source.paidText), "TRUE") ? values.paidText : source.paidText;
    b.breakText = source.breakText;
    b.holidayText = values.holidayText;
    b.payCategory = source.payCategory;
    const bool holiday = booksHoliday(values);
    b.code = holiday && values.holidayCode ? *values.holidayCode : source.code;
    b.payCode = values.masterPayCode ? *values.masterPayCode : source.payCode;
    b.area = values.masterArea ? *values.masterArea : holiday ? values.holidayArea : source.area;
    return b;
}

std::vector<BookedEvent> BookDayEvents(const std::vector<TemplateEvent>& templateEvents, const DayWindow& window,
                                       const BookingValues& values)
{
    std::vector<BookedEvent> booked;
    TimeOfDay earliest = TimeOfDay::endOfDay();
    TimeOfDay latest;
    for (const TemplateEvent& t : templateEvents) {
        const TimeOfDay s = startOf(t.start);
        const TimeOfDay e = endOf(t.start, t.end);
        // Each template event is clipped to the window, e.g. window 12:00–24:00 turns 08:00–16:00
        // into 12:00–16:00, and the earliest and latest booked times are tracked for the fill.
        if (e < window.start || s >= window.end)
            continue;
        const TimeOfDay from = std::max(s, window.start);
        const TimeOfDay to = std::min(e, window.end);
        if (!(from < to))
            continue; // an event ending at the window start books nothing
        earliest = std::min(earliest, from);
        latest = std::max(latest, to);
        booked.push_back(InsertTemplateEvent(t, from, to, values));
    }
    // The fill has no template code or area and the holiday code and area are cleared, so it takes
    // the master area or 0.
    TemplateEvent fill;
    fill.breakText = "False";
    fill.paidText = values.paidText;
    BookingValues fillValues = values;
    fillValues.holidayCode.reset();
    fillValues.holidayArea = 0;
    // At most one fill; with nothing copied, the first day fills from the
    // window start to 24:00 and the last from 00:00 to the window end.
    if (window.fillBefore && window.fillAfter && booked.empty())
        booked.push_back(InsertTemplateEvent(fill, window.start, window.end, fillValues));
    else if (window.fillBefore && window.start < earliest)
        booked.push_back(InsertTemplateEvent(fill, window.start, earliest, fillValues));
    else if (window.fillAfter && latest < window.end)
        booked.push_back(InsertTemplateEvent(fill, latest, window.end, fillValues));
    // Sorting puts a fill before or after the template events by its start.
    std::stable_sort(booked.begin(), booked.end(),
                     [](const BookedEvent& a, const BookedEvent& b) { return a.start < b.start; });
    return booked;
}

void ResetDayRow(DayRow& row, const std::string& templateName, const TemplateDay* templateDay, bool holiday)
{
    // Without a template day every figure is zero; a holiday day moves its hours into holiday, and
    // actual hours always equal hours.
    row.templateName = templateName;
    row.start = templateDay ? templateDay->startTime : TimeOfDay();
    row.end = templateDay ? templateDay->endTime : TimeOfDay();
    row.hours = templateDay ? templateDay->minutes : Minutes();
    row.ot1 = row.ot2 = row.ot3 = row.morningOt = Minutes();
    row.holiday = holiday ? row.hours : Minutes();
    row.actualHours = row.hours;
}

} // namespace zorv::engine
