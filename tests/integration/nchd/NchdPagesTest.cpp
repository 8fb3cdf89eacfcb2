// The claim and approval pages on the demo installation: the doctor saves and
// submits, the consultant approves, and forged posts are refused.

#include "SessionDriver.h"
#include "TestFolder.h"

#include "common/CsvFile.h"
#include "data/Aliases.h"
#include "data/ClaimPeriod.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "nchd/ClaimGrid.h"
#include "nchd/TfrmNCHD.h"
#include "nchd/TfrmNCHDAppr.h"
#include "nchd/TfrmPrint.h"
#include "nchd/TfrmPrintAdmin.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "tools/InstallCommands.h"
#include "web/controls/Grid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

namespace zorv::nchd {
namespace {

using test::SessionDriver;

// The demo's fixed day; June 2025, the month of this day, is the one the doctor edits below, and
// May 2025 is already submitted.
constexpr const char* kToday = "11/06/2025";

class NchdPagesTest : public ::testing::Test {
protected:
    // Builds one demo installation for the whole suite, with 40 employees and seed 1, and keeps
    // whether it succeeded and its error output so each SetUp can fail with that text.
    static void SetUpTestSuite()
    {
        folder_ = new test::TestFolder();
        std::ostringstream out, err;
        built_ =
            admin::runDemo({"--home", folder_->path().string(), "--employees", "40", "--seed", "1", "--today", kToday},
                           out, err) == admin::ExitCode::Ok;
        whyNot_ = err.str();
    }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override
    {
        ASSERT_TRUE(built_) << whyNot_;
        // Each test gets a fresh driver but the same installation, so what one test stores is seen
        // by the tests after it.
        driver_ = std::make_unique<SessionDriver>(folder_->path());
    }

    /// Signs in and opens the claim page as the main page would.
    TfrmNCHD& openClaim(const char* login, const char* staffNo, const std::string& whose, int mode,
                        const std::string& period = {})
    {
        EXPECT_TRUE(driver_->signIn(login, staffNo, login));
        auto& u = driver_->user();
        // These session fields are read when the page opens: whose claim, the mode (0 own claim, 1
        // approval, 2 read-only, 3 a time keeper's list, as the cases below use them) and the
        // period as MMYYYY.
        u.NchdStaffNo = whose;
        u.NchdMode = mode;
        u.NchdPeriod = period;
        return driver_->session().open<TfrmNCHD>();
    }

    long long count(const std::string& sql, const db::Params& params)
    {
        // Counts through the signed-in user's web connection, so a test must sign in first.
        auto& web = driver_->user().dmMain->connection(data::alias::kWeb);
        return web.query(sql, params).first()[0].asInt();
    }

    static test::TestFolder* folder_;
    static bool built_;
    static std::string whyNot_;
    std::unique_ptr<SessionDriver> driver_;
};

test::TestFolder* NchdPagesTest::folder_ = nullptr;
bool NchdPagesTest::built_ = false;
std::string NchdPagesTest::whyNot_;

TEST_F(NchdPagesTest, TheDoctorCorrectsSavesAndSubmitsTheOpenMonth)
{
    TfrmNCHD& page = openClaim("doctor", "1007", "1007", 0);
    auto& pages = driver_->pages();
    pages.choose("cboMonth", "June");
    pages.choose("cboYear", "2025");
    pages.click("cmdSelect");
    const data::ClaimPeriod june = data::readClaimPeriod(6, 2025);
    ASSERT_EQ(page.grid().days().size(), static_cast<size_t>(june.days()));
    pages.get();
    EXPECT_LT(pages.lastBody().size(), 40u * 1024) << "one week of the claim page";
    // Day 0 gets "UR" at hour 20 and "Q" at hour 21; one cell is refused and, as checked below,
    // the save stores nothing, not even the valid "UR".
    pages.post("cmdSave:click", {{page.grid().inputName(0, 20), "UR"}, {page.grid().inputName(0, 21), "Q"}});
    EXPECT_EQ(page.grid().invalidCells().size(), 1u);
    EXPECT_EQ(count("select count(*) from NCHDHrs where staffno = '1007' and ddate = ? and A20 = 'UR'", {june.start}),
              0)
        << "a refused code stores nothing";

    // Clearing the refused cell lets the save through, and a row is then stored for every day of
    // the period.
    pages.post("cmdSave:click", {{page.grid().inputName(0, 20), "UR"}, {page.grid().inputName(0, 21), ""}});
    EXPECT_TRUE(page.grid().invalidCells().empty());
    EXPECT_EQ(count("select count(*) from NCHDHrs where staffno = '1007' and ddate = ? and A20 = 'UR'", {june.start}),
              1);
    EXPECT_EQ(count("select count(*) from NCHDHrs where staffno = '1007' and ddate >= ? and ddate < ?",
                    {june.start, june.end()}),
              june.days());

    pages.click("cmdSubmit");
    EXPECT_TRUE(page.grid().readOnly());
    // A save posted after submitting must be refused; the count below shows the claim stays a
    // single submitted row.
    const auto refused = pages.post("cmdSave:click");
    (void)refused;
    EXPECT_EQ(count("select count(*) from NCHDSub where staffno = '1007' and AMONTHYEAR = '062025' and "
                    "not DSUBMIT is null",
                    {}),
              1);
}

TEST_F(NchdPagesTest, PrintShowsTheWeeksAndReturnsToTheClaimUnchanged)
{
    TfrmNCHD& page = openClaim("doctor", "1007", "1007", 0);
    auto& pages = driver_->pages();
    // Week 2 is shown as week index 1, which must survive the trip through the print page.
    pages.click("cmdWeek2");
    pages.click("cmdPrint");
    auto* print = pages.pageAs<TfrmPrint>();
    ASSERT_NE(print, nullptr);
    // The totals row of the first week grid has been filled.
    EXPECT_FALSE(print->weekGrid(0).cell(kPrintTotalsRow, TfrmPrint::kFirstTotalCol).empty());
    pages.click("cmdClose");
    EXPECT_EQ(pages.pageAs<TfrmNCHD>(), &page);
    EXPECT_EQ(page.grid().week(), 1);
}

TEST_F(NchdPagesTest, ClaimsOfOthersAreRefused)
{
    struct Case {
        const char* name;
        const char* login;
        const char* staffNo;
        const char* whose;
        int mode;
    };
    // Each case opens the May 2025 claim as a user who may not see it that way; the grid must stay
    // empty and the no-rights message must be queued.
    const Case cases[] = {
        {"an employee opens a doctor's claim as his own", "employee", "1005", "1007", 0},
        {"the doctor opens his claim for approval", "doctor", "1007", "1007", 1},
        {"a supervisor who is not the doctor's consultant", "supervisor", "1002", "1007", 1},
        {"the doctor steps through the time keeper's list", "doctor", "1007", "1007", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmNCHD& page = openClaim(c.login, c.staffNo, c.whose, c.mode, "052025");
        EXPECT_TRUE(page.grid().days().empty());
        const auto& shown = driver_->session().pendingMessages();
        EXPECT_NE(std::find(shown.begin(), shown.end(), session::kNoRightsMessage), shown.end());
    }
}

TEST_F(NchdPagesTest, TheConsultantApprovesFromTheListAndQuickApprovesTheRest)
{
    ASSERT_TRUE(driver_->signIn("consultant", "1006", "consultant"));
    auto& appr = driver_->session().open<TfrmNCHDAppr>();
    auto& grid = appr.awaitingGrid();
    ASSERT_GE(grid.rowCount(), 3);
    // Rows are keyed by staff number and MMYYYY joined by "|".
    const int doctorRow = grid.findRowKey("1007|052025");
    ASSERT_GE(doctorRow, 0);

    auto& pages = driver_->pages();
    // The post name carries the grid, the button, the row and the column of the open button.
    pages.post("grdApprove:button:" + std::to_string(doctorRow) + ":" + std::to_string(TfrmNCHDAppr::kOpenCol));
    auto* claim = pages.pageAs<TfrmNCHD>();
    ASSERT_NE(claim, nullptr);
    // The approver changes a cell while approving, and the approval is still stored.
    pages.post("cmdApprove:click", {{claim->grid().inputName(2, 19), "UR"}});
    EXPECT_EQ(count("select count(*) from NCHDSub where staffno = '1007' and AMONTHYEAR = '052025' and "
                    "upper(LAPPROVED) = 'TRUE'",
                    {}),
              1);

    auto* list = pages.pageAs<TfrmNCHDAppr>();
    ASSERT_NE(list, nullptr);
    // The approved claim has left the awaiting list.
    EXPECT_LT(list->awaitingGrid().findRowKey("1007|052025"), 0);
    const int awaiting = list->awaitingGrid().rowCount();
    int ticked = 0;
    for (int r = 0; r < awaiting; ++r)
        ticked += list->awaitingGrid().cellChecked(r, TfrmNCHDAppr::kApproveCol) ? 1 : 0;
    ASSERT_GT(ticked, 0);
    ASSERT_LT(ticked, awaiting) << "the demo has claims over their limits";
    // Quick approve asks for confirmation and then removes just the ticked rows.
    pages.click("cmdQuick");
    pages.click("cmdQuickYes");
    EXPECT_EQ(list->awaitingGrid().rowCount(), awaiting - ticked);
}

struct SignedIn {
    const char* login;
    const char* staffNo;
};
constexpr SignedIn kAdmin{"admin", "1001"};
constexpr SignedIn kConsultant{"consultant", "1006"};
constexpr SignedIn kDoctor{"doctor", "1007"};

/// A post that must store nothing: the event of a control the claim page did
/// not offer, or one whose rule no longer holds when it arrives.
struct ForgedClaimPost {
    const char* name;
    SignedIn user;
    const char* whose;
    int mode;
    const char* month; ///< "May" … chosen with Show in mode 0; the period of the other modes
    const char* event;
    bool saysNoRights = false;        ///< the handler refuses (the control was shown)
    std::function<void()> reach = {}; ///< what happens before the post (may be empty)
};

TEST_F(NchdPagesTest, ForgedClaimPostsStoreNothing)
{
    // The doctor's logins name the consultant in their "Supervised" right.
    const auto consultantDropped = [this] {
        auto& web = driver_->user().dmMain->connection(data::alias::kWeb);
        web.execute("update TUSERSEC set ARIGHTS = 'nobody' where upper(ASCREEN) = 'SUPERVISED' and "
                    "upper(AUSER) in (select upper(AUSER) from TLOGIN where ASTAFFNO = '1007')");
    };
    // Only the first two cases expect the no-rights message; in the rest no such message may
    // appear.
    const std::vector<ForgedClaimPost> cases = {
        {"an administrator approves his own claim", kAdmin, "1001", 1, "052025", "cmdApprove:click", true},
        {"the consultant approves after the doctor's login stopped naming him", kConsultant, "1007", 1, "052025",
         "cmdApprove:click", true, consultantDropped},
        {"the consultant saves a claim opened read-only", kConsultant, "1007", 2, "042025", "cmdSave:click"},
        {"the doctor approves his own month", kDoctor, "1007", 0, "May", "cmdApprove:click"},
        {"the doctor saves a submitted month", kDoctor, "1007", 0, "May", "cmdSave:click"},
        {"the doctor changes hours of a submitted month", kDoctor, "1007", 0, "May", "cmdChange:click"},
        {"the doctor adds a rota name to the list from a submitted month", kDoctor, "1007", 0, "May",
         "cmdAddList:click"},
        {"the doctor steps to the next doctor of a time keeper's list", kDoctor, "1007", 0, "June", "cmdNext:click"},
    };
    // A snapshot of everything a forged post could change: day rows, the forged "UR" in A5,
    // submitted and approved claims, pay rows and rota names in the global lookup.
    const auto stored = [this] {
        auto& global = driver_->user().dmMain->connection(claimGlobalAlias());
        return std::vector<long long>{
            count("select count(*) from NCHDHrs", {}),
            count("select count(*) from NCHDHrs where A5 = 'UR'", {}),
            count("select count(*) from NCHDSub where not DSUBMIT is null", {}),
            count("select count(*) from NCHDSub where upper(LAPPROVED) = 'TRUE'", {}),
            count("select count(*) from NCHDWork", {}),
            global.query("select count(*) from LOOKUP where upper(ATYPE) = 'NHCDROTA'").first()[0].asInt(),
        };
    };
    // Signs in as admin so that the first snapshot has a connection.
    ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
    const std::vector<long long> before = stored();
    for (const ForgedClaimPost& c : cases) {
        SCOPED_TRACE(c.name);
        const bool own = c.mode == 0;
        // Mode 0 opens the current month and then picks c.month with the combos; the other modes
        // get c.month as the period.
        TfrmNCHD& page = openClaim(c.user.login, c.user.staffNo, c.whose, c.mode, own ? "" : c.month);
        auto& pages = driver_->pages();
        if (own) {
            pages.choose("cboMonth", c.month);
            pages.choose("cboYear", "2025");
            pages.click("cmdSelect");
        }
        ASSERT_FALSE(page.grid().days().empty()) << "the claim opened";
        if (c.reach)
            c.reach();
        // Hours, a rota name and a bulk change as a user who could would send them.
        pages.post(c.event, {{page.grid().inputName(3, 5), "UR"},
                             {"edtAdd", "Forged rota"},
                             {"CboNewType", "UR"},
                             {"cboFrom", "01/05/2025"},
                             {"cboTo", "31/05/2025"}});
        const std::vector<std::string> shown = pages.messages();
        // The message must appear exactly when the case says the handler refuses.
        EXPECT_EQ(std::find(shown.begin(), shown.end(), session::kNoRightsMessage) != shown.end(), c.saysNoRights);
        auto& web = driver_->user().dmMain->connection(data::alias::kWeb);
        // Restores any right consultantDropped set to 'nobody', ready for the next case.
        web.execute("update TUSERSEC set ARIGHTS = 'consultant' where upper(ASCREEN) = 'SUPERVISED' and "
                    "ARIGHTS = 'nobody'");
    }
    // No case may have changed any of the counts.
    EXPECT_EQ(stored(), before);
}

TEST_F(NchdPagesTest, EachLoginListDownloadIsAFileOfItsOwn)
{
    ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
    auto& list = driver_->session().open<TfrmPrintAdmin>();
    auto& grid = list.grid();
    // One row whose second cell starts with "=" and whose third starts with "-", values a
    // spreadsheet would read as formulas.
    grid.setRowCount(1);
    const char* row[] = {"1002", "=HYPERLINK(\"x\")", "-Smith", "sup", "SUPERVISOR", "Nursing team"};
    for (int c = 0; c < 6; ++c)
        grid.setCell(0, c, row[c]);
    const auto exports = [] {
        std::set<std::filesystem::path> files;
        std::error_code ec;
        // A missing folder leaves the set empty, since the error-code form of the iterator is
        // used.
        for (const auto& entry : std::filesystem::directory_iterator(csvFolder(), ec))
            files.insert(entry.path());
        return files;
    };
    const auto before = exports();
    driver_->pages().click("cmdCsv");
    // Two clicks must produce two new files rather than one overwritten file.
    driver_->pages().click("cmdCsv");
    std::vector<std::filesystem::path> made;
    for (const auto& file : exports())
        if (!before.contains(file))
            made.push_back(file);
    ASSERT_EQ(made.size(), 2u) << "each download has a file of its own";
    for (const auto& file : made) {
        // The formula cell is written quoted with a leading apostrophe.
        EXPECT_NE(test::readText(file.string()).find("\"'=HYPERLINK("), std::string::npos) << "guarded";
        // Removes the files so later runs start from the same folder contents.
        std::filesystem::remove(file);
    }
}

TEST(TfrmPrintTest, WeekColumnsAreSummedAsShortestDecimals)
{
    web::Grid grid("grdWeek1");
    for (int c = 0; c < 31; ++c)
        grid.addColumn("");
    grid.setRowCount(8);
    grid.setCell(0, 27, "1");
    grid.setCell(1, 27, "2.5");
    grid.setCell(3, 27, "x");
    grid.setCell(0, 28, "8");
    // Columns 27 to 29 inclusive are summed: 1 + 2.5 = 3.5 with the "x" skipped, column 28 gives
    // 8, and the empty column 29 gives 0.
    SumWeekColumns(grid, 27, 29);
    EXPECT_EQ(grid.cell(7, 27), "3.5");
    EXPECT_EQ(grid.cell(7, 28), "8");
    EXPECT_EQ(grid.cell(7, 29), "0");
    grid.setCell(7, 27, "kept");
    // A range whose first column is past its last writes nothing.
    SumWeekColumns(grid, 28, 27);
    EXPECT_EQ(grid.cell(7, 27), "kept");
}

// Last of the suite: it leaves a trigger that refuses one doctor's approval
// and a doctor whose logins no longer name the consultant.
TEST_F(NchdPagesTest, AQuickApproveNamesTheClaimsItCouldNotStoreOrMayNotApproveAndApprovesTheRest)
{
    ASSERT_TRUE(driver_->signIn("consultant", "1006", "consultant"));
    auto& web = driver_->user().dmMain->connection(data::alias::kWeb);
    // Resets every May 2025 claim to unapproved so the list holds all of them.
    web.execute("update NCHDSub set LAPPROVED = 'False', AAPPBY = '', AAPPON = null where AMONTHYEAR = '052025'");
    web.execute("create exception E_NOT_NOW 'approval refused'");
    // Refuses 1008's approval at the database.
    web.execute("create trigger T_NOT_NOW for NCHDSUB before update as begin "
                "if (new.STAFFNO = '1008' and new.LAPPROVED = 'TRUE') then exception E_NOT_NOW; end");

    auto& list = driver_->session().open<TfrmNCHDAppr>();
    auto& grid = list.awaitingGrid();
    std::set<std::string> awaiting;
    for (int r = 0; r < grid.rowCount(); ++r) {
        // Ticks every row and records its staff number.
        grid.setCellChecked(r, TfrmNCHDAppr::kApproveCol, true);
        awaiting.insert(grid.cell(r, TfrmNCHDAppr::kStaffCol));
    }
    ASSERT_TRUE(awaiting.contains("1008"));
    ASSERT_TRUE(awaiting.contains("1007"));
    ASSERT_GE(awaiting.size(), 3u);
    // The list was read while the consultant still supervised 1007.
    web.execute("update TUSERSEC set ARIGHTS = 'nobody' where upper(ASCREEN) = 'SUPERVISED' and "
                "upper(AUSER) in (select upper(AUSER) from TLOGIN where ASTAFFNO = '1007')");
    auto& pages = driver_->pages();
    // 1007 is now refused for rights and 1008 fails on the trigger; the other ticked claims are
    // approved.
    pages.click("cmdQuick");
    pages.click("cmdQuickYes");

    std::set<std::string> left;
    for (int r = 0; r < grid.rowCount(); ++r)
        left.insert(grid.cell(r, TfrmNCHDAppr::kStaffCol));
    EXPECT_EQ(left, (std::set<std::string>{"1007", "1008"}));
    const auto shown = pages.messages();
    ASSERT_EQ(shown.size(), 1u);
    // One message starting with the no-rights text names 1007 as not approved and 1008 under the
    // error heading.
    EXPECT_EQ(shown[0].find(session::kNoRightsMessage), 0u) << shown[0];
    EXPECT_NE(shown[0].find("Not approved: 1007 05/2025"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("Not approved because of an error"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("1008 05/2025"), std::string::npos) << shown[0];
    // Every awaiting claim except those two is approved.
    EXPECT_EQ(count("select count(*) from NCHDSub where AMONTHYEAR = '052025' and upper(LAPPROVED) = 'TRUE'", {}),
              static_cast<long long>(awaiting.size()) - 2);
    EXPECT_EQ(count("select count(*) from NCHDSub where staffno in ('1007', '1008') and AMONTHYEAR = '052025' and "
                    "upper(LAPPROVED) = 'TRUE'",
                    {}),
              0);
}

} // namespace
} // namespace zorv::nchd
