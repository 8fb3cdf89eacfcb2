// Booking an approved leave as an absence row, removing it again, and the
// balance after each.

#include "LeaveFixture.h"

#include "data/Dataset.h"
#include "data/TdmGlobal.h"
#include "data/TdmMain.h"
#include "leave/BookLeaveAbsence.h"

#include <gtest/gtest.h>

namespace zorv::leave {
namespace {

const DateTime kMonday{Date{2011, 3, 7}};
const DateTime kWednesday{Date{2011, 3, 9}};

class BookLeaveAbsenceTest : public LeaveTest {
protected:
    BookLeaveAbsenceTest()
    {
        addEmployee({.staffNo = "S1", .allowance = 21, .carried = 2.5, .extra = 1});
        addEmployee({.staffNo = "H1", .scheme = kGraded, .allowance = 150});
    }

    // Every text field is filled so that each ABSENCE column can be matched against its source.
    // absHours is stored as NABSHOURS.
    static LeaveBooking threeDays(const std::string& staffNo)
    {
        LeaveBooking booking;
        booking.staffNo = staffNo;
        booking.category = "Annual Leave";
        booking.reason = "Family holiday";
        booking.leaveType = "Holiday";
        booking.notes = "Approved by the ward manager";
        booking.isAnnualLeave = true;
        booking.start = kMonday;
        booking.end = kWednesday;
        booking.days = 3;
        booking.absHours = 22.5;
        return booking;
    }
    db::ResultSet absences(const std::string& staffNo)
    {
        return hospital()->query("select * from ABSENCE where STAFFNO = ?", {staffNo});
    }
};

TEST_F(BookLeaveAbsenceTest, BookingAndRemovalMoveTheBalance)
{
    int careerRuns = 0;
    BookingServices services;
    // Counts the career-entry step, so the test can show it runs once for each booking.
    services.careerEntries = [&](data::Dataset&, data::SavePlan&) { ++careerRuns; };
    const BookingResult booked = BookLeaveAbsence(dmMain(), threeDays("S1"), services);
    ASSERT_TRUE(booked.booked) << booked.failure;
    EXPECT_TRUE(booked.warnings.empty());
    EXPECT_EQ(careerRuns, 1);

    const db::ResultSet rows = absences("S1");
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& row = rows[0];
    EXPECT_EQ(row["IKEY"].asInt(), booked.absenceKey);
    EXPECT_DOUBLE_EQ(row["DAYSLOST"].asDouble(), 3);
    EXPECT_DOUBLE_EQ(row["NDAYS"].asDouble(), 3);
    EXPECT_DOUBLE_EQ(row["NHOURS"].asDouble(), 22.5) << "worked out by the absence check";
    EXPECT_DOUBLE_EQ(row["NABSHOURS"].asDouble(), 22.5);
    EXPECT_EQ(row["LACTIVE"].asString(), "True");
    EXPECT_EQ(row["ISANNUALLEAVE"].asString(), "True");
    EXPECT_EQ(row["AABSTYPE"].asString(), "Holiday");
    EXPECT_EQ(row["AREASON"].asString(), "Family holiday");
    EXPECT_EQ(row["MNOTES"].asString(), "Approved by the ward manager");
    EXPECT_EQ(booked.balance.outcome, BalanceOutcome::Updated);
    EXPECT_DOUBLE_EQ(masterNumber("S1", "LEAVETAKEN"), 3);
    // Allowance 21, plus 1 extra, minus 3 taken, plus 2.5 carried, gives 21.5.
    EXPECT_DOUBLE_EQ(masterNumber("S1", "LEAVEREMAINING"), 21 + 1 - 3 + 2.5);
    // The dataset used to write the absence is closed after booking.
    EXPECT_FALSE(dmMain().dataset("qryEmpAbs").active()) << "closed after booking";

    const RemovalResult removed = RemoveLeaveAbsence(dmMain(), "S1", booked.absenceKey);
    ASSERT_TRUE(removed.removed) << removed.failure;
    EXPECT_TRUE(absences("S1").empty());
    EXPECT_DOUBLE_EQ(masterNumber("S1", "LEAVETAKEN"), 0);
    EXPECT_DOUBLE_EQ(masterNumber("S1", "LEAVEREMAINING"), 21 + 1 + 2.5);
    // Booking and removal each write one row change and one balance update to the log.
    EXPECT_EQ(auditLines(dmMain().wcLogFile).size(), 4u) << "insert, balance, delete, balance";

    // The key no longer exists, so a second removal reports failure.
    EXPECT_FALSE(RemoveLeaveAbsence(dmMain(), "S1", booked.absenceKey).removed) << "already gone";
}

TEST_F(BookLeaveAbsenceTest, HoursSchemesStoreTheBookedFigureAsHours)
{
    LeaveBooking booking = threeDays("H1");
    // On an hours scheme the days field carries hours, here 22.5.
    booking.days = 22.5;
    const BookingResult booked = BookLeaveAbsence(dmMain(), booking);
    ASSERT_TRUE(booked.booked) << booked.failure;
    const db::Row row = absences("H1").first();
    EXPECT_DOUBLE_EQ(row["DAYSLOST"].asDouble(), 22.5);
    EXPECT_DOUBLE_EQ(row["NHOURS"].asDouble(), 22.5);
    EXPECT_DOUBLE_EQ(row["NDAYS"].asDouble(), 3) << "worked out by the absence check";
    // 150 minus 22.5 leaves 127.5 hours.
    EXPECT_DOUBLE_EQ(masterNumber("H1", "LEAVEREMAINING"), 150 - 22.5);
}

TEST_F(BookLeaveAbsenceTest, QueuesTheHolidayForTheTimeSystem)
{
    LeaveBooking booking = threeDays("S1");
    booking.toTimeSystem = true;
    // The queue step needs the global module, which is passed in here.
    const BookingResult booked = BookLeaveAbsence(dmMain(), booking, {.dmGlobal = session->dmGlobal.get()});
    ASSERT_TRUE(booked.booked) << booked.failure;
    EXPECT_TRUE(booked.warnings.empty());
    const db::ResultSet queued = database("VizereDivIdid")->query("select * from HOLUPD");
    ASSERT_EQ(queued.size(), 1u);
    // DEND is stored as the day after the last day of leave, here 10 March.
    EXPECT_EQ(queued[0]["DEND"].asDate(), kWednesday.date.addDays(1));
    EXPECT_EQ(queued[0]["AEVENT"].asString(), "Annual Leave");
    EXPECT_EQ(queued[0]["AREASON"].asString(), "Family holiday");
    EXPECT_EQ(queued[0]["APAID"].asString(), "True");
}

TEST_F(BookLeaveAbsenceTest, FailuresAfterTheCommitAreWarnings)
{
    // With PARAMS emptied, the balance step reports LeaveYearIncomplete.
    database("GlobalQuennel")->execute("delete from PARAMS");
    LeaveBooking booking = threeDays("S1");
    booking.toTimeSystem = true; // without the global module: the queue step fails
    const BookingResult booked = BookLeaveAbsence(dmMain(), booking);
    EXPECT_TRUE(booked.booked);
    ASSERT_EQ(absences("S1").size(), 1u);
    EXPECT_EQ(absences("S1")[0]["IKEY"].asInt(), booked.absenceKey);
    // The absence stays committed, and one warning is returned for each step that failed after the
    // commit.
    EXPECT_EQ(booked.warnings.size(), 2u) << "the queue and the balance";
    EXPECT_EQ(booked.balance.outcome, BalanceOutcome::LeaveYearIncomplete);
    // Of the two failures, only one is written to the error log.
    EXPECT_EQ(loggedErrors("BookLeaveAbsence").size(), 1u);
}

TEST_F(BookLeaveAbsenceTest, RefusedOrFailedBookingsStoreNothing)
{
    LeaveBooking noCategory = threeDays("S1");
    noCategory.category = "";
    // An empty category is refused by the absence check before anything is stored.
    EXPECT_FALSE(BookLeaveAbsence(dmMain(), noCategory).booked);
    EXPECT_EQ(session->view.messages.size(), 1u) << "the absence check's message";

    BookingServices mandatory;
    mandatory.missingMandatory = [](data::Dataset& absence) -> std::optional<std::string> {
        if (absence.fieldText("AABSTYPE").empty())
            return "Absence type must be completed";
        return std::nullopt;
    };
    LeaveBooking noType = threeDays("S1");
    noType.leaveType = "";
    EXPECT_FALSE(BookLeaveAbsence(dmMain(), noType, mandatory).booked);
    // The mandatory check's text reaches the user as the newest view message.
    EXPECT_EQ(session->view.messages.back(), "Absence type must be completed");

    LeaveBooking tooLong = threeDays("S1");
    // A 300-character reason makes the store itself fail. This is the only one of the three cases
    // that logs an error, as the count below shows.
    tooLong.reason = std::string(300, 'x');
    const BookingResult failed = BookLeaveAbsence(dmMain(), tooLong);
    EXPECT_FALSE(failed.booked);
    EXPECT_FALSE(failed.failure.empty());
    EXPECT_EQ(loggedErrors("BookLeaveAbsence").size(), 1u);

    EXPECT_TRUE(absences("S1").empty());
    EXPECT_DOUBLE_EQ(masterNumber("S1", "LEAVETAKEN"), 0);
    // "Holiday" satisfies the mandatory check, so this booking succeeds after the earlier
    // failures.
    EXPECT_TRUE(BookLeaveAbsence(dmMain(), threeDays("S1"), mandatory).booked) << "the session is usable again";
}

} // namespace
} // namespace zorv::leave
