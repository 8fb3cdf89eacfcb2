#pragma once

// Booking a holiday, an absence or off-site work into the employee's time
// records: for every day of the period the template day's events inside that
// day's part of the period replace the events lying there, carrying the
// absence's name and flags; the day row is reset to the template day; then
// the period is recalculated. The Absence row itself is the caller's.

#include "common/DateTime.h"
#include "engine/DayRecalculation.h"
#include "engine/EngineContext.h"

#include <string>
#include <string_view>

namespace zorv::engine {

/// The day on which an absence is booked, as the caller knows it.
struct TAbsenceDay {
    std::string staffNo;
    std::string employeeName;
    Date date;      ///< the day the booking is made
    Date weekStart; ///< WeekStartForDate of date
};

struct AbsenceBookingResult {
    int daysBooked = 0;    ///< days whose events were written
    bool complete = false; ///< every day of the period booked (or nothing asked)
    /// Why booking stopped, and the recalculation's messages, one a line
    /// (empty: none). Each was also written to ZorvError.ini.
    std::string errorText;
    RecalculationResult recalculation;
};

/// Shown (with the error text) when the absence row was stored but its time
/// records were not.
inline constexpr std::string_view kTimeRecordsNotUpdated =
    "The absence was recorded, but the time records were not updated: ";
/// Shown instead of booking a second absence over the same days.
inline constexpr std::string_view kAbsenceAlreadyRecorded = "An absence is already recorded for this period.";
/// A period of more than this many days is refused.
inline constexpr int kLongestAbsenceDays = 366;

/// Books category for the absence day's employee from start to end when
/// book is true (nothing otherwise): kind 0 other categories, 1 holiday,
/// 2 absence (holiday events), 3 off-site work (not holiday, the window
/// filled); paidText ("True"/"False") is the paid flag of booked paid events.
/// Holds the employee's week lock for the whole period; each day is one
/// transaction (a failing day stays as it was and ends the booking, the days
/// before it stay booked); then one recalculation over the period. Never
/// throws.
AbsenceBookingResult BookAbsence(EngineContext& context, const TAbsenceDay& day, bool book, int kind,
                                 const std::string& category, const std::string& paidText, const DateTime& end,
                                 const DateTime& start) noexcept;

/// BookAbsence once the kind's flags are known.
AbsenceBookingResult BookPeriod(EngineContext& context, const std::string& staffNo, const std::string& paidText,
                                const std::string& holidayText, bool fill, const std::string& eventName,
                                const DateTime& end, const DateTime& start) noexcept;

/// kTimeRecordsNotUpdated with the result's messages, when it has any (also
/// written to ZorvError.ini); empty otherwise.
std::string TimeRecordsWarning(const std::string& staffNo, const AbsenceBookingResult& result);

/// Whether an Absence row of the employee overlaps from … to.
bool AbsenceRecordedInPeriod(EngineContext& context, const std::string& staffNo, const Date& from, const Date& to);

} // namespace zorv::engine
