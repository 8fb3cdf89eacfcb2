#pragma once

#include "common/DateTime.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::holidays {

// What a new holiday request must satisfy and the texts stored with it: no
// database, no clock ("now" is a parameter).

/// The stored statuses of a request.
inline constexpr const char* kNewRequest = "New Request";
inline constexpr const char* kUnderReview = "Under Review";
inline constexpr const char* kDenied = "Denied";
inline constexpr const char* kApproved = "Approved";
inline constexpr const char* kCancelled = "Cancelled";

/// Line breaks inside the stored text blobs.
inline constexpr const char* kStoredBreak = "\n\r";

/// An own request as the duplicate check needs it.
struct ExistingRequest {
    DateTime start;
    DateTime end;
    std::string status;
};

/// The request as typed, and what the page shows around it.
struct NewRequest {
    Date start;
    Date end;
    std::optional<Date> approvalBy; ///< when the approval-by date is shown
    std::string approvalCaption = "Approval Require by";
    bool leaveTypeShown = false; ///< not simple mode: the leave type list
    std::string leaveType;
};

/// The switches of the checks.
struct RequestCheckSettings {
    bool checkWeekend = false;
    bool checkDuplicates = false;
    bool pastRequests = false;
};

/// Why a request is refused: the message, and whether it is the duplicate
/// (which the page also shows on its error label).
struct Refusal {
    std::string message;
    bool duplicate = false;
};

inline constexpr const char* kDuplicateLabel =
    "Error: There is already a holiday request either pending or approved for these dates";

/// The first check the request fails, in the order the page gives them:
/// weekend start or end, a pending or approved own request on any of its
/// days, a span over the leave-year end, an approval-by date in the past
/// (before now: today is past, as the time of day counts) or after the
/// start, an end before the start, a blank leave type.
std::optional<Refusal> checkNewRequest(const NewRequest& request, const std::vector<ExistingRequest>& own,
                                       const RequestCheckSettings& settings, const DateTime& now,
                                       const Date& leaveYearEnd);

/// Whether a request of days (in the scheme's unit) over the remaining leave
/// must be warned about: only when it ends inside the current leave year.
bool exceedsRemaining(double remaining, double days, const Date& end, const Date& leaveYearEnd);

/// The minute entries of a half day's lists: "00" to "55" in steps of 5,
/// then an empty entry (which counts as 0 minutes).
std::vector<std::string> minuteEntries();
/// The hour entries "00" to "23".
std::vector<std::string> hourEntries();
/// Minutes after midnight of an hour and a minute entry; nothing for an
/// index outside the lists.
std::optional<int> halfDayTime(int hourIndex, int minuteIndex);
/// The history line of a half day with times: "Half day from hh:mm to hh:mm",
/// an empty minute entry shown as "00".
std::string halfDayLine(int startMinutes, int endMinutes);

/// "Comment made at hh:nn dd/mm/yyyy" + break + reason.
std::string reasonText(const DateTime& now, const std::string& reason);
/// "New Request submitted on dd/mm/yyyy hh:nn. ", then, with a reason, the
/// user's comment line and the reason.
std::string submittedHistory(const DateTime& now, const std::string& userName, const std::string& reason);

/// The texts an own comment appends to a request.
struct CommentTexts {
    std::string newReason;
    std::string statusReason;
    std::string history;
};
CommentTexts withComment(const CommentTexts& old, const DateTime& now, const std::string& userName,
                         const std::string& comment);

/// The texts a decision writes: MNEWREASON is replaced by the comment, the
/// decider's comment and the decision are appended to the logs.
CommentTexts withDecision(const CommentTexts& old, const std::string& kind, const DateTime& now,
                          const std::string& userName, const std::string& comment);

/// "dd/mm/yyyy hh:nn".
std::string dateAndMinute(const DateTime& t);
/// "hh:nn".
std::string hourMinute(const DateTime& t);

} // namespace zorv::holidays
