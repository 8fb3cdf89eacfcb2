// The holiday request page on a demo installation: Approve All from the
// supervisor's New Requests, the refusals of forged posts, and a comment
// holding markup shown as text.

#include "SessionDriver.h"
#include "TestFolder.h"

#include "common/ProgramFolder.h"
#include "data/ReferenceCache.h"
#include "data/db/Connection.h"
#include "data/db/ConnectionTarget.h"
#include "holidays/TfrmHolReq.h"
#include "tools/InstallCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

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

TEST_F(HolReqPageTest, ForgedPostsChangeNothing)
{
    db::Connection db = hospital();
    const std::vector<std::string> before = statusesBySubmission(db);
    openHolidays("employee", "1005");
    auto& page = *driver_->pageAs<TfrmHolReq>();
    // A view-self-only user is offered no decisions: their controls take no events.
    for (const char* event :
         {"imgMaint:click", "cmdApproveAll:click", "cmdView:click", "cmdReqSubmit:click", "grdNew:button:0:0"}) {
        driver_->pages().post(event);
        EXPECT_FALSE(page.find("regApprove")->visible()) << event;
        EXPECT_FALSE(page.find("regDeny")->visible()) << event;
    }
    EXPECT_EQ(statusesBySubmission(db), before);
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
