// The status board on the demo installation: today's board as the demo
// leaves it, the supervisor's late entry and holiday, the rights of the
// Status screen and the refusals of the absence region.

#include "SessionDriver.h"
#include "TestFolder.h"

#include "common/ProgramFolder.h"
#include "data/ReferenceCache.h"
#include "data/db/Connection.h"
#include "records/TfrmMainDetails.h"
#include "session/ActionRights.h"
#include "timepages/TfrmStatus.h"
#include "tools/InstallCommands.h"
#include "web/controls/Grid.h"
#include "web/controls/OutlookBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace zorv::timepages {
namespace {

namespace fs = std::filesystem;
using test::SessionDriver;

const Date kToday{2025, 6, 11};
constexpr int kStatusTag = -2;

class TfrmStatusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TestFolder();
        std::ostringstream out, err;
        built_ =
            admin::runDemo({"--home", home().string(), "--employees", "30", "--seed", "1", "--today", kToday.format()},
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
        db::ConnectionTarget target;
        target.path = (home() / "data/hospital.fdb").string();
        employees_ = std::make_unique<db::Connection>(db::Connection::attach(target));
    }
    void TearDown() override { driver_.reset(); }

    static fs::path home() { return folder_->path() / "home"; }

    /// Signs in and opens the board through the main page's "Status" item, on the demo's today.
    void openBoard(const std::string& login, const std::string& staffNo)
    {
        ASSERT_TRUE(driver_->signIn(login, staffNo, login));
        const auto* main = driver_->pageAs<records::TfrmMainDetails>();
        ASSERT_NE(main, nullptr);
        const web::OutlookBar& bar = main->bar();
        for (int p = 0; p < bar.panelCount(); ++p)
            for (int i = 0; i < static_cast<int>(bar.panel(p).items.size()); ++i)
                if (bar.item(p, i).tag == kStatusTag) {
                    driver_->post("OutMain:panel:" + std::to_string(p));
                    driver_->post("OutMain:item:" + std::to_string(p) + ":" + std::to_string(i));
                    auto* board = driver_->pageAs<TfrmStatus>();
                    ASSERT_NE(board, nullptr);
                    board->setToday([] { return kToday; });
                    driver_->pages().click("cmdApplyFilter");
                    return;
                }
        FAIL() << "no Status item for " << login;
    }
    web::Grid& grid() { return *driver_->page()->findAs<web::Grid>("GrdStatus"); }
    /// The first row whose column shows text; -1 when there is none.
    int rowWith(int col, const std::string& text)
    {
        for (int r = 0; r < grid().rowCount(); ++r)
            if (grid().cell(r, col) == text)
                return r;
        return -1;
    }
    void select(int r) { driver_->pages().post("GrdStatus:button:" + std::to_string(r) + ":0"); }
    bool shown(const std::string& id) { return driver_->page()->find(id)->visible(); }
    std::vector<std::string> messages() { return driver_->pages().messages(); }
    int count(const std::string& sql, const std::string& staffNo)
    {
        return static_cast<int>(employees_->query(sql, {staffNo}).first()[0].asInt());
    }
    int lateEntries(const std::string& staffNo)
    {
        return count("select count(*) from TEMPLAT where STAFFNO = ?", staffNo);
    }
    int absences(const std::string& staffNo)
    {
        return count("select count(*) from ABSENCE where STAFFNO = ?", staffNo);
    }

    static inline test::TestFolder* folder_ = nullptr;
    static inline bool built_ = false;
    static inline std::string whyNot_;
    std::unique_ptr<SessionDriver> driver_;
    std::unique_ptr<db::Connection> employees_;
};

TEST_F(TfrmStatusTest, TheDemoBoardOfTheSupervisor)
{
    openBoard("supervisor", "1002");
    ASSERT_GE(grid().rowCount(), 6);
    const int late20 = rowWith(TfrmStatus::kLateColumn, "20");
    const int late45 = rowWith(TfrmStatus::kLateColumn, "45");
    ASSERT_GE(late20, 0);
    ASSERT_GE(late45, 0);
    EXPECT_EQ(grid().cell(late20, TfrmStatus::kRecordColumn), "No Entry");
    EXPECT_EQ(grid().cell(late45, TfrmStatus::kRecordColumn), "Late Entry");
    EXPECT_GE(rowWith(TfrmStatus::kRecordColumn, "Annual Leave"), 0);
    EXPECT_GE(rowWith(TfrmStatus::kLocationColumn, "OUT"), 0);
    EXPECT_GE(rowWith(TfrmStatus::kStaffColumn, "1005"), 0);
    EXPECT_NE(driver_->pages().text("lblCounts").find("Late 2 · Absent 1 "), std::string::npos)
        << driver_->pages().text("lblCounts");

    driver_->pages().choose("cboFilter", "Late Employees");
    driver_->pages().click("cmdApplyFilter");
    ASSERT_EQ(grid().rowCount(), 1) << "only the 45 minutes reach the 30 of StatusLateLength";
    EXPECT_EQ(grid().cell(0, TfrmStatus::kLateColumn), "45");
}

TEST_F(TfrmStatusTest, TheSupervisorRecordsALateEntry)
{
    openBoard("supervisor", "1002");
    const int r = rowWith(TfrmStatus::kLateColumn, "20");
    ASSERT_GE(r, 0);
    const std::string nurse = grid().cell(r, TfrmStatus::kStaffColumn);
    select(r);
    ASSERT_TRUE(shown("cmdLate"));
    driver_->pages().click("cmdLate");
    ASSERT_TRUE(shown("regLate"));
    EXPECT_EQ(driver_->pages().text("lblLateMin"), "20");
    driver_->pages().type("memLateCom", "Traffic");
    const int before = lateEntries(nurse);
    driver_->pages().click("cmdSavelate");
    EXPECT_EQ(lateEntries(nurse), before + 1);
    EXPECT_EQ(employees_->query("select NMINUTES, MCOMMENTS from TEMPLAT where STAFFNO = ? order by IKEY desc", {nurse})
                  .first()[0]
                  .asInt(),
              20);
    EXPECT_TRUE(shown("regStatus"));
    EXPECT_EQ(grid().cell(rowWith(TfrmStatus::kStaffColumn, nurse), TfrmStatus::kRecordColumn), "Late Entry");

    driver_->pages().post("cmdSavelate:click");
    EXPECT_EQ(lateEntries(nurse), before + 1) << "a repeated post stores nothing";
}

TEST_F(TfrmStatusTest, TheSupervisorBooksAHoliday)
{
    openBoard("supervisor", "1002");
    const int r = rowWith(TfrmStatus::kRecordColumn, "No Entry");
    ASSERT_GE(r, 0);
    const std::string nurse = grid().cell(r, TfrmStatus::kStaffColumn);
    select(r);
    driver_->pages().click("cmdHoliday");
    ASSERT_TRUE(shown("regAbs"));
    EXPECT_EQ(driver_->pages().text("lblEmpNo"), nurse);
    const int before = absences(nurse);
    driver_->pages().choose("cboHolCat", "Unpaid Holiday");
    driver_->pages().type("edtDaysLost", "1");
    driver_->pages().click("cmdReqSubmit");
    EXPECT_EQ(absences(nurse), before + 1) << (messages().empty() ? "" : messages().front());
    EXPECT_TRUE(shown("regStatus"));
    EXPECT_EQ(grid().cell(rowWith(TfrmStatus::kStaffColumn, nurse), TfrmStatus::kRecordColumn), "Unpaid Holiday");
    EXPECT_GT(count("select count(*) from TEMPHRS where STAFFNO = ? and upper(AEVENT) = 'UNPAID HOLIDAY'", nurse), 0)
        << "the time records carry the holiday";
}

TEST_F(TfrmStatusTest, BadInputStoresNothingAndKeepsTheRegionOpen)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> typed;
        const char* category;
        std::string message;
    };
    const Case cases[] = {
        {"duration not a number", {{"edtDaysLost", "one"}}, "Paid Holiday", "Please enter a valid duration."},
        {"hour 24", {{"edtSH", "24"}}, "Paid Holiday", "Please enter a valid time."},
        {"minute 60", {{"EDTEM", "60"}}, "Paid Holiday", "Please enter a valid time."},
        {"over a year", {{"edtEnd", Date{2026, 6, 12}.format()}}, "Paid Holiday", "Please enter a shorter period."},
    };
    openBoard("supervisor", "1002");
    const std::string nurse = "1005";
    const int r = rowWith(TfrmStatus::kStaffColumn, nurse);
    ASSERT_GE(r, 0);
    const int before = absences(nurse);
    for (const Case& c : cases) {
        select(r);
        driver_->pages().click("cmdHoliday");
        std::map<std::string, std::string> typed{{"edtSH", "08"}, {"edtSM", "00"}, {"edtEH", "16"}, {"EDTEM", "00"}};
        for (const auto& [id, text] : c.typed)
            typed[id] = text;
        for (const auto& [id, text] : typed)
            driver_->pages().type(id, text);
        driver_->pages().choose("cboHolCat", c.category);
        driver_->pages().click("cmdReqSubmit");
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(shown("regAbs")) << c.name;
        EXPECT_EQ(absences(nurse), before) << c.name;
        driver_->pages().click("cmdReqCancel");
    }

    // The nurse on annual leave today cannot get a second absence over it.
    const int leave = rowWith(TfrmStatus::kRecordColumn, "Annual Leave");
    ASSERT_GE(leave, 0);
    const std::string onLeave = grid().cell(leave, TfrmStatus::kStaffColumn);
    select(leave);
    driver_->pages().click("cmdAbs");
    const int leaveBefore = absences(onLeave);
    driver_->pages().click("cmdReqSubmit");
    EXPECT_EQ(messages(), std::vector<std::string>{"An absence is already recorded for this period."});
    EXPECT_EQ(absences(onLeave), leaveBefore);
}

TEST_F(TfrmStatusTest, ReadOnlyShowsNoActionsAndForgedSavesAreRefused)
{
    openBoard("hr", "1003");
    ASSERT_GT(grid().rowCount(), 0);
    const int r = rowWith(TfrmStatus::kLateColumn, "20");
    ASSERT_GE(r, 0);
    const std::string nurse = grid().cell(r, TfrmStatus::kStaffColumn);
    select(r);
    for (const char* image : {"cmdLate", "cmdAbs", "cmdHoliday", "cmdOffSite"})
        EXPECT_FALSE(shown(image)) << image;
    const int late = lateEntries(nurse);
    const int absent = absences(nurse);
    driver_->pages().post("cmdLate:click");
    driver_->pages().post("cmdSavelate:click");
    driver_->pages().post("cmdHoliday:click");
    driver_->pages().post("cmdReqSubmit:click", {{"cboHolCat", "0"}, {"edtDaysLost", "1"}});
    EXPECT_EQ(lateEntries(nurse), late);
    EXPECT_EQ(absences(nurse), absent);
}

TEST_F(TfrmStatusTest, AnEmployeeSeesOnlyTheOwnRow)
{
    openBoard("employee", "1005");
    ASSERT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(grid().cell(0, TfrmStatus::kStaffColumn), "1005");
}

} // namespace
} // namespace zorv::timepages

namespace zorv::timepages {
namespace {

TEST_F(TfrmStatusTest, AForgedCategoryIndexBooksOnlyTheKindsOwn)
{
    openBoard("supervisor", "1002");
    const int r = rowWith(TfrmStatus::kStaffColumn, "1005");
    ASSERT_GE(r, 0);
    select(r);
    driver_->pages().click("cmdOffSite");
    driver_->pages().post("cmdReqSubmit:click", {{"cboHolCat", "5"}});
    const db::ResultSet rows = employees_->query(
        "select ACATEGORY from ABSENCE where STAFFNO = '1005' and STARTDATE = ?", {db::Value(DateTime{kToday})});
    for (const db::Row& row : rows)
        EXPECT_NE(row[0].asString().find("Off-Site"), std::string::npos) << row[0].asString();
}

} // namespace
} // namespace zorv::timepages
