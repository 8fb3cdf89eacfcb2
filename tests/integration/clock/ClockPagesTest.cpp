// The web clock, the supervisor board and the timesheet button on the demo
// installation, driven through the login page as a browser does.

#include "SessionDriver.h"
#include "TestFolder.h"

#include "clock/TfrmClock.h"
#include "clock/TfrmMoveLoc.h"
#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/ReferenceCache.h"
#include "data/db/Connection.h"
#include "signin/TformMain.h"
#include "tools/InstallCommands.h"
#include "web/controls/Button.h"
#include "web/controls/Grid.h"
#include "web/controls/Label.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace zorv::clock {
namespace {

namespace fs = std::filesystem;
using test::SessionDriver;

// This is the staff number of the employee the clock tests act on. SetUp puts its TEMPIN row back
// to OUT before every test.
constexpr const char* kEmployee = "1005";
// The page shows this message when the stored presence no longer fits the button that was pressed.
constexpr const char* kStatusChangedText = "Your clocking status has changed. Please try again.";

class ClockPagesTest : public ::testing::Test {
protected:
    // The demo installation is built once for the whole suite, with 60 employees. A failed build
    // is only recorded in built_ and whyNot_, so that each test's SetUp reports the error output.
    static void SetUpTestSuite()
    {
        folder_ = new test::TestFolder();
        std::ostringstream out, err;
        built_ = admin::runDemo({"--home", home().string(), "--employees", "60", "--seed", "1"}, out, err) ==
                 admin::ExitCode::Ok;
        whyNot_ = err.str();
    }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override
    {
        ASSERT_TRUE(built_) << whyNot_;
        // This points the program folder at the demo home, so the code under test reads its ini
        // file and databases from there.
        setProgramFolder(home());
        // The reference cache is cleared so that a test never sees lists cached by an earlier
        // test.
        data::ReferenceCache::instance().clear();
        // A new driver per test means each test starts in a new browser session.
        driver_ = std::make_unique<SessionDriver>(home());
        // Every test starts with the employee login out since yesterday.
        hospital().execute("update TEMPIN set ALOCATION = 'OUT', AIN = '01/01/2026 17:02' where STAFFNO = ?",
                           {kEmployee});
    }
    void TearDown() override
    {
        // The session is dropped before the ini file is edited.
        driver_.reset();
        Ini ini((home() / "zorvweb.ini").string());
        // Some tests switch on the kiosk setting. Deleting the key here keeps it from leaking into
        // later tests on the shared installation.
        ini.deleteKey("Program", "MoveLocNoLogin");
    }

    static fs::path home() { return folder_->path() / "home"; }
    // This opens a direct connection to a database file under the demo home, apart from the
    // session's own connections. Tests use it to read rows and to change them behind the open
    // page's back.
    static db::Connection database(const std::string& file)
    {
        db::ConnectionTarget target;
        target.path = (home() / file).string();
        return db::Connection::attach(target);
    }
    static db::Connection hospital() { return database("data/hospital.fdb"); }
    static db::Connection work() { return database("data/globalwork.fdb"); }
    static std::string location(const std::string& staffNo)
    {
        auto rows = hospital().query("select ALOCATION from TEMPIN where STAFFNO = ?", {staffNo});
        return rows.empty() ? std::string("<none>") : rows.first()[0].asString();
    }
    static long long clockOpenings()
    {
        // Each opening of the clock logs a controller row with CONTROLLER_NUM -1. The first test
        // expects this count to rise by one per opening.
        return work().query("select count(*) from CONTROLLER_LOGIN_INFO where CONTROLLER_NUM = -1").first()[0].asInt();
    }

    // It returns an empty name while no page is open.
    std::string pageName() { return driver_->page() ? driver_->page()->className() : std::string(); }
    bool shown(const std::string& id) { return driver_->page()->find(id)->visible(); }
    std::string text(const std::string& id) { return driver_->pages().text(id); }
    std::vector<std::string> messages() { return driver_->pages().messages(); }
    // This presses cmdClock on the login page with the employee's credentials, as a browser would.
    void openClock() { driver_->press("employee", kEmployee, "employee", "cmdClock"); }
    // This only makes sense while TfrmMoveLoc is the open page.
    web::Grid& board() { return *driver_->page()->findAs<web::Grid>("grdMove"); }

    // These are static so that SetUpTestSuite can fill them and every test can read them.
    static inline test::TestFolder* folder_ = nullptr;
    static inline bool built_ = false;
    static inline std::string whyNot_;
    std::unique_ptr<SessionDriver> driver_;
};

TEST_F(ClockPagesTest, AnEmployeeClocksInMovesAndClocksOutEachTimeBackOnTheLoginPageSignedOut)
{
    struct Step {
        const char* name;
        const char* status; // how the status line starts when the clock opens
        const char* button;
        const char* location; // chosen before the click; nullptr: none
        const char* notice;   // how the login page's message starts
        const char* stored;
    };
    // The steps build on each other. The stored location goes OUT, then Office, then Home, then
    // Out, and each step's expected status prefix is the state the step before it left.
    const Step steps[] = {
        {"clock in", "Out since", "cmdClock", "Office", "Clocked in at ", "Office"},
        {"move", "In \u2014 Office since", "cmdMove", "Home", "Moved to Home at ", "Home"},
        {"clock out", "In \u2014 Home since", "cmdOut", nullptr, "Clocked out at ", "Out"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const long long openings = clockOpenings();
        openClock();
        ASSERT_EQ(pageName(), "TfrmClock");
        EXPECT_EQ(clockOpenings(), openings + 1) << "every opening is a controller transaction";
        // rfind(prefix, 0) == 0 tests that the text starts with the prefix.
        EXPECT_EQ(text("lblStatus").rfind(s.status, 0), 0U) << text("lblStatus");
        // The visible buttons follow from the status. Out shows only cmdClock; In shows cmdMove
        // and cmdOut.
        const bool in = std::string(s.status).starts_with("In");
        EXPECT_EQ(shown("cmdClock"), !in);
        EXPECT_EQ(shown("cmdMove"), in);
        EXPECT_EQ(shown("cmdOut"), in);
        // Clocking out chooses no location, so nothing is picked before that click.
        if (s.location)
            driver_->pages().choose("cboLocation", s.location);
        driver_->pages().click(s.button);
        EXPECT_EQ(pageName(), "TformMain");
        // Every action ends with the identity cleared, so the next step has to sign in again.
        EXPECT_TRUE(driver_->user().UserName.empty());
        EXPECT_TRUE(driver_->user().StaffNo.empty());
        ASSERT_EQ(messages().size(), 1U);
        EXPECT_EQ(messages()[0].rfind(s.notice, 0), 0U) << messages()[0];
        // The stored value is the chosen location. Clocking out stores "Out", even though SetUp
        // wrote "OUT".
        EXPECT_EQ(location(kEmployee), s.stored);
    }
}

TEST_F(ClockPagesTest, TheClockNeedsALocationAndActsOnTheStateItFinds)
{
    openClock();
    // Clicking with no location chosen is refused. The page stays open and the row stays OUT.
    driver_->pages().click("cmdClock");
    EXPECT_EQ(pageName(), "TfrmClock");
    EXPECT_EQ(messages(), std::vector<std::string>{"Please select a location."});
    EXPECT_EQ(location(kEmployee), "OUT");

    // Clocked in elsewhere while the page was open: the button no longer fits.
    hospital().execute("update TEMPIN set ALOCATION = 'Customer Site' where STAFFNO = ?", {kEmployee});
    // The click rereads the row and finds the employee already in. cmdClock is refused, and the
    // page redraws its buttons and status from the stored state.
    driver_->pages().choose("cboLocation", "Office");
    driver_->pages().click("cmdClock");
    EXPECT_EQ(pageName(), "TfrmClock");
    EXPECT_EQ(messages(), std::vector<std::string>{"Your clocking status has changed. Please try again."});
    EXPECT_EQ(location(kEmployee), "Customer Site");
    EXPECT_FALSE(shown("cmdClock"));
    EXPECT_TRUE(shown("cmdOut"));
    EXPECT_EQ(text("lblStatus").rfind("In \u2014 Customer Site", 0), 0U);

    // The identity is gone (signed out elsewhere in the session): back to the login page.
    driver_->user().ClearIdentity();
    // With no identity, the click leaves the row as it is and returns to the login page.
    driver_->pages().click("cmdOut");
    EXPECT_EQ(pageName(), "TformMain");
    EXPECT_EQ(location(kEmployee), "Customer Site");
}

TEST_F(ClockPagesTest, EveryClockButtonActsOnlyOnTheStateItRereads)
{
    struct Case {
        const char* name;
        const char* shown;     ///< the stored location when the clock opens
        const char* meanwhile; ///< stored before the click (nullptr: unchanged)
        const char* button;
        std::vector<std::pair<std::string, std::string>> values;
        const char* message;
    };
    // The first two cases clock the employee out after the page has opened. The third posts "99",
    // which the location list never offered.
    const Case cases[] = {
        {"clock out after clocking out elsewhere", "Office", "OUT", "cmdOut", {}, kStatusChangedText},
        {"move after clocking out elsewhere",
         "Office",
         "OUT",
         "cmdMove",
         {{"cboLocation", "Home"}},
         kStatusChangedText},
        {"clock in at a location the list does not offer",
         "OUT",
         nullptr,
         "cmdClock",
         {{"cboLocation", "99"}},
         "Please select a location."},
    };
    for (const Case& c : cases) {
        // This sets the state the clock reads when it opens.
        hospital().execute("update TEMPIN set ALOCATION = ? where STAFFNO = ?", {std::string(c.shown), kEmployee});
        openClock();
        ASSERT_EQ(pageName(), "TfrmClock") << c.name;
        if (c.meanwhile)
            hospital().execute("update TEMPIN set ALOCATION = ? where STAFFNO = ?",
                               {std::string(c.meanwhile), kEmployee});
        // The snapshot is taken after the change made behind the page. The check after the click
        // then shows that the click itself wrote nothing.
        const std::string stored = location(kEmployee);
        std::vector<std::pair<std::string, std::string>> values;
        // Only "Home" goes through choose, as a browser would pick it from the list. Other values,
        // such as "99", are posted raw, so the page receives a value it never offered.
        for (const auto& [id, value] : c.values)
            if (id == "cboLocation" && value == "Home")
                driver_->pages().choose(id, value);
            else
                values.emplace_back(id, value);
        // The click event is posted directly with the raw values, as a crafted form post would
        // arrive.
        driver_->pages().post(std::string(c.button) + ":click", values);
        EXPECT_EQ(pageName(), "TfrmClock") << c.name;
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(location(kEmployee), stored) << c.name;
        // Cancel closes the clock, so the next case can open it again through openClock.
        driver_->pages().click("cmdCancel");
    }
}

TEST_F(ClockPagesTest, BoardPostsAreRefusedOnceTheRightIsGone)
{
    struct Case {
        const char* name;
        std::string event;
        std::vector<std::pair<std::string, std::string>> values;
    };
    // Grid buttons post as "grdMove:button:row:column", so these cases press row 0's column 8
    // (Clock Out) or column 7 (Clock In). The Move case posts a choice of 3 for row 0 in column 5.
    const Case cases[] = {
        {"Clock Out of a row", "grdMove:button:0:8", {}},
        {"Clock In of a row", "grdMove:button:0:7", {}},
        {"Move Location", "cmdMove:click", {{"grdMove_shown", "1"}, {"grdMove_r0_c5", "3"}}},
    };
    auto rights = database("data/web.fdb");
    // The supervisor's Status right is saved first, so it can be written back after every case.
    const std::string status =
        rights.query("select ARIGHTS from TUSERSEC where AUSER = 'supervisor' and ASCREEN = 'Status'")
            .first()[0]
            .asString();
    for (const Case& c : cases) {
        // Each case starts in a new session from the login page.
        driver_->newSession();
        driver_->press("supervisor", "1002", "supervisor", "cmdMoveLoc");
        ASSERT_EQ(pageName(), "TfrmMoveLoc") << c.name;
        // rowKey gives the staff number of a row. Its location is compared before and after the
        // refused post.
        const std::string first = board().rowKey(0);
        const std::string before = location(first);
        // The right is revoked after the board is open and before the post. This tests the check
        // each post makes, not the check made on opening.
        rights.execute("update TUSERSEC set ARIGHTS = 'No Access' where AUSER = 'supervisor' and ASCREEN = 'Status'");
        driver_->post(c.event, {}, c.values);
        // The right is written back before any expectation, so the next case opens the board with
        // the original right.
        rights.execute("update TUSERSEC set ARIGHTS = ? where AUSER = 'supervisor' and ASCREEN = 'Status'", {status});
        EXPECT_EQ(pageName(), "TformMain") << c.name;
        EXPECT_TRUE(driver_->user().UserName.empty()) << c.name;
        EXPECT_EQ(location(first), before) << c.name;
    }

    // A kiosk board whose setting is switched off meanwhile.
    Ini((home() / "zorvweb.ini").string()).writeBool("Program", "MoveLocNoLogin", true);
    driver_->newSession();
    // Empty credentials open the board only because MoveLocNoLogin is on.
    driver_->press("", "", "", "cmdMoveLoc");
    ASSERT_EQ(pageName(), "TfrmMoveLoc");
    const std::string first = board().rowKey(0);
    const std::string before = location(first);
    // The setting is switched off after the board has opened, so the next post is refused.
    Ini((home() / "zorvweb.ini").string()).writeBool("Program", "MoveLocNoLogin", false);
    driver_->post("grdMove:button:0:8");
    EXPECT_EQ(pageName(), "TformMain");
    EXPECT_EQ(messages(), std::vector<std::string>{"You do not have rights for this action."});
    EXPECT_EQ(location(first), before);
}

TEST_F(ClockPagesTest, TheTimesheetButtonRecordsAClockingAndStaysOnTheLoginPage)
{
    // Each TIMES row is one week's sheet for the employee, so this counts weeks.
    const auto weeks = [] {
        return hospital().query("select count(*) from TIMES where STAFFNO = ?", {kEmployee}).first()[0].asInt();
    };
    const long long before = weeks();
    // cmdTSLogin records a timesheet clocking without opening another page.
    driver_->press("employee", kEmployee, "employee", "cmdTSLogin");
    EXPECT_EQ(pageName(), "TformMain");
    EXPECT_EQ(messages(), std::vector<std::string>{"Clocking recorded"});
    EXPECT_TRUE(driver_->user().UserName.empty());
    EXPECT_EQ(weeks(), before + 1) << "this week's sheet is new";
    // A timesheet clocking logs controller number 999, where opening the clock logs -1.
    EXPECT_EQ(work().query("select count(*) from CONTROLLER_LOGIN_INFO where CONTROLLER_NUM = 999").first()[0].asInt(),
              1);
}

TEST_F(ClockPagesTest, TheBoardShowsTheSupervisorsTeamAndMovesThem)
{
    driver_->press("supervisor", "1002", "supervisor", "cmdMoveLoc");
    ASSERT_EQ(pageName(), "TfrmMoveLoc");
    web::Grid& grid = board();
    // More than three rows are needed, because the moves below use rows 0 to 2.
    ASSERT_GT(grid.rowCount(), 3);
    EXPECT_LE(grid.rowCount(), TfrmMoveLoc::kMaxRows);
    std::set<std::string> nurses;
    // The expected team is everyone in Nursing. Each board row's key must belong to it.
    for (const auto& row : hospital().query("select STAFFNO from MASTER where DEPARTMENT = 'Nursing'"))
        nurses.insert(row[0].asString());
    nurses.insert("1002"); // the supervisor sees the own record too
    for (int r = 0; r < grid.rowCount(); ++r)
        EXPECT_TRUE(nurses.contains(grid.rowKey(r))) << grid.rowKey(r) << " is not in the supervisor's team";
    // Column 2 holds the surname, compared case-insensitively.
    for (int r = 1; r < grid.rowCount(); ++r)
        EXPECT_LE(toUpper(grid.cell(r - 1, 2)), toUpper(grid.cell(r, 2))) << "ordered by surname";

    const std::string first = grid.rowKey(0), second = grid.rowKey(1), third = grid.rowKey(2);
    // Clock Out on row 0 stores OUT, and the redrawn grid shows it in column 3.
    driver_->post("grdMove:button:0:8");
    EXPECT_EQ(location(first), "OUT");
    EXPECT_EQ(board().cell(0, 3), "OUT");
    // Clock In from the board stores "Manual Entry" as the location.
    driver_->post("grdMove:button:1:7");
    EXPECT_EQ(location(second), "Manual Entry");

    // Main Office is the third of the four choices; a value outside them is ignored.
    const std::string thirdBefore = location(third);
    // Choices are zero-based indexes, so 2 selects the third choice. Row 2's 7 is beyond the last
    // index, 3, so only that row is skipped while rows 0 and 1 still move.
    driver_->post("cmdMove:click", {},
                  {{"grdMove_shown", "1"}, {"grdMove_r0_c5", "2"}, {"grdMove_r1_c5", "2"}, {"grdMove_r2_c5", "7"}});
    EXPECT_EQ(location(first), "Main Office");
    EXPECT_EQ(location(second), "Main Office");
    EXPECT_EQ(location(third), thirdBefore);

    // A row the board does not show changes nothing.
    driver_->post("grdMove:button:99:8");
    // Row 0 keeps the location the move above gave it.
    EXPECT_EQ(location(first), "Main Office");
}

TEST_F(ClockPagesTest, TheBoardNeedsTheStatusOrTimeKeeperRightUnlessItIsAKiosk)
{
    auto rights = database("data/web.fdb");
    // Without the Status right the employee is refused and signed out.
    rights.execute("update TUSERSEC set ARIGHTS = 'No Access' where AUSER = 'employee' and ASCREEN = 'Status'");
    driver_->press("employee", kEmployee, "employee", "cmdMoveLoc");
    EXPECT_EQ(pageName(), "TformMain");
    EXPECT_TRUE(driver_->user().UserName.empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"You do not have rights for this action."});

    // The Time Keeper right alone opens the board, but it lists only the user's own row.
    rights.execute("update TUSERSEC set ARIGHTS = 'TRUE' where AUSER = 'employee' and ASCREEN = 'Time Keeper'");
    driver_->press("employee", kEmployee, "employee", "cmdMoveLoc");
    EXPECT_EQ(pageName(), "TfrmMoveLoc");
    EXPECT_EQ(board().rowCount(), 1) << "a view-self-only user sees the own row";
    // Both rights are rewritten before the kiosk part, because the installation is shared with the
    // rest of the suite.
    rights.execute("update TUSERSEC set ARIGHTS = 'Read Only' where AUSER = 'employee' and ASCREEN = 'Status'");
    rights.execute("update TUSERSEC set ARIGHTS = 'FALSE' where AUSER = 'employee' and ASCREEN = 'Time Keeper'");

    Ini((home() / "zorvweb.ini").string()).writeBool("Program", "MoveLocNoLogin", true);
    driver_->newSession();
    driver_->press("", "", "", "cmdMoveLoc");
    ASSERT_EQ(pageName(), "TfrmMoveLoc");
    // With 60 demo employees, the kiosk list is cut to kMaxRows.
    EXPECT_EQ(board().rowCount(), TfrmMoveLoc::kMaxRows) << "the kiosk lists everybody, 21 at most";
}

} // namespace
} // namespace zorv::clock
