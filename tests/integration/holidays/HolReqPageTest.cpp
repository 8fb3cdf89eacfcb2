// The holiday request page and the leave calendar on a demo installation:
// Approve All from the supervisor's New Requests, the refusals of forged
// posts, and a comment holding markup shown as text.

#include "SessionDriver.h"
#include "TestFolder.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/ReferenceCache.h"
#include "data/db/Connection.h"
#include "data/db/ConnectionTarget.h"
#include "holidays/RequestRules.h"
#include "holidays/TfrmHolReq.h"
#include "session/ActionRights.h"
#include "tools/InstallCommands.h"
#include "web/controls/Grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <tuple>

namespace zorv::holidays {
namespace {

namespace fs = std::filesystem;
using test::SessionDriver;

class HolReqPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TestFolder();
        std::ostringstream out, err;
        built_ = admin::runDemo({"--home", home().string(), "--employees", "40", "--seed", "3", "--today",
                                 DateTime::now().date.format()},
                                out, err) == admin::ExitCode::Ok;
        whyNot_ = err.str();
    }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override
    {
        ASSERT_TRUE(built_) << whyNot_;
        setProgramFolder(home());
        data::ReferenceCache::instance().clear();
        driver_ = std::make_unique<SessionDriver>(home());
    }
    void TearDown() override { driver_.reset(); }

    static fs::path home() { return folder_->path() / "home"; }
    static db::Connection hospital()
    {
        for (const auto& entry : fs::directory_iterator(home() / "data"))
            if (entry.path().filename().string().find("ospital") != std::string::npos) {
                db::ConnectionTarget target;
                target.path = entry.path().string();
                return db::Connection::attach(target);
            }
        throw std::runtime_error("no hospital database");
    }

    void openHolidays(const std::string& login, const std::string& staffNo)
    {
        ASSERT_TRUE(driver_->signIn(login, staffNo, login));
        driver_->pages().click("imgHoliday");
        ASSERT_TRUE(driver_->pageAs<TfrmHolReq>()) << "on " << driver_->page()->className();
    }
    /// A nurse of the supervisor's team other than the supervisor.
    static std::string otherNurse(db::Connection& db)
    {
        const db::ResultSet rows =
            db.query("select first 1 STAFFNO from MASTER where DEPARTMENT = 'Nursing' and "
                     "STAFFNO not in ('1002', '1005') and DATEOFLEAVING is null order by STAFFNO");
        return rows.empty() ? std::string() : rows[0][0].asString();
    }
    /// A one-day request.
    static void insertRequest(db::Connection& db, const std::string& staffNo, int key, const char* status, Date day,
                              const DateTime& submitted)
    {
        db.execute("insert into HOLREQ (STAFFNO, IKEY, DSTART, DEND, ASTATUS, DSUBMITTED, LANNUAL, LHALFDAY) "
                   "values (?, ?, ?, ?, ?, ?, 'True', 'False')",
                   {staffNo, key, DateTime{day}, DateTime{day}, std::string(status), submitted});
    }
    /// Shows a decision view from the decisions tab.
    void showView(const std::string& view)
    {
        driver_->pages().click("imgMaint");
        driver_->pages().choose("cboRequests", view);
        driver_->pages().click("cmdView");
    }

    static constexpr int kForgedNew = 710001;
    static constexpr int kForgedApproved = 710002;
    static constexpr int kForgedOwn = 710003;

    std::vector<std::string> statusesBySubmission(db::Connection& db)
    {
        std::vector<std::string> statuses;
        for (const db::Row& row : db.query("select ASTATUS from HOLREQ order by DSUBMITTED, IKEY"))
            statuses.push_back(row[0].asString());
        return statuses;
    }

    static inline test::TestFolder* folder_ = nullptr;
    static inline bool built_ = false;
    static inline std::string whyNot_;
    std::unique_ptr<SessionDriver> driver_;
};

TEST_F(HolReqPageTest, ApproveAllApprovesTheLastNineOfFifteen)
{
    db::Connection db = hospital();
    db.execute("delete from HOLREQ");
    std::vector<std::string> nurses;
    for (const db::Row& row : db.query("select STAFFNO from MASTER where DEPARTMENT = 'Nursing' and STAFFNO <> '1002' "
                                       "and DATEOFLEAVING is null order by STAFFNO"))
        nurses.push_back(row[0].asString());
    ASSERT_FALSE(nurses.empty());
    const Date today = DateTime::now().date;
    const Date monday = today.addDays(14 - today.weekday());
    constexpr int kRequests = 15;
    for (int i = 0; i < kRequests; ++i) {
        const Date day = monday.addDays(7 * i + 1);
        db.execute("insert into HOLREQ (STAFFNO, IKEY, DSTART, DEND, ASTATUS, DSUBMITTED, LANNUAL, LHALFDAY) "
                   "values (?, ?, ?, ?, 'New Request', ?, 'True', 'False')",
                   {nurses[static_cast<size_t>(i) % nurses.size()], 700000 + i, DateTime{day}, DateTime{day},
                    DateTime{today.addDays(-20 + i)}});
    }
    openHolidays("supervisor", "1002");
    driver_->pages().click("imgMaint");
    driver_->pages().click("cmdApproveAll");
    std::vector<std::string> expected(6, "New Request");
    expected.resize(kRequests, "Approved");
    EXPECT_EQ(statusesBySubmission(db), expected);
    EXPECT_EQ(
        db.query("select IKEY from ABSENCE a where exists (select 1 from HOLREQ h where h.IHOLIKEY = a.IKEY)").size(),
        9u);
}

struct SignedIn {
    const char* login;
    const char* staffNo;
};
constexpr SignedIn kEmployee{"employee", "1005"}; ///< view self only
constexpr SignedIn kSupervisor{"supervisor", "1002"};

/// A post that must change nothing: an event whose control the page did not
/// offer (hidden, or shown for another row or view), or one whose rule no
/// longer holds when it arrives. A post for a hidden control or grid column
/// runs no handler at all and shows nothing.
struct ForgedPost {
    const char* name;
    SignedIn user;
    std::string event;
    const char* panel;                ///< a region that must stay hidden
    bool saysNoRights = false;        ///< the handler refuses (the control was shown): "You do not have rights …"
    std::function<void()> reach = {}; ///< what the user does first (may be empty)
};

TEST_F(HolReqPageTest, ForgedPostsChangeNothing)
{
    db::Connection db = hospital();
    const std::string nurse = otherNurse(db);
    // Far in the future; the supervisor's ones submitted long ago, so first in their lists.
    const Date day = DateTime::now().date.addDays(400);
    const DateTime longAgo{Date{2001, 1, 1}};
    insertRequest(db, nurse, kForgedNew, kNewRequest, day, longAgo);
    insertRequest(db, nurse, kForgedApproved, kApproved, day.addDays(7), longAgo);
    insertRequest(db, "1005", kForgedOwn, kNewRequest, day.addDays(14), DateTime::now());
    // The row a request is listed on; the case is wrong when it is not listed.
    const auto row = [this](const char* grid, int key) {
        const int listed = driver_->page()->findAs<web::Grid>(grid)->findRowKey(std::to_string(key));
        EXPECT_GE(listed, 0) << "request " << key << " is not listed in " << grid;
        return std::to_string(listed);
    };
    // The supervisor's list is the Nursing team group.
    const auto leaveTeam = [nurse] {
        hospital().execute("delete from GROUPS where GROUPNAME = 'Nursing team' and STAFFNO = ?", {nurse});
    };
    const auto approvedView = [this] { showView("Approved Requests"); };
    const auto listLeftAfterShown = [this, leaveTeam] {
        showView("New Requests");
        leaveTeam();
    };
    const auto denyPanelThenListLeft = [this, row, leaveTeam] {
        showView("New Requests");
        driver_->pages().post("grdNew:button:" + row("grdNew", kForgedNew) + ":" +
                              std::to_string(TfrmHolReq::kColDeny));
        ASSERT_TRUE(driver_->page()->find("regDeny")->visible());
        leaveTeam();
    };
    const auto ownCancelSwitchedOff = [this] {
        // The page reads its settings when it is created.
        Ini(zorvwebIniPath()).writeBool("Holiday", "ShowCancel", false);
        openHolidays("employee", "1005");
    };
    const auto leaveReport = [this] { driver_->pages().click("IWButton1"); };
    const std::vector<ForgedPost> cases = {
        {"a view-self-only user opens the decisions", kEmployee, "imgMaint:click", "regApprove"},
        {"a view-self-only user approves all", kEmployee, "cmdApproveAll:click", "regApprove"},
        {"a view-self-only user lists a view", kEmployee, "cmdView:click", "regApprove"},
        {"a view-self-only user submits a decision", kEmployee, "cmdReqSubmit:click", "regDeny"},
        {"a view-self-only user decides on a row", kEmployee, "grdNew:button:0:0", "regDeny"},
        {"Approve in the Approved view, where it is hidden", kSupervisor,
         "grdNew:button:{approved}:" + std::to_string(TfrmHolReq::kColApprove), "regDeny", false, approvedView},
        {"Deny in the Approved view", kSupervisor, "grdNew:button:{approved}:" + std::to_string(TfrmHolReq::kColDeny),
         "regDeny", false, approvedView},
        {"a decision on an employee who left the supervisor's list after it was shown", kSupervisor,
         "grdNew:button:{new}:" + std::to_string(TfrmHolReq::kColApprove), "regDeny", true, listLeftAfterShown},
        {"Submit of a Deny panel for an employee who left the list meanwhile", kSupervisor, "cmdReqSubmit:click",
         "regApprove", true, denyPanelThenListLeft},
        {"the own Cancel while [Holiday] ShowCancel hides it", kEmployee,
         "grdApprove:button:{own}:" + std::to_string(TfrmHolReq::kOwnCancel), "regDeny", false, ownCancelSwitchedOff},
        {"the allowances of a view-self-only user", kEmployee, "cmdAllowances:click", "regAllowances", false,
         leaveReport},
        {"the allowance download of a view-self-only user", kEmployee, "cmdCsv:click", "regAllowances", false,
         leaveReport},
    };
    const std::vector<std::string> before = statusesBySubmission(db);
    const size_t absences = db.query("select IKEY from ABSENCE").size();
    for (const ForgedPost& c : cases) {
        SCOPED_TRACE(c.name);
        openHolidays(c.user.login, c.user.staffNo);
        if (c.reach)
            c.reach();
        std::string event = c.event;
        for (const auto& [mark, grid, key] :
             {std::tuple{"{new}", "grdNew", kForgedNew}, std::tuple{"{approved}", "grdNew", kForgedApproved},
              std::tuple{"{own}", "grdApprove", kForgedOwn}})
            if (const size_t at = event.find(mark); at != std::string::npos)
                event.replace(at, std::string(mark).size(), row(grid, key));
        driver_->pages().post(event);
        const std::vector<std::string> shown = driver_->pages().messages();
        EXPECT_EQ(std::find(shown.begin(), shown.end(), session::kNoRightsMessage) != shown.end(), c.saysNoRights)
            << event;
        EXPECT_FALSE(driver_->page()->find(c.panel)->shown()) << event;
        hospital().execute("update or insert into GROUPS (GROUPNAME, STAFFNO) values ('Nursing team', ?) "
                           "matching (GROUPNAME, STAFFNO)",
                           {nurse});
        Ini(zorvwebIniPath()).writeBool("Holiday", "ShowCancel", true); // as the demo has it
    }
    EXPECT_EQ(statusesBySubmission(db), before);
    EXPECT_EQ(db.query("select IKEY from ABSENCE").size(), absences);
    db.execute("delete from HOLREQ where IKEY in (?, ?, ?)", {kForgedNew, kForgedApproved, kForgedOwn});
}

TEST_F(HolReqPageTest, AReasonHoldingMarkupShowsAsTextWithItsLineBreaks)
{
    openHolidays("employee", "1005");
    driver_->pages().click("imgEdit");
    const Date today = DateTime::now().date;
    const Date day = today.addDays(7 * 40 + (8 - today.weekday()) % 7); // a Tuesday far ahead
    driver_->pages().type("dtpStart", day.format());
    driver_->pages().type("dtpEnd", day.format());
    driver_->pages().type("memReason", "<script>alert(1)</script>\nSecond line");
    driver_->pages().click("cmdSubmit");
    EXPECT_EQ(driver_->pages().messages(), std::vector<std::string>{});
    const std::string& body = driver_->pages().lastBody();
    EXPECT_EQ(body.find("<script>alert(1)"), std::string::npos);
    EXPECT_NE(body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(body.find("Second line"), std::string::npos);
    const auto stored =
        hospital().query("select MNEWREASON from HOLREQ where STAFFNO = '1005' and DSTART = ?", {DateTime{day}});
    ASSERT_EQ(stored.size(), 1u);
    const std::string reason = stored[0][0].asString();
    EXPECT_NE(reason.find("<script>alert(1)</script>"), std::string::npos) << reason;
    EXPECT_NE(reason.find("Second line"), std::string::npos) << reason;
}

} // namespace
} // namespace zorv::holidays
