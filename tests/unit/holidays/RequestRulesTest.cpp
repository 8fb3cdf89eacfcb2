// What a new holiday request must satisfy, in the order the page checks it,
// and the texts stored with it.

#include "holidays/RequestRules.h"

#include <gtest/gtest.h>

namespace zorv::holidays {
namespace {

// Leave year 2011 ends on Friday 30/12/2011; "now" is Monday 07/03/2011 09:30.
const Date kYearEnd{2011, 12, 30};
const DateTime kNow{Date{2011, 3, 7}, 9, 30};
const Date kToday{2011, 3, 7};
const Date kTomorrow{2011, 3, 8};

struct SubmitCase {
    const char* name;
    Date start;
    Date end;
    std::optional<Date> approvalBy;
    std::string leaveType;
    std::vector<ExistingRequest> own;
    const char* refusal; ///< nullptr: accepted
};

ExistingRequest existing(Date start, Date end, const char* status)
{
    return {DateTime{start, 9}, DateTime{end, 17}, status};
}

const std::vector<SubmitCase> kSubmitCases = {
    {"Accepted", Date{2011, 3, 14}, Date{2011, 3, 18}, kTomorrow, "Holiday", {}, nullptr},
    {"WeekendStart",
     Date{2011, 3, 12},
     Date{2011, 3, 18},
     kTomorrow,
     "Holiday",
     {},
     "The start day of a request cannot be on the weekend"},
    {"WeekendEnd",
     Date{2011, 3, 14},
     Date{2011, 3, 20},
     kTomorrow,
     "Holiday",
     {},
     "The end day of a request cannot be on the weekend"},
    {"TouchesPendingOnOneDay",
     Date{2011, 3, 14},
     Date{2011, 3, 18},
     kTomorrow,
     "Holiday",
     {existing(Date{2011, 3, 18}, Date{2011, 3, 22}, kNewRequest)},
     "There is already a holiday request either pending or approved for these dates."},
    {"InsideApproved",
     Date{2011, 3, 15},
     Date{2011, 3, 16},
     kTomorrow,
     "Holiday",
     {existing(Date{2011, 3, 14}, Date{2011, 3, 18}, kApproved)},
     "There is already a holiday request either pending or approved for these dates."},
    {"TouchesCancelledAndDenied",
     Date{2011, 3, 14},
     Date{2011, 3, 18},
     kTomorrow,
     "Holiday",
     {existing(Date{2011, 3, 18}, Date{2011, 3, 22}, kCancelled),
      existing(Date{2011, 3, 14}, Date{2011, 3, 14}, kDenied)},
     nullptr},
    {"StartsOnYearEndDay", Date{2011, 12, 30}, Date{2012, 1, 3}, kTomorrow, "Holiday", {}, nullptr},
    {"SpansYearEnd",
     Date{2011, 12, 29},
     Date{2012, 1, 3},
     kTomorrow,
     "Holiday",
     {},
     "Requests cannot span the end of the current year 30/12/2011"},
    {"ApprovalByTodayIsPast",
     Date{2011, 3, 14},
     Date{2011, 3, 18},
     kToday,
     "Holiday",
     {},
     "Requests cannot be in the past."},
    {"ApprovalAfterStart",
     Date{2011, 3, 14},
     Date{2011, 3, 18},
     Date{2011, 3, 15},
     "Holiday",
     {},
     "Approval Require by date cannot be greater than start Date"},
    {"NoApprovalDateShown", Date{2011, 3, 14}, Date{2011, 3, 18}, std::nullopt, "Holiday", {}, nullptr},
    {"EndBeforeStart",
     Date{2011, 3, 18},
     Date{2011, 3, 14},
     kTomorrow,
     "Holiday",
     {},
     "Start date cannot be greater than End Date"},
    {"BlankType", Date{2011, 3, 14}, Date{2011, 3, 18}, kTomorrow, "  ", {}, "Please enter a leave type."},
};

TEST(RequestRules, SubmitRefusesWithTheFirstFailingCheck)
{
    const RequestCheckSettings all{true, true, false};
    for (const SubmitCase& c : kSubmitCases) {
        SCOPED_TRACE(c.name);
        const NewRequest request{c.start, c.end, c.approvalBy, "Approval Require by", true, c.leaveType};
        const std::optional<Refusal> refusal = checkNewRequest(request, c.own, all, kNow, kYearEnd);
        if (!c.refusal) {
            EXPECT_FALSE(refusal) << refusal->message;
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, c.refusal);
    }
}

TEST(RequestRules, SwitchedOffChecksLetTheRequestThrough)
{
    const NewRequest weekend{Date{2011, 3, 12}, Date{2011, 3, 13}, kToday, "Approval Require by", false, ""};
    const std::vector<ExistingRequest> own{existing(Date{2011, 3, 12}, Date{2011, 3, 12}, kNewRequest)};
    EXPECT_FALSE(checkNewRequest(weekend, own, {false, false, true}, kNow, kYearEnd))
        << "no weekend or duplicate check, past approval dates allowed, no type list";
}

TEST(RequestRules, TheDuplicateIsMarkedForTheErrorLabel)
{
    const NewRequest request{Date{2011, 3, 14}, Date{2011, 3, 14}, std::nullopt, "", false, ""};
    const auto refusal = checkNewRequest(request, {existing(Date{2011, 3, 14}, Date{2011, 3, 14}, kUnderReview)},
                                         {false, true, false}, kNow, kYearEnd);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->duplicate);
}

TEST(RequestRules, OverAllowanceWarningOnlyInsideTheLeaveYear)
{
    EXPECT_TRUE(exceedsRemaining(2, 3, Date{2011, 12, 30}, kYearEnd));
    EXPECT_FALSE(exceedsRemaining(3, 3, Date{2011, 6, 1}, kYearEnd)) << "exactly the remaining days";
    EXPECT_FALSE(exceedsRemaining(2, 3, Date{2012, 1, 2}, kYearEnd)) << "next leave year";
}

TEST(RequestRules, HalfDayTimesAndTheirHistoryLine)
{
    const std::vector<std::string> minutes = minuteEntries();
    ASSERT_EQ(minutes.size(), 13u);
    EXPECT_EQ(minutes[6], "30");
    EXPECT_EQ(minutes.back(), "");
    EXPECT_EQ(halfDayTime(14, 0), 14 * 60);
    EXPECT_EQ(halfDayTime(17, 6), 17 * 60 + 30);
    EXPECT_EQ(halfDayTime(9, 12), 9 * 60) << "the empty entry is no minutes, not sixty";
    EXPECT_FALSE(halfDayTime(24, 0));
    EXPECT_FALSE(halfDayTime(0, 13));
    EXPECT_EQ(halfDayLine(14 * 60, 17 * 60 + 30), "Half day from 14:00 to 17:30");
}

TEST(RequestRules, StoredTextsOfASubmissionAndAComment)
{
    EXPECT_EQ(reasonText(kNow, "Wedding"), "Comment made at 09:30 07/03/2011\n\rWedding");
    EXPECT_EQ(submittedHistory(kNow, "nurse1", ""), "New Request submitted on 07/03/2011 09:30. ");
    EXPECT_EQ(submittedHistory(kNow, "nurse1", "Wedding"),
              "New Request submitted on 07/03/2011 09:30. \n\rnurse1 commented. \n\rWedding");
    const CommentTexts after = withComment({"Wedding", "", "H"}, kNow, "nurse1", "Flights booked");
    EXPECT_EQ(after.newReason, "Wedding\n\rComment added on 07/03/2011\n\rFlights booked");
    EXPECT_EQ(after.statusReason, "\n\rnurse1 commented on 07/03/2011 09:30\n\rFlights booked");
    EXPECT_EQ(after.history, "H\n\rnurse1 commented on 07/03/2011 09:30\n\rFlights booked");
}

} // namespace
} // namespace zorv::holidays
