#pragma once

#include "common/DateTime.h"
#include "leave/LeaveRules.h"

#include <optional>

namespace zorv::pagekit {

/// A period of whole days, both days included. Nothing checks start <= end:
/// that is a form check (startNotAfterEnd), reported to the user.
struct DateRange {
    Date start;
    Date end;

    friend bool operator==(const DateRange&, const DateRange&) = default;
};

/// What a default date is worked out from. The page fills it when it opens
/// (or resets its form): today from the request's clock, the leave year from
/// leave::GetLeaveYear, left empty when the installation defines none.
struct DateContext {
    Date today;
    std::optional<leave::LeaveYear> leaveYear;
};

/// A default date of a date box, named the way pages state it: "today",
/// "a week ago", "1 January of this year", "the start of the leave year",
/// each optionally moved by a number of days ("tomorrow" = today + 1).
/// A value type; resolve() turns it into a date for one context.
class DateChoice {
public:
    static DateChoice today() { return DateChoice(Anchor::Today, 0); }
    static DateChoice tomorrow() { return today().plusDays(1); }
    static DateChoice yesterday() { return today().plusDays(-1); }
    static DateChoice weekAgo() { return today().plusDays(-kDaysInWeek); }
    /// 1 January of today's year.
    static DateChoice startOfYear() { return DateChoice(Anchor::StartOfYear, 0); }
    /// First and last day of the leave year of the context.
    static DateChoice leaveYearStart() { return DateChoice(Anchor::LeaveYearStart, 0); }
    static DateChoice leaveYearEnd() { return DateChoice(Anchor::LeaveYearEnd, 0); }

    /// The same choice moved by days (negative: earlier).
    DateChoice plusDays(int days) const { return DateChoice(anchor_, offsetDays_ + days); }

    /// The date for this context; nothing for a leave-year choice when the
    /// context holds no leave year.
    std::optional<Date> resolve(const DateContext& context) const;

    friend bool operator==(const DateChoice&, const DateChoice&) = default;

private:
    static constexpr int kDaysInWeek = 7;
    enum class Anchor { Today, StartOfYear, LeaveYearStart, LeaveYearEnd };

    DateChoice(Anchor anchor, int offsetDays) : anchor_(anchor), offsetDays_(offsetDays) {}

    Anchor anchor_;
    int offsetDays_;
};

} // namespace zorv::pagekit
