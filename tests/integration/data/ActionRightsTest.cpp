// The server-side check of page handlers, on real databases.

#include "TestInstallation.h"

#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "web/WebApplication.h"
#include "web/WebSession.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zorv::session {
namespace {

// A web application whose session callbacks all do nothing, so the tests can build a WebSession
// without any page being opened or any start-up work running.
class NoPages : public web::WebApplication {
public:
    void sessionStarted(web::WebSession&) override {}
    void sessionClosed(web::WebSession&) override {}
    void sessionException(web::WebSession&, const std::exception&) override {}
    void openStartPage(web::WebSession&) override {}
};

/// Who is signed in for a case.
struct SignedInUser {
    const char* userName;
    const char* staffNo;
    const char* securityCode;
    const char* group;
    // signIn copies this into IsAdministrator. kNobody sets it true so that the not-signed-in
    // cases show that an empty user name is refused whatever the flag says.
    bool administrator;
};

// S1 to S4 in master; the group Ward holds S2 and S3; security code HIDE must
// not see S3; security code BAD restricts by a column master lacks.
const SignedInUser kNobody{"", "", "", "", true};
// ann owns the TUSERSEC rows seeded in the fixture. Her security code and empty group put no limit
// on her, so she sees every employee, S4 included.
const SignedInUser kAnn{"ann", "S1", "OPEN", "", false};
// The group "view self only" limits this login to its own record, S2; every other staff number is
// refused.
const SignedInUser kSelfOnly{"clerk", "S2", "OPEN", "view self only", false};
// ward's own record S1 lies outside the group Ward (S2, S3), and the security code HIDE removes S3
// through its TSECREC row.
const SignedInUser kWard{"ward", "S1", "HIDE", "Ward", false};
// root has no TUSERSEC rows, so a screen right is refused even though it is an administrator.
const SignedInUser kAdmin{"root", "S9", "OPEN", "", true};
// The USERS row for code BAD restricts by the column NOSUCHCOLUMN, so the list of employees this
// login may see cannot be read.
const SignedInUser kBadCode{"bad", "S1", "BAD", "", false};

// Each test gets a fresh installation whose employee database Hospital is connected and seeded
// with the rows the cases rely on.
class ActionRightsTest : public ::testing::Test {
protected:
    ActionRightsTest()
    {
        installation.open();
        // The TUserSession reaches the installation's data through this callback. A later test
        // passes one that returns nullptr to stand for databases that are down.
        web.setData(std::make_unique<TUserSession>([this] { return &installation.data(); }));
        // Connecting Hospital makes the alias dbZorvHospital that the seeding below borrows, so
        // this must come first.
        user().dmMain->ConnectEmployeeDatabase("Hospital");

        auto employee = database("dbZorvHospital");
        for (const char* staffNo : {"S1", "S2", "S3", "S4"})
            employee->execute("insert into MASTER (STAFFNO) values (?)", {staffNo});
        for (const char* member : {"S2", "S3"})
            employee->execute("insert into GROUPS (GROUPNAME, STAFFNO) values ('Ward', ?)", {member});
        auto central = database("CentQuennel");
        // HIDE excludes S3. This is what makes "member excluded by the security code" fail even
        // though S3 is in Ward.
        central->execute("insert into TSECREC (AUSERCODE, STAFFNO) values ('HIDE', 'S3')");
        central->execute("insert into USERS (ASYSTEM, CUSERCODE, ASECURITYCODE, ARESTRICTVIEWFIELD, "
                         "ARESTRICTVIEWVALUE) values ('WEB', 'BROKEN', 'BAD', 'NOSUCHCOLUMN', 'x')");
        // From here to the end of the constructor this local `web` hides the member WebSession
        // `web`; it is the QuennelMain connection.
        auto web = database("QuennelMain");
        const char* screenRight = "insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS, IKEY) values (?, ?, ?, ?)";
        // The stored values "true" in lower case and " Yes " with blanks feed the cases on exact
        // comparison versus screenIgnoringCase.
        const std::vector<std::vector<std::string>> rights = {{"ann", "Flexi", "Full Access"},
                                                              {"ann", "Status", "Read Only"},
                                                              {"ann", "Supervisor", "true"},
                                                              {"ann", "Supervisor View", " Yes "},
                                                              {"clerk", "Flexi", "Full Access"}};
        // Pre-increment gives the rows IKEY values 1 to 5.
        int key = 0;
        for (const auto& row : rights)
            web->execute(screenRight, {row[0], row[1], row[2], ++key});
    }

    // A reference dynamic_cast throws std::bad_cast if the session's data is not a TUserSession.
    TUserSession& user() { return dynamic_cast<TUserSession&>(*web.data()); }
    db::PooledConnection database(const std::string& alias) { return installation.data().pools().borrow(alias); }

    // Every field is overwritten, so the cases can run one after another on the same session
    // without keeping anything from the previous user.
    void signIn(const SignedInUser& who)
    {
        user().UserName = who.userName;
        user().StaffNo = who.staffNo;
        user().SecurityCode = who.securityCode;
        user().Group = who.group;
        user().IsAdministrator = who.administrator;
    }

    // If the log file does not exist, the stream reads nothing and the result is an empty string,
    // so a find() on it simply fails.
    std::string errorLog() const
    {
        std::ifstream file(installation.path("ZorvError.ini"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Declared before app and web, so it is built first and destroyed after the session that uses
    // its data.
    test::TestInstallation installation{{"Hospital"}};
    NoPages app;
    // Takes app by reference, which is why app is declared just above it.
    web::WebSession web{"s1", app};
};

struct RightCase {
    const char* name;
    SignedInUser user;
    ActionRight right;
    bool holds;
};

// holds() only answers the question. The final check confirms that, unlike allowed(), it queued no
// message on the session for any of the cases.
TEST_F(ActionRightsTest, EachKindOfRequirementIsCheckedOnTheServer)
{
    const RightCase cases[] = {
        {"not signed in", kNobody, ActionRight::signedIn(), false},
        {"not signed in, whatever the flags say", kNobody, ActionRight::administrator(), false},
        {"not signed in: no own record to match", kNobody, ActionRight::employee(""), false},
        {"signed in", kAnn, ActionRight::signedIn(), true},
        {"administrator", kAdmin, ActionRight::administrator(), true},
        {"not an administrator", kAnn, ActionRight::administrator(), false},
        {"screen value accepted", kAnn, ActionRight::screen("Flexi", {"Full Access"}), true},
        {"screen value refused", kAnn, ActionRight::screen("Status", {"Full Access"}), false},
        {"one of several values", kAnn, ActionRight::screen("Status", {"Read Only", "Full Access"}), true},
        {"missing row", kAnn, ActionRight::screen("EmpWeek", {"Full Access"}), false},
        {"missing row accepted only when listed", kAnn, ActionRight::screen("EmpWeek", {""}), true},
        {"another login's row", kAdmin, ActionRight::screen("Flexi", {"Full Access"}), false},
        {"values compared as stored", kAnn, ActionRight::screen("Flexi", {"full access"}), false},
        {"stored lower case against TRUE", kAnn, ActionRight::screen("Supervisor", {"TRUE"}), false},
        {"case ignored when asked", kAnn, ActionRight::screenIgnoringCase("Supervisor", {"TRUE"}), true},
        {"blanks ignored with the case", kAnn, ActionRight::screenIgnoringCase("Supervisor View", {"YES"}), true},
        {"own record", kSelfOnly, ActionRight::employee("S2"), true},
        {"view self only: another employee", kSelfOnly, ActionRight::employee("S1"), false},
        {"own record outside the group", kWard, ActionRight::employee("S1"), true},
        {"visible member of the group", kWard, ActionRight::employee("S2"), true},
        {"member excluded by the security code", kWard, ActionRight::employee("S3"), false},
        {"not in the group", kWard, ActionRight::employee("S4"), false},
        {"no such employee", kAnn, ActionRight::employee("S7"), false},
        {"staff number compared as stored", kWard, ActionRight::employee("s2"), false},
        {"staff number is bound", kWard, ActionRight::employee("S4' or '1'='1"), false},
        {"everyone visible", kAnn, ActionRight::employee("S4"), true},
        {"bad restriction: the list fails closed", kBadCode, ActionRight::employee("S2"), false},
        {"bad restriction: the own record needs no list", kBadCode, ActionRight::employee("S1"), true},
        {"administrator or a screen right", kAdmin,
         ActionRight::anyOf({ActionRight::screen("Flexi", {"Full Access"}), ActionRight::administrator()}), true},
        {"neither", kWard,
         ActionRight::anyOf({ActionRight::screen("Flexi", {"Full Access"}), ActionRight::administrator()}), false},
    };
    for (const RightCase& c : cases) {
        // Labels any failure inside the loop with the case name, since all the cases share one
        // EXPECT.
        SCOPED_TRACE(c.name);
        signIn(c.user);
        EXPECT_EQ(holds(user(), c.right), c.holds);
    }
    // Covers every case at once: a refusal through holds() must not reach the page.
    EXPECT_TRUE(web.pendingMessages().empty()) << "holds() shows nothing";
}

TEST_F(ActionRightsTest, ARefusalShowsOneMessageAndAGrantNone)
{
    signIn(kWard);
    // S2 is a visible Ward member. Both overloads grant here, one given the user session
    // explicitly and one taking it from the web session.
    EXPECT_TRUE(allowed(user(), web, ActionRight::employee("S2")));
    EXPECT_TRUE(allowed(web, {ActionRight::signedIn(), ActionRight::employee("S2")}));
    EXPECT_TRUE(web.pendingMessages().empty());

    // Neither alternative holds: ward has no Flexi row, and S4 is outside its group.
    EXPECT_FALSE(allowed(user(), web, {ActionRight::screen("Flexi", {"Full Access"}), ActionRight::employee("S4")}));
    EXPECT_FALSE(allowed(user(), web, {ActionRight::employee("S2"), ActionRight::administrator()}))
        << "every requirement must hold";
    // S3 is hidden by HIDE. This is the third refusal, so three identical messages are expected
    // below, one per refused call.
    EXPECT_FALSE(allowed(web, ActionRight::employee("S3")));
    EXPECT_EQ(std::vector<std::string>(web.pendingMessages().begin(), web.pendingMessages().end()),
              std::vector<std::string>(3, kNoRightsMessage));

    // This session never gets data set, so there is no TUserSession to check. The call is refused
    // and still shows its one message.
    NoPages otherApp;
    web::WebSession bare("s2", otherApp);
    EXPECT_FALSE(allowed(bare, ActionRight::signedIn())) << "a session without a user session";
    EXPECT_EQ(bare.pendingMessages().size(), 1U);
}

TEST_F(ActionRightsTest, RightsThatCannotBeReadAreRefusedAndLogged)
{
    // The broken restriction must refuse the check and write the database error, which names the
    // column, to ZorvError.ini.
    signIn(kBadCode);
    EXPECT_FALSE(allowed(user(), web, ActionRight::employee("S2")));
    EXPECT_NE(errorLog().find("NOSUCHCOLUMN"), std::string::npos) << errorLog();

    // A screen name longer than its column makes the database refuse the lookup.
    const std::string tooLong(31, 'S');
    signIn(kAnn);
    // The empty value would accept a missing row, but here the lookup itself fails. A failed read
    // is refused, not treated as a missing row.
    EXPECT_FALSE(allowed(user(), web, ActionRight::screen(tooLong, {""})));
    // S1 is ann's own record, so the second alternative holds without the unreadable one. This
    // grant adds no message.
    EXPECT_TRUE(allowed(user(), web, ActionRight::anyOf({ActionRight::screen(tooLong, {""}),
                                                         ActionRight::employee("S1")})))
        << "an alternative that can be read still counts";
    EXPECT_NE(errorLog().find("truncation"), std::string::npos) << errorLog();

    // A user session whose data callback returns nullptr, so no database can be reached.
    TUserSession down([]() -> data::Tdmdata* { return nullptr; });
    down.UserName = "ann";
    down.StaffNo = "S1";
    EXPECT_FALSE(allowed(down, web, ActionRight::employee("S2"))) << "databases down";
    // The three messages come from the refusals at the S2, tooLong and "databases down" checks;
    // the granted anyOf added none.
    EXPECT_EQ(web.pendingMessages().size(), 3U);
}

} // namespace
} // namespace zorv::session
