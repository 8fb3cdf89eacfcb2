#pragma once

#include <string>
#include <vector>

namespace zorv::timepages {

/// One stored event of a day as the hours pages read it: times in minutes
/// after the day's midnight (past the next midnight above 1440).
struct StoredEvent {
    double startMinutes = 0;
    double endMinutes = 0;
    double minutes = 0; ///< IEVENTMINS
    bool isBreak = false;
    bool isHoliday = false;
    bool isPaid = false;
    std::string name; ///< AEVENT
};

/// What a row shows of its day's events.
struct DayView {
    /// The worked periods as "hh:nn" texts: start, end, start, end … (0, 2, 4
    /// or 6 of them). An event that starts where the one before ended extends
    /// it; a fourth period only moves the last end.
    std::vector<std::string> slots;
    double workedMinutes = 0;
    /// The day's holiday event (the first name in order, paid or not) and its minutes.
    std::string absenceName;
    double absenceMinutes = 0;
    /// The part of absenceMinutes on paid events.
    double absencePaidMinutes = 0;
    /// Minutes of the day's break events (of the first name in order).
    double breakMinutes = 0;

    /// Worked minutes plus the absence when it is paid.
    double payrollMinutes() const { return workedMinutes + absencePaidMinutes; }
};

/// The view of one day's events, given in start order.
DayView viewOfDay(const std::vector<StoredEvent>& events);

/// "hh:nn" of minutes after midnight (within the day).
std::string clockText(double minutes);
/// Hours of minutes as "0.00".
std::string hoursText(double minutes);

} // namespace zorv::timepages
