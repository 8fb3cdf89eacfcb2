// What a new holiday request must satisfy, in the order the page checks it,
// and the texts stored with it.

#include "holidays/RequestRules.h"

#include <gtest/gtest.h>

namespace zorv::holidays {
namespace {

// Leave year 2011 ends on Friday 30/12/2011; "now" is Monday 07/03/2011 09:30.
const Date kYearEnd{2011, 12, 30};
// The approval-by date is judged against this moment: the cases show an approval date equal to
// kToday already counts as past unless pastRequests is set.
const DateTime kNow{Date{2011, 3, 7}, 9, 30};
const Date kToday{2011, 3, 7};
const Date kTomorrow{2011, 3, 8};
// 14 and 18 March 2011 bound a full working week; 12 and 13 March are the weekend before it, used
// by the weekend cases.
const Date kMonday{2011, 3, 14};
const Date kFriday{2011, 3, 18};

// kAllChecks refuses past requests and runs both other checks; kNoChecks is its exact opposite on
// all three settings.
constexpr RequestCheckSettings kAllChecks{.checkWeekend = true, .checkDuplicates = true, .pastRequests = false};
constexpr RequestCheckSettings kNoChecks{.checkWeekend = false, .checkDuplicates = false, .pastRequests = true};

constexpr const char* kDuplicate = "There is already a holiday request either pending or approved for these dates.";

/// A request with the leave type list shown, approval wanted by tomorrow.
NewRequest request(Date start, Date end, std::optional<Date> approvalBy = kTomorrow, std::string type = "Holiday")
{
    // Field order is start, end, approval-by date, the caption of that date (it appears in the
    // "greater than start Date" refusal), whether the leave type list is shown, and the leave
    // type.
    return {start, end, approvalBy, "Approval Require by", true, std::move(type)};
}

ExistingRequest existing(Date start, Date end, const char* status)
{
    // Existing requests run from 09:00 on their first day to 17:00 on their last. The cases show
    // that sharing a single day with one is enough to count as an overlap.
    return {DateTime{start, 9}, DateTime{end, 17}, status};
}

// A table row for one request: checks defaults to kAllChecks, and duplicate marks refusals that
// come from the overlap check.
struct SubmitCase {
    const char* name;
    NewRequest request;
    std::vector<ExistingRequest> own = {};
    RequestCheckSettings checks = kAllChecks;
    const char* refusal = nullptr; ///< nullptr: accepted
    bool duplicate = false;        ///< the refusal also goes to the error label
};

// The rows fix the order of checks. The weekend start with approval by today is refused for the
// weekend, not the past date. A request may start on the year-end day but not before it and run
// past it. Approval on the start day passes. A blank or space-only type is refused only when the
// list is shown. UnderReview requests block but cancelled and denied ones do not. With kNoChecks
// and no list, a weekend, past, overlapping request passes.
const std::vector<SubmitCase> kSubmitCases = {
    {.name = "Accepted", .request = request(kMonday, kFriday)},
    {.name = "WeekendStart",
     .request = request(Date{2011, 3, 12}, kFriday),
     .refusal = "The start day of a request cannot be on the weekend"},
    {.name = "WeekendEnd",
     .request = request(kMonday, Date{2011, 3, 20}),
     .refusal = "The end day of a request cannot be on the weekend"},
    {.name = "WeekendWithoutTheCheck",
     .request = request(Date{2011, 3, 12}, Date{2011, 3, 13}),
     .checks = {.checkWeekend = false, .checkDuplicates = true}},
    {.name = "WeekendBeforeAPastApprovalDate",
     .request = request(Date{2011, 3, 12}, kFriday, kToday),
     .refusal = "The start day of a request cannot be on the weekend"},
    {.name = "PendingStartsOnTheLastDay",
     .request = request(kMonday, kFriday),
     .own = {existing(kFriday, Date{2011, 3, 22}, kNewRequest)},
     .refusal = kDuplicate,
     .duplicate = true},
    {.name = "PendingEndsOnTheFirstDay",
     .request = request(kMonday, kFriday),
     .own = {existing(Date{2011, 3, 10}, kMonday, kNewRequest)},
     .refusal = kDuplicate,
     .duplicate = true},
    {.name = "InsideApproved",
     .request = request(Date{2011, 3, 15}, Date{2011, 3, 16}),
     .own = {existing(kMonday, kFriday, kApproved)},
     .refusal = kDuplicate,
     .duplicate = true},
    {.name = "UnderReviewOnTheSameDayWithOnlyTheDuplicateCheck",
     .request = {kMonday, kMonday, std::nullopt, "", false, ""},
     .own = {existing(kMonday, kMonday, kUnderReview)},
     .checks = {.checkWeekend = false, .checkDuplicates = true},
     .refusal = kDuplicate,
     .duplicate = true},
    {.name = "TouchesCancelledAndDenied",
     .request = request(kMonday, kFriday),
     .own = {existing(kFriday, Date{2011, 3, 22}, kCancelled), existing(kMonday, kMonday, kDenied)}},
    {.name = "DuplicateWithoutTheCheck",
     .request = request(kMonday, kFriday),
     .own = {existing(kMonday, kFriday, kNewRequest)},
     .checks = {.checkWeekend = true, .checkDuplicates = false}},
    {.name = "StartsOnYearEndDay", .request = request(kYearEnd, Date{2012, 1, 3})},
    {.name = "SpansYearEnd",
     .request = request(Date{2011, 12, 29}, Date{2012, 1, 3}),
     .refusal = "Requests cannot span the end of the current year 30/12/2011"},
    {.name = "ApprovalByTodayIsPast",
     .request = request(kMonday, kFriday, kToday),
     .refusal = "Requests cannot be in the past."},
    {.name = "ApprovalByTodayWithPastRequestsAllowed",
     .request = request(kMonday, kFriday, kToday),
     .checks = {.checkWeekend = true, .checkDuplicates = true, .pastRequests = true}},
    {.name = "ApprovalAfterStart",
     .request = request(kMonday, kFriday, Date{2011, 3, 15}),
     .refusal = "Approval Require by date cannot be greater than start Date"},
    {.name = "ApprovalOnTheStartDay", .request = request(kMonday, kFriday, kMonday)},
    {.name = "NoApprovalDateShown", .request = request(kMonday, kFriday, std::nullopt)},
    {.name = "EndBeforeStart",
     .request = request(kFriday, kMonday),
     .refusal = "Start date cannot be greater than End Date"},
    {.name = "BlankType",
     .request = request(kMonday, kFriday, kTomorrow, "  "),
     .refusal = "Please enter a leave type."},
    {.name = "BlankTypeWithoutTheList", .request = {kMonday, kFriday, kTomorrow, "Approval Require by", false, ""}},
    {.name = "EverythingSwitchedOff",
     .request = {Date{2011, 3, 12}, Date{2011, 3, 13}, kToday, "Approval Require by", false, ""},
     .own = {existing(Date{2011, 3, 12}, Date{2011, 3, 12}, kNewRequest)},
     .checks = kNoChecks},
};

TEST(RequestRules, SubmitRefusesWithTheFirstFailingCheck)
{
    for (const SubmitCase& c : kSubmitCases) {
        SCOPED_TRACE(c.name);
        // An empty optional means the request is accepted; otherwise the refusal carries the
        // message and whether it came from the overlap check.
        const std::optional<Refusal> refusal = checkNewRequest(c.request, c.own, c.checks, kNow, kYearEnd);
        if (!c.refusal) {
            // Streamed text is evaluated only when the expectation fails, that is when refusal
            // holds a value, so the dereference happens only then.
            EXPECT_FALSE(refusal) << refusal->message;
            continue;
        }
        // ASSERT leaves the whole test, not just this row, because the lines after it read through
        // refusal.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, c.refusal);
        EXPECT_EQ(refusal->duplicate, c.duplicate);
    }
}

// A warning needs both more days than remain and an end on or before the leave year end. For
// example, 3 days against 2 remaining ending 30/12/2011 warns, an equal count does not, and an end
// in 2012 does not.
TEST(RequestRules, OverAllowanceWarningOnlyInsideTheLeaveYear)
{
    struct Case {
        const char* name;
        double remaining;
        double days;
        Date end;
        bool warned;
    };
    const Case cases[] = {
        {"more than the remaining days, ending on the last day of the year", 2, 3, kYearEnd, true},
        {"exactly the remaining days", 3, 3, Date{2011, 6, 1}, false},
        {"ends in the next leave year", 2, 3, Date{2012, 1, 2}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exceedsRemaining(c.remaining, c.days, c.end, kYearEnd), c.warned) << c.name;
}

TEST(RequestRules, HalfDayTimesAndTheirHistoryLine)
{
    // The empty last entry, at index 12, is the one halfDayTime reads as zero minutes rather than
    // sixty.
    const std::vector<std::string> minutes = minuteEntries();
    ASSERT_EQ(minutes.size(), 13u);
    EXPECT_EQ(minutes[6], "30");
    EXPECT_EQ(minutes.back(), "");
    EXPECT_EQ(hourEntries().size(), 24u);

    struct Case {
        const char* name;
        int hourIndex;
        int minuteIndex;
        std::optional<int> minutesAfterMidnight;
    };
    // The hour index is the hour itself, so index 17 with minute index 6 ("30") gives 17 × 60 + 30
    // = 1050. An hour index outside 0 to 23 or a minute index outside 0 to 12 gives no time.
    const Case cases[] = {
        {"on the hour", 14, 0, 14 * 60},
        {"half past", 17, 6, 17 * 60 + 30},
        {"the empty entry is no minutes, not sixty", 9, 12, 9 * 60},
        {"hour past the list", 24, 0, std::nullopt},
        {"minute past the list", 0, 13, std::nullopt},
        {"negative index", -1, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(halfDayTime(c.hourIndex, c.minuteIndex), c.minutesAfterMidnight) << c.name;
    EXPECT_EQ(halfDayLine(14 * 60, 17 * 60 + 30), "Half day from 14:00 to 17:30");
}

TEST(RequestRules, StoredTextsOfASubmissionACommentAndADecision)
{
    // The first argument holds the old reason, status reason and history in that order, as the
    // expected texts below show.
    const CommentTexts comment = withComment({"Wedding", "", "H"}, kNow, "nurse1", "Flights booked");
    // A decision replaces the reason with its comment, while the status reason and history get
    // lines appended.
    const CommentTexts decision = withDecision({"Wedding", "S", "H"}, "Denied", kNow, "sister", "Short staffed");
    struct Case {
        const char* name;
        std::string stored;
        const char* expected;
    };
    // Stored lines are joined by "\n\r", with dates as dd/mm/yyyy and times as HH:MM. The
    // comment's reason line carries only the date, while its status and history lines carry date
    // and time.
    const Case cases[] = {
        {"reason", reasonText(kNow, "Wedding"), "Comment made at 09:30 07/03/2011\n\rWedding"},
        {"history without a reason", submittedHistory(kNow, "nurse1", ""),
         "New Request submitted on 07/03/2011 09:30. "},
        {"history with a reason", submittedHistory(kNow, "nurse1", "Wedding"),
         "New Request submitted on 07/03/2011 09:30. \n\rnurse1 commented. \n\rWedding"},
        {"comment: the reason keeps the old text", comment.newReason,
         "Wedding\n\rComment added on 07/03/2011\n\rFlights booked"},
        {"comment: status reason", comment.statusReason, "\n\rnurse1 commented on 07/03/2011 09:30\n\rFlights booked"},
        {"comment: history", comment.history, "H\n\rnurse1 commented on 07/03/2011 09:30\n\rFlights booked"},
        {"decision: the reason is replaced", decision.newReason, "Short staffed"},
        {"decision: status reason", decision.statusReason,
         "S\n\rsister commented on 07/03/2011 09:30\n\rShort staffed"},
        {"decision: history", decision.history,
         "H\n\rDenied on 07/03/2011 09:30. \n\rsister commented\n\rShort staffed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stored, c.expected) << c.name;
}

} // namespace
} // namespace zorv::holidays
