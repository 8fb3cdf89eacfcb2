/*
 * Implements the date and text predicates that pages run before saving, and FormChecks, whose
 * check methods pass each predicate's result through require(). require() appends the fixed
 * failure text when the result is false and returns the result unchanged. Failures build up in
 * failures_ in call order, and first() and message() read them afterwards.
 */
#include "pagekit/FormChecks.h"

#include "common/Text.h"

namespace zorv::pagekit {

namespace {
/// Date::weekday() numbers Monday 0 to Sunday 6.
constexpr int kSaturday = 5;
/// Between two failure texts in message().
constexpr const char* kFailureSeparator = "\n";
} // namespace

bool startNotAfterEnd(const DateRange& range) { return range.start <= range.end; }

// Monday is 0, so both 5 and 6 pass this test.
bool isWeekend(const Date& day) { return day.weekday() >= kSaturday; }

// When now equals the DateTime made from day, the check passes; any later instant fails.
bool notPast(const Date& day, const DateTime& now) { return now <= DateTime{day}; }

bool withinLeaveYear(const Date& day, const leave::LeaveYear& year) { return year.start <= day && day <= year.end; }

bool notAcrossLeaveYearEnd(const DateRange& range, const leave::LeaveYear& year)
{
    // Example with a year ending 31/03: the range 30/03–02/04 starts before and ends after, so it
    // fails. The range 31/03–02/04 does not start before the end, so it passes.
    const bool startsBeforeYearEnd = range.start < year.end;
    const bool endsAfterYearEnd = range.end > year.end;
    return !(startsBeforeYearEnd && endsAfterYearEnd);
}

bool notBlank(std::string_view text) { return !trimView(text).empty(); }

bool FormChecks::require(bool passed, std::string failure)
{
    if (!passed)
        failures_.push_back(std::move(failure));
    return passed;
}

bool FormChecks::startNotAfterEnd(const DateRange& range)
{
    return require(pagekit::startNotAfterEnd(range), kStartAfterEnd);
}

bool FormChecks::notWeekend(const DateRange& range)
{
    // These are two statements rather than one &&, so the end is still checked and its text
    // recorded when the start fails.
    const bool startPassed = require(pagekit::notWeekend(range.start), kStartOnWeekend);
    const bool endPassed = require(pagekit::notWeekend(range.end), kEndOnWeekend);
    return startPassed && endPassed;
}

bool FormChecks::notPast(const Date& day, const DateTime& now) { return require(pagekit::notPast(day, now), kInThePast); }

bool FormChecks::notAcrossLeaveYearEnd(const DateRange& range, const leave::LeaveYear& year)
{
    // The failure text is built on every call, including when the check passes.
    return require(pagekit::notAcrossLeaveYearEnd(range, year), kAcrossLeaveYearEnd + year.end.format());
}

bool FormChecks::notBlank(std::string_view text, std::string_view what)
{
    return require(pagekit::notBlank(text), std::string(what) + kCannotBeBlank);
}

bool FormChecks::dateGiven(const std::optional<Date>& date, std::string_view what)
{
    return require(date.has_value(), std::string(what) + kCannotBeBlank);
}

std::string FormChecks::first() const { return failures_.empty() ? std::string() : failures_.front(); }

std::string FormChecks::message() const { return join(failures_, kFailureSeparator); }

} // namespace zorv::pagekit
