// Decisions on holiday requests against real databases: what each decision
// does to the request, its absence and the balance, in one transaction, and
// the mails that follow the commit.

#include "LeaveFixture.h"

#include "common/Ini.h"
#include "data/Aliases.h"
#include "data/TdmMain.h"
#include "holidays/DecisionList.h"
#include "holidays/HolidayDecision.h"
#include "holidays/HolidaySettings.h"
#include "holidays/HolidayStore.h"
#include "holidays/ListDurations.h"
#include "leave/LeaveBalance.h"
#include "leave/LeaveDuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace zorv::holidays {
namespace {

namespace fs = std::filesystem;

// Tests ApplyHolidayDecision against real databases. The fixture adds employee N1 and inserts a
// Monday-to-Wednesday request in HOLREQ, plus, when needed, the ABSENCE row that request booked
// earlier. Each test then applies a Decision and reads back the request, the count of N1's
// absences and LEAVETAKEN. A table of cases walks through the status transitions. Separate tests
// cover the texts a decision writes, a decider holding a stale status, two sessions deciding at
// once, a conflict raised inside the transaction, a refused booking, and the outbox rows left
// after a run of decisions. kNow is the decision time, which shows up formatted in the written
// texts.
const DateTime kNow{Date{2011, 3, 1}, 9, 30};
const DateTime kMonday{Date{2011, 3, 7}};
const DateTime kWednesday{Date{2011, 3, 9}};
// Key of the request row; kBookedKey is the key of the absence that a booked request names through
// IHOLIKEY.
constexpr int kRequestKey = 500;
constexpr int kBookedKey = 400;

class HolidayDecisionTest : public leave::LeaveTest {
protected:
    // Every test works on N1, with an allowance of 21 and a mail address set directly in MASTER.
    HolidayDecisionTest()
    {
        addEmployee({.staffNo = "N1", .allowance = 21});
        hospital()->execute("update MASTER set EMAIL = 'n1@hospital.example' where STAFFNO = 'N1'");
    }

    void addRequest(const std::string& status, int holidayKey = 0, int key = kRequestKey)
    {
        // A holidayKey of 0 is stored as NULL, so an unbooked request names no absence. The
        // history starts with the submitted line, which the log test expects to find extended
        // rather than replaced.
        hospital()->execute("insert into HOLREQ (STAFFNO, IKEY, DSTART, DEND, ASTATUS, IHOLIKEY, MSTATUSHISTORY, "
                            "MSTATUSREASON, MNEWREASON, DSUBMITTED, LANNUAL) values ('N1', ?, ?, ?, ?, ?, ?, '', "
                            "'Family visit', ?, 'True')",
                            {key, kMonday, kWednesday, status, holidayKey ? db::Value(holidayKey) : db::Value(),
                             "New Request submitted on 01/02/2011 10:00. ", kNow});
    }
    /// An absence the request booked earlier, counted in the balance.
    void addBookedAbsence()
    {
        // Three active annual-leave days on the same dates as the request, so a balance
        // recalculation counts 3 days taken for each such row.
        hospital()->execute("insert into ABSENCE (STAFFNO, IKEY, STARTDATE, ENDDATE, DAYSLOST, LACTIVE, "
                            "ISANNUALLEAVE, ACATEGORY) values ('N1', ?, ?, ?, 3, 'True', 'True', 'Annual Leave')",
                            {kBookedKey, kMonday, kWednesday});
    }

    // Same dates and day count as addBookedAbsence, so an approval books exactly what a booked
    // request already holds.
    static leave::LeaveBooking threeDays()
    {
        leave::LeaveBooking b;
        b.staffNo = "N1";
        b.category = "Annual Leave";
        b.isAnnualLeave = true;
        b.start = kMonday;
        b.end = kWednesday;
        b.days = 3;
        return b;
    }
    // shown is the status the decider saw, and it is checked against the stored status, so passing
    // an out-of-date value yields ChangedByAnotherUser. Only an approval carries a booking. The
    // comment text keeps its markup, which the log test expects unchanged.
    static Decision decision(DecisionKind kind, const std::string& shown, int key = kRequestKey)
    {
        Decision d{key, shown, kind, "Enjoy <b>it</b>", std::nullopt, "ward.manager", "M1", kNow};
        if (kind == DecisionKind::Approved)
            d.booking = threeDays();
        return d;
    }

    // Assumes the request row exists.
    HolidayRequest request(int key = kRequestKey) { return *readRequest(*hospital(), key); }
    // Counts all of N1's ABSENCE rows, whatever their LACTIVE value.
    size_t absences() { return hospital()->query("select IKEY from ABSENCE where STAFFNO = 'N1'").size(); }

    /// Mails about requests go to the outbox, from these templates.
    void enableMail()
    {
        // Holiday/Email set to 1 switches mail on. Each template's subject is its own name, so
        // outboxSubjects shows which template every queued mail used.
        zorvweb.writeString("Holiday", "Email", "1");
        const fs::path folder = installation.home() / "data/central/Emails";
        fs::create_directories(folder);
        for (const char* name : {"HOLIDAYApprove", "HOLIDAYDeny", "HOLIDAYChange"}) {
            Ini(folder.string() + "/" + name + ".ini").writeString("email", "subject", name);
            std::ofstream(folder / (std::string(name) + ".txt")) << "Request %IKEY% is now %ASTATUS%.";
        }
    }
    // Rows are ordered by IKEY, which the mail test expects to match the order in which the
    // decisions were made.
    std::vector<std::string> outboxSubjects()
    {
        std::vector<std::string> subjects;
        for (const db::Row& row :
             database(data::alias::kCentral)->query("select ASUBJECT from EmailDetails order by IKEY"))
            subjects.push_back(row[0].asString());
        return subjects;
    }
};

// One status transition: the stored status, whether an absence is already booked, the decision
// applied, and the expected outcome, status, absence count, key and cancelled flag afterwards.
// cancelled is "" when nothing was written, because addRequest never sets that column.
struct DecisionCase {
    const char* name;
    const char* before;
    bool booked; ///< the request's absence is stored and named by IHOLIKEY
    DecisionKind kind;
    DecisionOutcome outcome;
    const char* after;
    size_t absencesAfter;
    bool keyKept; ///< IHOLIKEY still names the earlier absence
    const char* cancelled;
};

// Denial and cancellation of an approved request delete its absence and clear the key. A move to
// review keeps both. Approving a reviewed request reuses absence 400 instead of booking a second
// one. Approving an already approved request is refused and writes nothing.
const DecisionCase kDecisionCases[] = {
    {"NewApproved", kNewRequest, false, DecisionKind::Approved, DecisionOutcome::Done, kApproved, 1, false, "False"},
    {"ApprovedAgainRefused", kApproved, true, DecisionKind::Approved, DecisionOutcome::AlreadyApproved, kApproved, 1,
     true, ""},
    {"ApprovedUnderReviewKeepsAbsence", kApproved, true, DecisionKind::UnderReview, DecisionOutcome::Done, kUnderReview,
     1, true, "False"},
    {"ApprovedDeniedRemovesAbsence", kApproved, true, DecisionKind::Denied, DecisionOutcome::Done, kDenied, 0, false,
     "False"},
    {"ApprovedCancelledRemovesAbsence", kApproved, true, DecisionKind::Cancelled, DecisionOutcome::Done, kCancelled, 0,
     false, "True"},
    {"ReviewedApprovedBooksNothingNew", kUnderReview, true, DecisionKind::Approved, DecisionOutcome::Done, kApproved, 1,
     true, "False"},
    {"NewDenied", kNewRequest, false, DecisionKind::Denied, DecisionOutcome::Done, kDenied, 0, false, "False"},
};

TEST_F(HolidayDecisionTest, EachDecisionLeavesTheRequestAbsenceAndBalanceConsistent)
{
    // Both tables are emptied at the start of every case, so each case begins from only its own
    // rows.
    for (const DecisionCase& c : kDecisionCases) {
        SCOPED_TRACE(c.name);
        hospital()->execute("delete from HOLREQ");
        hospital()->execute("delete from ABSENCE");
        addRequest(c.before, c.booked ? kBookedKey : 0);
        if (c.booked)
            addBookedAbsence();
        // Brings LEAVETAKEN to 3 for booked cases and 0 otherwise. The check after the decision
        // then shows that the decision recalculated the balance; for example, ApprovedDenied goes
        // from 3 to 0.
        leave::RecalcLeaveBalance(dmMain(), "N1");

        // The decider is shown the stored status, so only the transition itself decides the
        // outcome.
        const DecisionResult result = ApplyHolidayDecision(dmMain(), decision(c.kind, c.before));
        EXPECT_EQ(result.outcome, c.outcome) << result.failure;
        const HolidayRequest after = request();
        EXPECT_EQ(after.status, c.after);
        EXPECT_EQ(absences(), c.absencesAfter);
        EXPECT_EQ(after.cancelled, c.cancelled);
        // After the decision the key must be exactly one of three things: still 400, the key of
        // the absence this decision booked, or 0 when no absence remains.
        if (c.keyKept)
            EXPECT_EQ(after.absenceKey, kBookedKey);
        else if (c.absencesAfter == 1)
            EXPECT_EQ(after.absenceKey, result.absenceKey) << "names the absence just booked";
        else
            EXPECT_EQ(after.absenceKey, 0);
        // One remaining absence means 3 days taken; none means 0.
        EXPECT_DOUBLE_EQ(masterNumber("N1", "LEAVETAKEN"), 3.0 * static_cast<double>(c.absencesAfter));
    }
}

TEST_F(HolidayDecisionTest, ADecisionWritesTheLogsAndReplacesTheReason)
{
    addRequest(kNewRequest);
    ASSERT_TRUE(ApplyHolidayDecision(dmMain(), decision(DecisionKind::Denied, kNewRequest)).done());
    const HolidayRequest r = request();
    EXPECT_EQ(r.texts.newReason, "Enjoy <b>it</b>");
    // kNow (1 March 2011, 09:30) is written as 01/03/2011 09:30. Lines are joined with "\n\r", and
    // the comment text is stored as given.
    EXPECT_EQ(r.texts.statusReason, "\n\rward.manager commented on 01/03/2011 09:30\n\rEnjoy <b>it</b>");
    EXPECT_EQ(r.texts.history, "New Request submitted on 01/02/2011 10:00. \n\rDenied on 01/03/2011 09:30. "
                               "\n\rward.manager commented\n\rEnjoy <b>it</b>");
}

TEST_F(HolidayDecisionTest, AStatusChangedMeanwhileIsNotDecidedAgain)
{
    addRequest(kNewRequest);
    // The second decider still sees the request as new.
    ASSERT_TRUE(ApplyHolidayDecision(dmMain(), decision(DecisionKind::Approved, kNewRequest)).done());
    // The first approval already changed the status, so this decider's view of a new request is
    // out of date and the denial is refused.
    const DecisionResult second = ApplyHolidayDecision(dmMain(), decision(DecisionKind::Denied, kNewRequest));
    EXPECT_EQ(second.outcome, DecisionOutcome::ChangedByAnotherUser);
    EXPECT_EQ(request().status, kApproved);
    EXPECT_EQ(absences(), 1u);
}

TEST_F(HolidayDecisionTest, TwoDecidersAtOnceDecideOnce)
{
    addRequest(kNewRequest);
    // A second session with its own connection to the same employee database, so the two decisions
    // race through separate transactions.
    test::TestSession other(installation);
    other.dmMain->ConnectEmployeeDatabase("Hospital");
    DecisionResult first;
    DecisionResult second;
    std::thread a([&] { first = ApplyHolidayDecision(dmMain(), decision(DecisionKind::Approved, kNewRequest)); });
    std::thread b([&] { second = ApplyHolidayDecision(*other.dmMain, decision(DecisionKind::Approved, kNewRequest)); });
    a.join();
    b.join();
    // Comparing the two done() flags holds only when exactly one decision succeeded.
    EXPECT_NE(first.done(), second.done()) << "exactly one decides";
    const DecisionResult& lost = first.done() ? second : first;
    EXPECT_EQ(lost.outcome, DecisionOutcome::ChangedByAnotherUser);
    EXPECT_EQ(absences(), 1u);
    // Only the winning approval booked, so just one 3-day absence is counted.
    EXPECT_DOUBLE_EQ(masterNumber("N1", "LEAVETAKEN"), 3);
}

TEST_F(HolidayDecisionTest, ARequestUpdateThatFindsItsRowChangedLeavesNoAbsence)
{
    addRequest(kNewRequest);
    // Another writer changes the request while the absence is being stored.
    hospital()->execute("create trigger HOLREQ_CHANGED_MEANWHILE for ABSENCE after insert as begin "
                        "update HOLREQ set ASTATUS = 'Denied' where IKEY = 500; end");
    const DecisionResult result = ApplyHolidayDecision(dmMain(), decision(DecisionKind::Approved, kNewRequest));
    EXPECT_EQ(result.outcome, DecisionOutcome::ChangedByAnotherUser);
    EXPECT_EQ(absences(), 0u);
    // The rollback also undoes the trigger's change to Denied.
    EXPECT_EQ(request().status, kNewRequest) << "the whole transaction was rolled back";
}

TEST_F(HolidayDecisionTest, AFailedBookingLeavesTheRequestAsItWas)
{
    addRequest(kNewRequest);
    leave::BookingServices services;
    // The service refuses every absence, so the approval cannot book.
    services.missingMandatory = [](data::Dataset&) { return std::optional<std::string>("Reason is required."); };
    const DecisionResult result =
        ApplyHolidayDecision(dmMain(), decision(DecisionKind::Approved, kNewRequest), services);
    EXPECT_EQ(result.outcome, DecisionOutcome::NotBooked);
    const HolidayRequest r = request();
    EXPECT_EQ(r.status, kNewRequest);
    EXPECT_EQ(r.absenceKey, 0);
    EXPECT_EQ(absences(), 0u);
}

TEST_F(HolidayDecisionTest, MailsFollowCommittedDecisionsOnly)
{
    enableMail();
    addRequest(kNewRequest);
    // A second request, key 501, so that two different requests each get a mail.
    addRequest(kNewRequest, 0, kRequestKey + 1);
    ASSERT_TRUE(ApplyHolidayDecision(dmMain(), decision(DecisionKind::Approved, kNewRequest)).done());
    ASSERT_TRUE(ApplyHolidayDecision(dmMain(), decision(DecisionKind::Denied, kNewRequest, kRequestKey + 1)).done());
    // The request is approved by now, and the decision is shown that status, so the cancellation
    // succeeds.
    ASSERT_TRUE(ApplyHolidayDecision(dmMain(), decision(DecisionKind::Cancelled, kApproved)).done());
    // Request 500 is cancelled by now, so this decision is refused and queues no mail.
    EXPECT_EQ(ApplyHolidayDecision(dmMain(), decision(DecisionKind::UnderReview, kNewRequest)).outcome,
              DecisionOutcome::ChangedByAnotherUser);
    // The cancellation is mailed with the change template. The refused decision added nothing.
    EXPECT_EQ(outboxSubjects(), (std::vector<std::string>{"HOLIDAYApprove", "HOLIDAYDeny", "HOLIDAYChange"}));
}

TEST_F(HolidayDecisionTest, ListDurationsMatchTheLeaveDurationOfEachEmployee)
{
    // H1 is on the graded scheme, whose durations come out in hours (as the last check confirms),
    // so the list is checked against both units.
    addEmployee({.staffNo = "H1", .scheme = kGraded, .allowance = 150, .contractualHours = 30});
    // A dated row falling inside the 14 to 20 March span, so that span's figures can differ from a
    // plain day count.
    database("GlobalQuennel")->execute("insert into TCMPHEXP (DDATEFROM) values (?)", {Date{2011, 3, 17}});
    const data::BoundSql everyone{"select STAFFNO from MASTER", {}};
    const ListDurations durations = ListDurations::read(dmMain(), everyone, Date{2011, 3, 1}, Date{2011, 3, 31});
    struct Span {
        Date start;
        Date end;
    };
    // The spans are a midweek stretch, a full week, and a weekend alone. Each duration in the list
    // must equal what LeaveDuration computes for that one employee.
    for (const char* staffNo : {"N1", "H1"})
        for (const Span& s : {Span{Date{2011, 3, 7}, Date{2011, 3, 9}}, Span{Date{2011, 3, 14}, Date{2011, 3, 20}},
                              Span{Date{2011, 3, 19}, Date{2011, 3, 20}}}) {
            const std::string unit = durations.unitOf(staffNo);
            EXPECT_DOUBLE_EQ(durations.duration(staffNo, unit, s.start, s.end),
                             leave::LeaveDuration(dmMain(), staffNo, unit, s.start, s.end))
                << staffNo << " " << s.start.format();
        }
    EXPECT_EQ(durations.unitOf("H1"), "Hours");
}

} // namespace
} // namespace zorv::holidays
