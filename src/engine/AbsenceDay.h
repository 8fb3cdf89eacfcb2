#pragma once

// Booking an absence into one day of the time records, as pure functions over
// events: the window of the day, clearing it, the template events clipped to
// it, the fill, and the reset day row. AbsenceBooking.h loads and writes.

#include "common/DateTime.h"
#include "engine/TemplateWeek.h"
#include "engine/WorkRows.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::engine {

/// What an absence kind books: 0 other categories, 1 holiday, 2 absence,
/// 3 off-site work (the only kind that fills the window).
struct AbsenceKindFlags {
    std::string holidayText; ///< LHOLIDAY of the booked events
    bool fill = false;
};
/// Nothing for a kind outside 0 … 3.
std::optional<AbsenceKindFlags> absenceKindFlags(int kind);

/// The part of date that a period start … end covers: from the start time on
/// the first date (else 00:00) to the end time on the last date (else 24:00;
/// an end at 00:00 is 24:00 too), with the fill before on the first date and
/// after on the last.
struct DayWindow {
    TimeOfDay start; ///< Q
    TimeOfDay end;   ///< R
    bool fillBefore = false;
    bool fillAfter = false;
};
DayWindow windowOn(const Date& date, const DateTime& start, const DateTime& end, bool fill);

/// Clears [start, end] of the day's events (live events in start order):
/// deletes those inside, cuts those that overlap an edge, and splits one that
/// spans the window into a piece before it and a new piece (key 0, splitFrom
/// its key) after it. Minutes come from the full times, so an end at 24:00
/// counts as 24:00.
void ClearWindow(std::vector<Event>& events, TimeOfDay end, TimeOfDay start);

/// One event of a template day (a TTPLDAY row).
struct TemplateEvent {
    TimeOfDay start;
    TimeOfDay end;
    std::string name;
    std::string eventClass;
    std::string paidText;
    std::string breakText;
    std::string payCode;
    int payCategory = 0;
    int code = 0;
    int area = 0;
};

/// What is booked besides the window.
struct BookingValues {
    std::string eventName; ///< the category; empty: the template event's name
    std::string paidText;  ///< "True" or "False"
    std::string holidayText;
    /// The employee's pay code and area by the master columns (decide first).
    std::optional<std::string> masterPayCode;
    std::optional<int> masterArea;
    /// The holiday cost centre and code (for holiday events).
    int holidayArea = 0;
    std::optional<int> holidayCode; ///< nothing: the template event's code
};

/// Whether a holiday flag text books a holiday ("TRUE" in any case).
bool booksHoliday(const BookingValues& values);

/// One event to insert (InsertTemplateEvent).
struct BookedEvent {
    TimeOfDay start;
    TimeOfDay end;
    Minutes minutes;
    std::string name;
    std::string eventClass;
    std::string paidText;
    std::string breakText;
    std::string holidayText;
    std::string payCode;
    int payCategory = 0;
    int code = 0;
    int area = 0;
};

/// The event InsertTemplateEvent books from a template event (or a fill,
/// whose template paid flag is the booking's): the paid flag is the booking's
/// when the template's is "TRUE" (so template breaks stay unpaid).
BookedEvent InsertTemplateEvent(const TemplateEvent& source, TimeOfDay start, TimeOfDay end,
                                const BookingValues& values);

/// The events booked into window from the template day's events (in start
/// order): each clipped to the window (empty pieces skipped), then at most
/// one fill.
std::vector<BookedEvent> BookDayEvents(const std::vector<TemplateEvent>& templateEvents, const DayWindow& window,
                                       const BookingValues& values);

/// The day row after a booking from template t: its expected times and
/// minutes from the template day (none: 00:00 and 0), bands 0, holiday
/// minutes the expected ones when holiday, actual minutes the expected ones.
void ResetDayRow(DayRow& row, const std::string& templateName, const TemplateDay* templateDay, bool holiday);

} // namespace zorv::engine
