#pragma once

#include "common/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv::timepages {

/// The in/out cells of a board row from an employee's TEMPIN row.
struct ClockCells {
    std::string date;     ///< "dd/mm/yyyy" of the last clocking
    std::string in;       ///< "hh:nn" of it when the location is not "OUT"
    std::string out;      ///< "hh:nn" of it when the location is "OUT"
    std::string location; ///< as stored
};

/// Reads a clocking text as the clocks write it ("dd/mm/yyyy hh:nn", seconds
/// allowed) whatever the server's locale; nothing when it does not parse.
std::optional<DateTime> parseClockText(std::string_view text);

/// The cells of a TEMPIN row: ain as the clock wrote it, location ALOCATION.
/// A clocking text that does not parse leaves date and times empty.
ClockCells clockCells(const std::string& ain, const std::string& location);

/// The Late and E. Start cells of a row.
struct Lateness {
    std::string expectedStart; ///< "hh:nn", "-" (no working hours today) or empty
    std::string late;          ///< minutes, "NO", "-" (not in today) or empty
};

inline constexpr const char* kNotLate = "NO";
inline constexpr const char* kNoValue = "-";

/// Lateness against dayStart, the template day's start when it is a working
/// day or "ERROR" when it is not: a non-working day gives "-" and "NO";
/// otherwise E. Start is dayStart and Late the whole minutes from it to the
/// first clock-in of today, "NO" when the employee came in before it, "-"
/// when the first clock-in is not today (or unknown).
Lateness latenessOf(const std::string& dayStart, const std::optional<DateTime>& firstIn, const Date& today);

/// The Record cell: the absence category of today (empty: none), with
/// "Late & " before it or "Late Entry" / "No Entry" in its place when the
/// employee is expected today and not known to be on time.
std::string recordOf(const Lateness& lateness, bool lateEntryToday, const std::string& absenceCategory);

/// Whether a late entry may be recorded for a row: it is late by minutes (or
/// not known to be on time) and has neither an absence nor a late entry.
bool mayRecordLate(const std::string& record, const std::string& late);

/// Whether the absence images are offered for a row.
bool mayBookAbsence(const std::string& record);

/// A cell read as a whole number; nothing when it is not one.
std::optional<int> wholeNumber(std::string_view text);

/// The board's filters, in the order of the filter combo.
enum class BoardFilter { All, In, Out, Late };

/// Whether a row with these cells stays under filter; lateLength is the
/// least number of minutes the "Late Employees" filter keeps.
bool keptBy(BoardFilter filter, const ClockCells& clock, const Lateness& lateness, int lateLength);

} // namespace zorv::timepages
