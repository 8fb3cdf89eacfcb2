/*
 * Rules and text builders for holiday requests, with no database access. checkNewRequest runs the
 * submit checks in a fixed order and returns the first refusal, and exceedsRemaining decides the
 * allowance warning. The hour and minute lists feed halfDayTime, and the rest build the
 * timestamped texts stored in the reason, status reason and history fields. Stored texts are
 * joined with kStoredBreak and only appended to, except that a decision replaces the new reason
 * with its comment.
 */
#include "holidays/RequestRules.h"

#include "common/Text.h"
#include "leave/LeaveDays.h"

#include <fmt/format.h>

namespace zorv::holidays {

namespace {

constexpr int kHours = 24;
constexpr int kMinuteStep = 5;
// Twelve steps of five minutes; minuteEntries adds an empty thirteenth entry after them.
constexpr int kMinuteSteps = 12; ///< "00" to "55"
constexpr int kMinutesPerHour = 60;

// Compares the whole status with case ignored; cancelled and denied requests never block a new
// one.
bool isSettled(const std::string& status) { return iequals(status, kCancelled) || iequals(status, kDenied); }

/// Whole days of the two periods meet as the page compares them: an end of
/// either inside the other, or the new period inside the old one.
bool collides(const ExistingRequest& old, const Date& start, const Date& end)
{
    const Date oldStart = old.start.date;
    const Date oldEnd = old.end.date;
    auto within = [&](const Date& d) { return start <= d && d <= end; };
    // Dates only, both ends inclusive: an old request ending on the new request's start day
    // collides with it.
    return within(oldStart) || within(oldEnd) || (oldStart <= start && end <= oldEnd);
}

std::optional<Refusal> weekendRefusal(const NewRequest& r)
{
    if (leave::isWeekend(r.start))
        return Refusal{"The start day of a request cannot be on the weekend"};
    if (leave::isWeekend(r.end))
        return Refusal{"The end day of a request cannot be on the weekend"};
    return std::nullopt;
}

std::optional<Refusal> duplicateRefusal(const NewRequest& r, const std::vector<ExistingRequest>& own)
{
    // Only this refusal passes true as its second value.
    for (const ExistingRequest& old : own)
        if (!isSettled(old.status) && collides(old, r.start, r.end))
            return Refusal{"There is already a holiday request either pending or approved for these dates.", true};
    return std::nullopt;
}

std::optional<Refusal> approvalRefusal(const NewRequest& r, bool pastRequests, const DateTime& now)
{
    if (!r.approvalBy)
        return std::nullopt;
    // The approval-by date is taken at midnight, so a submission at any time after the start of
    // that day counts as past.
    if (!pastRequests && now > DateTime{*r.approvalBy})
        return Refusal{"Requests cannot be in the past."};
    // Equal dates pass; only a start before the approval-by date is refused.
    if (r.start < *r.approvalBy)
        return Refusal{r.approvalCaption + " date cannot be greater than start Date"};
    return std::nullopt;
}

} // namespace

std::optional<Refusal> checkNewRequest(const NewRequest& request, const std::vector<ExistingRequest>& own,
                                       const RequestCheckSettings& settings, const DateTime& now,
                                       const Date& leaveYearEnd)
{
    // The checks run in this order: weekend, duplicate, year end, approval, date order, leave
    // type. Only the first failure is reported, so a reversed range with a weekend start reports
    // the weekend.
    if (settings.checkWeekend) {
        if (auto refusal = weekendRefusal(request))
            return refusal;
    }
    if (settings.checkDuplicates) {
        if (auto refusal = duplicateRefusal(request, own))
            return refusal;
    }
    // A request that starts or ends on the year-end day passes; only one that starts before it and
    // ends after it is refused.
    if (request.start < leaveYearEnd && request.end > leaveYearEnd)
        return Refusal{"Requests cannot span the end of the current year " + leaveYearEnd.format()};
    if (auto refusal = approvalRefusal(request, settings.pastRequests, now))
        return refusal;
    if (request.end < request.start)
        return Refusal{"Start date cannot be greater than End Date"};
    if (request.leaveTypeShown && trim(request.leaveType).empty())
        return Refusal{"Please enter a leave type."};
    return std::nullopt;
}

bool exceedsRemaining(double remaining, double days, const Date& end, const Date& leaveYearEnd)
{
    // Only requests ending on or before the leave year end can warn. For example, 2 remaining, 3
    // days and an end on the year end give true.
    return end < leaveYearEnd.addDays(1) && remaining < days;
}

std::vector<std::string> minuteEntries()
{
    std::vector<std::string> entries;
    for (int i = 0; i < kMinuteSteps; ++i)
        entries.push_back(fmt::format("{:02}", i * kMinuteStep));
    // The empty entry at index 12 means no minutes; halfDayTime maps it to zero.
    entries.emplace_back();
    return entries;
}

std::vector<std::string> hourEntries()
{
    std::vector<std::string> entries;
    for (int h = 0; h < kHours; ++h)
        entries.push_back(fmt::format("{:02}", h));
    return entries;
}

std::optional<int> halfDayTime(int hourIndex, int minuteIndex)
{
    // minuteIndex may equal kMinuteSteps to allow the empty entry. For example, hour 13 and minute
    // index 6 give 13*60+30 = 810 minutes.
    if (hourIndex < 0 || hourIndex >= kHours || minuteIndex < 0 || minuteIndex > kMinuteSteps)
        return std::nullopt;
    // The empty last entry means no minutes, not the sixtieth.
    const int minutes = minuteIndex == kMinuteSteps ? 0 : minuteIndex * kMinuteStep;
    return hourIndex * kMinutesPerHour + minutes;
}

std::string halfDayLine(int startMinutes, int endMinutes)
{
    return "Half day from " + formatTypedTime(startMinutes) + " to " + formatTypedTime(endMinutes);
}

std::string dateAndMinute(const DateTime& t)
{
    return fmt::format("{} {:02}:{:02}", t.date.format(), t.hour, t.minute);
}

std::string hourMinute(const DateTime& t) { return fmt::format("{:02}:{:02}", t.hour, t.minute); }

std::string reasonText(const DateTime& now, const std::string& reason)
{
    return "Comment made at " + hourMinute(now) + " " + now.date.format() + kStoredBreak + reason;
}

std::string submittedHistory(const DateTime& now, const std::string& userName, const std::string& reason)
{
    // Ends with ". "; with a reason, the user name and the reason follow, each after a stored
    // break.
    std::string history = "New Request submitted on " + dateAndMinute(now) + ". ";
    if (!reason.empty())
        history += std::string(kStoredBreak) + userName + " commented. " + kStoredBreak + reason;
    return history;
}

CommentTexts withComment(const CommentTexts& old, const DateTime& now, const std::string& userName,
                         const std::string& comment)
{
    // The same logged block is appended to both the status reason and the history; the new reason
    // gets a shorter note with the date only.
    const std::string logged =
        std::string(kStoredBreak) + userName + " commented on " + dateAndMinute(now) + kStoredBreak + comment;
    return {old.newReason + kStoredBreak + "Comment added on " + now.date.format() + kStoredBreak + comment,
            old.statusReason + logged, old.history + logged};
}

CommentTexts withDecision(const CommentTexts& old, const std::string& kind, const DateTime& now,
                          const std::string& userName, const std::string& comment)
{
    // One timestamp serves both texts so the status reason and history agree; kind names the
    // decision in the history line.
    const std::string stamp = dateAndMinute(now);
    return {comment, old.statusReason + kStoredBreak + userName + " commented on " + stamp + kStoredBreak + comment,
            old.history + kStoredBreak + kind + " on " + stamp + ". " + kStoredBreak + userName + " commented" +
                kStoredBreak + comment};
}

} // namespace zorv::holidays
