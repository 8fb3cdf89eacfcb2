/*
 * Checks that the approval lists and the supervision lookups choose doctors by the supervisor
 * named in the "Supervised" right of each doctor's login. The fixture stores two doctors with
 * submitted June 2026 claims in both the hospital and web databases, and lists() builds the lists
 * as a chosen viewer on a fixed day. The second test adds logins and rights that differ in case
 * and padding, and requires doctorsSupervisedBy and supervisesDoctor to agree for every user and
 * doctor it tries.
 */
#include "TestInstallation.h"

#include "data/Aliases.h"
#include "data/ClaimRights.h"
#include "data/db/Connection.h"
#include "nchd/ApprovalLists.h"

#include <gtest/gtest.h>

namespace zorv::nchd {
namespace {

/// Two doctors with submitted June 2026 claims (a four-week period from
/// Monday 01/06): "D1" is supervised by "boss", "D2" by another consultant.
/// D1 worked 8 hours a day on the 20 weekdays of the period and 10 hours on
/// the first day of July's period, which must not count for June.
class ApprovalListsTest : public test::ConnectedSessionTest {
protected:
    ApprovalListsTest()
    {
        auto web = database(data::alias::kWeb);
        auto staff = hospital();
        for (const char* doctor : {"D1", "D2"}) {
            staff->execute("insert into MASTER (STAFFNO, SURNAME, FORENAMES, USERNO2, DEPARTMENT, JOBTITLE) "
                           "values (?, 'Byrne', 'Aoife', 'P-1', 'Medicine', 'Registrar')",
                           {std::string(doctor)});
            web->execute("insert into TLOGIN (AUSER, ASTAFFNO) values (?, ?)",
                         {"login" + std::string(doctor), std::string(doctor)});
            web->execute("insert into NCHDSUB (STAFFNO, IKEY, DSUBMIT, AMONTHYEAR, LAPPROVED) "
                         "values (?, 1, ?, '062026', 'False')",
                         {std::string(doctor), DateTime{Date{2026, 7, 1}, 9, 0, 0}});
        }
        // D1's right is stored as "BOSS" while the tests ask as "boss", so the match is expected
        // to ignore case.
        web->execute("insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS) values ('loginD1', 'Supervised', 'BOSS')");
        web->execute("insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS) values ('loginD2', 'Supervised', 'other')");
        // The expected 150 basic hours come from this row, which is keyed 'p-1' while MASTER holds
        // 'P-1'.
        web->execute("insert into NCHDROSTERED (APOSTNUMBER, IBASIC, IOT, IONCALL) values ('p-1', 150, 20, 40)");
        // Of the 28 days from Monday 01/06, weekday() < 5 keeps 20, so D1 totals 20 × 8 = 160
        // hours; d also gives each row a distinct IKEY from 0 to 27.
        for (int d = 0; d < 28; ++d) {
            const Date day = Date{2026, 6, 1}.addDays(d);
            if (day.weekday() < 5)
                web->execute("insert into NCHDHRS (STAFFNO, IKEY, DDATE, IHOURS, IONCALL, ITOTAL) values "
                             "('D1', ?, ?, 8, 0, 8)",
                             {d, day});
        }
        // 29/06 is day 28, the first day after the period; key 99 stays clear of the keys 0 to 27
        // used above.
        web->execute("insert into NCHDHRS (STAFFNO, IKEY, DDATE, IHOURS, IONCALL, ITOTAL) values "
                     "('D1', 99, ?, 10, 0, 10)",
                     {Date{2026, 6, 29}});
    }

    ApprovalLists lists(const std::string& user, bool administrator)
    {
        auto web = database(data::alias::kWeb);
        auto staff = hospital();
        const ApprovalViewer viewer{.user = user, .administrator = administrator, .today = Date{2026, 7, 10}};
        return BuildApprovalLists(*web, *staff, viewer);
    }
};

TEST_F(ApprovalListsTest, ASupervisorSeesHisDoctorsClaimsSummedOverTheirOwnPeriod)
{
    const ApprovalLists mine = lists("boss", false);
    ASSERT_EQ(mine.awaiting.size(), 1u);
    const ApprovalRow& row = mine.awaiting.front();
    EXPECT_EQ(row.staffNo, "D1");
    EXPECT_EQ(row.name, "Byrne, Aoife");
    EXPECT_EQ(row.shownMonth(), "06/2026");
    EXPECT_DOUBLE_EQ(row.check.totalHours, 160) << "the 10 hours of 29/06 belong to July's period";
    EXPECT_EQ(formatWholeMinutes(row.check.basicHours), "150H ");
    // Overtime is the total less the basic hours: 160 − 150 = 10.
    EXPECT_EQ(formatWholeMinutes(row.check.overtimeHours), "10H ");
    EXPECT_FALSE(row.check.passes());

    // An administrator sees both claims, and a user named in no right sees none.
    EXPECT_EQ(lists("admin", true).awaiting.size(), 2u);
    EXPECT_TRUE(lists("nobody", false).awaiting.empty());
}

TEST_F(ApprovalListsTest, TheDoctorsSupervisedByAUserAreThoseEachDoctorsRightNames)
{
    auto web = database(data::alias::kWeb);
    // D3 has two logins, the second supervised by boss; D4's login has two
    // rights, the first naming another consultant; D5 has no right at all.
    const char* logins[][2] = {{"loginD3a", "D3"}, {"loginD3b", "d3 "}, {"loginD4", "D4"}, {"loginD5", "D5"}};
    for (const auto& [login, staff] : logins)
        web->execute("insert into TLOGIN (AUSER, ASTAFFNO) values (?, ?)", {std::string(login), std::string(staff)});
    // These vary case and padding: "LOGIND3B" against the stored "loginD3b", and " boss " with
    // spaces around it.
    const char* rights[][2] = {{"LOGIND3B", " boss "}, {"loginD4", "other"}, {"loginD4", "boss"}};
    for (const auto& [login, right] : rights)
        web->execute("insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS) values (?, 'supervised', ?)",
                     {std::string(login), std::string(right)});

    // The empty user is tried too, so the two functions must agree even when no one is named.
    for (const char* user : {"boss", "Other", ""}) {
        const std::set<std::string> doctors = data::doctorsSupervisedBy(*web, user);
        for (const char* staff : {"D1", "D2", "D3", "D4", "D5"})
            EXPECT_EQ(doctors.contains(staff), data::supervisesDoctor(*web, user, staff)) << user << " " << staff;
    }
    // D4 is left out although its second right names boss, D5 has no right at all, and D2's
    // "other" does not match.
    EXPECT_EQ(data::doctorsSupervisedBy(*web, "BOSS"), (std::set<std::string>{"D1", "D3"}));
}

} // namespace
} // namespace zorv::nchd
