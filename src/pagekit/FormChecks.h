#pragma once

#include "common/DateTime.h"
#include "leave/LeaveRules.h"
#include "pagekit/DateRange.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::pagekit {

// The checks that pages with date boxes and text boxes run before they save:
// first the plain predicates, then FormChecks, which runs them and keeps each
// failure's text as the pages say it.

/// The texts of the failures, word for word as the pages show them.
inline constexpr const char* kStartAfterEnd = "Start date cannot be greater than End Date";
inline constexpr const char* kStartOnWeekend = "The start day of a request cannot be on the weekend";
inline constexpr const char* kEndOnWeekend = "The end day of a request cannot be on the weekend";
inline constexpr const char* kInThePast = "Requests cannot be in the past.";
/// Followed by the last day of the leave year as dd/mm/yyyy.
inline constexpr const char* kAcrossLeaveYearEnd = "Requests cannot span the end of the current year ";
/// Put after the name of what was left blank ("Reason cannot be blank.").
inline constexpr const char* kCannotBeBlank = " cannot be blank.";

/// The start is on or before the end (a one-day range passes).
bool startNotAfterEnd(const DateRange& range);
/// Saturday or Sunday.
bool isWeekend(const Date& day);
/// Neither Saturday nor Sunday.
inline bool notWeekend(const Date& day) { return !isWeekend(day); }
/// The day has not begun before now: a day counts from its midnight, so today
/// is already past (unless now is exactly midnight) and tomorrow is not.
bool notPast(const Date& day, const DateTime& now);
/// The day lies in the leave year, both ends included.
bool withinLeaveYear(const Date& day, const leave::LeaveYear& year);
/// The range does not run over the last day of the leave year: it passes when
/// it starts on or after that day, or ends on or before it.
bool notAcrossLeaveYearEnd(const DateRange& range, const leave::LeaveYear& year);
/// The text holds something besides blanks (spaces, tabs, line breaks).
bool notBlank(std::string_view text);

/// A list of failed checks for one form, in the order the checks ran.
///
/// Each check method runs one predicate, records its fixed text when it fails
/// and returns whether it passed, so a page can stop at the first failure or
/// run them all and show message(). Expected failures are results: nothing
/// here throws. One object per validation; not shared between requests.
class FormChecks {
public:
    /// Records failure when passed is false (a check the pages word
    /// themselves, such as a caption followed by a fixed text). Returns passed.
    bool require(bool passed, std::string failure);

    /// kStartAfterEnd when the range ends before it starts.
    bool startNotAfterEnd(const DateRange& range);
    /// kStartOnWeekend when the range starts on a Saturday or Sunday, then
    /// kEndOnWeekend when it ends on one (both may be recorded).
    bool notWeekend(const DateRange& range);
    /// kInThePast when day is not after now (see the predicate).
    bool notPast(const Date& day, const DateTime& now);
    /// kAcrossLeaveYearEnd with the year's last day when the range runs over it.
    bool notAcrossLeaveYearEnd(const DateRange& range, const leave::LeaveYear& year);
    /// what + kCannotBeBlank when text is blank ("Reason", "Course Title section").
    bool notBlank(std::string_view text, std::string_view what);
    /// what + kCannotBeBlank when a date box is empty ("Start Date").
    bool dateGiven(const std::optional<Date>& date, std::string_view what);

    /// True while no check has failed.
    bool passed() const { return failures_.empty(); }
    /// The failure texts in the order recorded.
    const std::vector<std::string>& failures() const { return failures_; }
    /// The first failure text; empty when all passed.
    std::string first() const;
    /// Every failure text, one per line ("\n" between them), for one message
    /// box or error label; empty when all passed.
    std::string message() const;

private:
    std::vector<std::string> failures_;
};

} // namespace zorv::pagekit
