// The leave code finds an employee's master row and absences whatever the
// case their staff number is stored in.

#include "LeaveFixture.h"

#include "common/Text.h"
#include "data/TdmMain.h"
#include "leave/BookLeaveAbsence.h"
#include "leave/LeaveBalance.h"
#include "leave/LeaveDuration.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace zorv::leave {
namespace {

// Monday and Wednesday of one week, three weekdays counting both ends.
const Date kMonday{2011, 3, 7};
const Date kWednesday{2011, 3, 9};

TEST_F(LeaveTest, EveryLookUpFindsRowsStoredUnderTheStaffNumberInAnotherCase)
{
    // Each case stores rows under "ab5n" (some under "AB5n" as well) and asks
    // for "AB5n"; what it reads back shows whether the rows were found.
    struct Case {
        // Names the case in failure messages.
        const char* lookUp;
        std::function<void(const std::string& stored)> store;
        std::function<std::string(const std::string& asked)> read;
        const char* expected;
    };
    // Streams each part followed by a space; a bool prints as 1 or 0, so "1 3 17 " reads Updated,
    // taken 3, remaining 17.
    auto text = [](auto... parts) {
        std::ostringstream out;
        ((out << parts << ' '), ...);
        return out.str();
    };
    // The hours case expects 30 / 5 = 6 hours a day over Monday to Wednesday, 18.
    const Case cases[] = {
        {"the balance: the master row and the year's absences in both cases",
         [&](const std::string& stored) {
             addEmployee({.staffNo = stored, .allowance = 20});
             addAbsence(stored, kMonday, kMonday, 1);
             // One day of annual leave under the stored number and two under its upper case: taken
             // 1 + 2 = 3 and remaining 20 - 3 = 17.
             addAbsence(toUpper(stored), kWednesday, kWednesday, 2);
         },
         [&](const std::string& asked) {
             const BalanceResult r = RecalcLeaveBalance(dmMain(), asked);
             return text(r.outcome == BalanceOutcome::Updated, r.balance.taken, r.balance.remaining);
         },
         "1 3 17 "},
        {"the length in hours: the master's contractual hours",
         [&](const std::string& stored) { addEmployee({.staffNo = stored, .contractualHours = 30}); },
         [&](const std::string& asked) { return text(LeaveDuration(dmMain(), asked, "Hours", kMonday, kWednesday)); },
         "18 "},
        {"a booking: the days go where the master's scheme counts them",
         [&](const std::string& stored) { addEmployee({.staffNo = stored, .allowance = 20}); },
         [&](const std::string& asked) {
             LeaveBooking booking;
             booking.staffNo = asked;
             booking.category = "Annual Leave";
             booking.isAnnualLeave = true;
             booking.start = DateTime{kMonday};
             booking.end = DateTime{kWednesday};
             booking.days = 3;
             booking.absHours = 22.5;
             // The booking is read back by the asked number and the key it returned; the expected
             // text holds its days and both hour columns, with 3 days taken in the balance that
             // comes back with it.
             const BookingResult r = BookLeaveAbsence(dmMain(), booking, {});
             const db::Row row =
                 hospital()
                     ->query("select * from ABSENCE where STAFFNO = ? and IKEY = ?", {asked, r.absenceKey})
                     .first();
             return text(r.booked, row["NDAYS"].asDouble(), row["NHOURS"].asDouble(), row["NABSHOURS"].asDouble(),
                         r.balance.balance.taken);
         },
         "1 3 22.5 22.5 3 "},
    };
    int n = 0;
    for (const Case& lookUp : cases) {
        // Stored numbers ab51, ab52 and ab53 differ per case, so rows left by an earlier case
        // cannot answer a later one; each is asked for in upper case, as AB51 and so on.
        const std::string stored = "ab5" + std::to_string(++n);
        lookUp.store(stored);
        EXPECT_EQ(lookUp.read(toUpper(stored)), lookUp.expected) << lookUp.lookUp;
    }
}

} // namespace
} // namespace zorv::leave
