#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorv::timepages {

// What a row save of the hours pages writes: the checks of the typed times,
// in the order the pages run them, and the events built from them. Pure: no
// database, no page.

/// The kinds of event the hours pages write.
enum class EnteredKind {
    Worked,  ///< a worked period: paid, no break, no holiday
    Break,   ///< an unpaid break between two worked periods
    Absence, ///< an unpaid holiday event named after the absence
};

/// One event to write for the row's date. Times are minutes after the
/// midnight that starts the date; an absence may end past the next midnight.
struct EnteredEvent {
    EnteredKind kind = EnteredKind::Worked;
    double startMinutes = 0;
    double endMinutes = 0;
    std::string name; ///< the absence text; empty for worked and break events

    friend bool operator==(const EnteredEvent&, const EnteredEvent&) = default;
};

/// The outcome of checking a row: the message that refused it (empty when it
/// passed) and the events that replace the date's events.
struct RowPlan {
    std::string refusal;
    std::vector<EnteredEvent> events;

    bool refused() const { return !refusal.empty(); }
};

// The messages of the checks, word for word.
inline constexpr const char* kFillFirstTime = "Please fill in first Time";
inline constexpr const char* kFillOutTime = "Please fill in Out Time";
inline constexpr const char* kFillFirstBreak = "Please fill in first break";
inline constexpr const char* kFillSecondBreak = "Please fill in second break";
inline constexpr const char* kBreakBeforeStart = "Times are in the incorrect order, break time before start time";
inline constexpr const char* kOutBeforeStart = "Times are in the incorrect order, Out time before start time";
inline constexpr const char* kBreakTooLong = "Break length exceeds time worked, please correct break length";
inline constexpr const char* kInvalidLength = "Please enter a valid length.";

/// The longest absence a row books, in hours.
inline constexpr double kMaxAbsenceHours = 24;
/// When the absence event of a row starts (09:00).
inline constexpr double kAbsenceStartMinutes = 9 * 60;

/// The cells of a row of the page with two breaks, as typed. Times are
/// normalised here; a time that does not normalise counts as empty.
struct TwoBreakRow {
    std::string in;
    std::string break1Out;
    std::string break1Back;
    std::string break2Out;
    std::string break2Back;
    std::string out;
    std::string absence; ///< the chosen absence; empty for none
    std::string length;  ///< hours of the absence
};

/// Checks a row of the page with two breaks and builds its events: one worked
/// period per pair of filled times in the order In, breaks, Out, and an
/// absence of Length hours from 09:00 when an absence is chosen.
RowPlan planTwoBreakRow(const TwoBreakRow& row);

/// The cells of a row of the page with one break, as typed.
struct OneBreakRow {
    std::string in;
    std::string lunchStart;
    std::string lunchEnd;
    std::string out;
    std::string restBreak; ///< minutes of the daily rest break
    /// The break is typed as lunch start and end times ([EmpWork] Breaktime);
    /// otherwise as the rest-break minutes, placed around the middle of the day.
    bool lunchTimes = true;
};

/// The times of a one-break row checked: stopAll when the absence part of
/// the save must not run either (the In and Out checks).
struct OneBreakPlan : RowPlan {
    bool stopAll = false;
};

/// Checks a row of the page with one break and builds its events: worked
/// periods for the pairs of times and a break event between the first two
/// periods. A rest break of N minutes (whole number) lies around the middle
/// of In to Out, the odd minute on its second half: 31 minutes from 09:00 to
/// 17:00 is 12:45 to 13:16.
OneBreakPlan planOneBreakRow(const OneBreakRow& row);

/// The rest-break minutes as typed: a whole number, -1 for anything else.
int restBreakMinutes(const std::string& typed);

/// The hours of an absence as typed: a number from 0 to kMaxAbsenceHours;
/// nothing for anything else.
std::optional<double> absenceHours(const std::string& typed);

} // namespace zorv::timepages
