// The status board on the demo installation: today's board as the demo
// leaves it, the supervisor's late entry and holiday, the rights of the
// Status screen and the refusals of the absence region.

#include "TimePagesDemo.h"

#include "data/db/Connection.h"
#include "session/ActionRights.h"
#include "timepages/TfrmStatus.h"
#include "web/controls/Grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace zorv::timepages {
namespace {

// The board is pinned to the demo's today, so the demo's late and absent rows are listed.
const Date kToday = TimePagesDemo::kDemoToday;
// The tag openBoard passes to openBarItem to pick the main page's Status item.
constexpr int kStatusTag = -2;

// Fixture helpers open the board on a fixed day, select rows, and count the TEMPLAT and ABSENCE
// rows a save writes.
class TfrmStatusTest : public TimePagesDemo {
protected:
    /// Signs in and opens the board through the main page's "Status" item, on the demo's today.
    void openBoard(const std::string& login, const std::string& staffNo)
    {
        openBarItem(login, staffNo, kStatusTag);
        auto* board = driver_->pageAs<TfrmStatus>();
        ASSERT_NE(board, nullptr);
        // setToday is given before Apply Filter is clicked, so the rows listed are those of kToday
        // rather than the clock's day.
        board->setToday([] { return kToday; });
        driver_->pages().click("cmdApplyFilter");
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
    // Posts the button in column 0 of row r, which selects that employee for the action images.
    void select(int r) { driver_->pages().post("GrdStatus:button:" + std::to_string(r) + ":0"); }
    bool shown(const std::string& id) { return driver_->page()->find(id)->visible(); }
    // Narrows the fixture's count to int and binds a single staff number as the only parameter.
    int count(const std::string& sql, const std::string& staffNo)
    {
        return static_cast<int>(TimePagesDemo::count(sql, {staffNo}));
    }
    int lateEntries(const std::string& staffNo)
    {
        return count("select count(*) from TEMPLAT where STAFFNO = ?", staffNo);
    }
    int absences(const std::string& staffNo)
    {
        return count("select count(*) from ABSENCE where STAFFNO = ?", staffNo);
    }
};

TEST_F(TfrmStatusTest, TheDemoBoardOfTheSupervisor)
{
    openBoard("supervisor", "1002");
    // The board must list at least the six rows the checks below look for.
    ASSERT_GE(grid().rowCount(), 6);
    const int late20 = rowWith(TfrmStatus::kLateColumn, "20");
    const int late45 = rowWith(TfrmStatus::kLateColumn, "45");
    ASSERT_GE(late20, 0);
    ASSERT_GE(late45, 0);
    // Twenty minutes late without an entry shows No Entry. The 45-minute row already has a Late
    // Entry.
    EXPECT_EQ(grid().cell(late20, TfrmStatus::kRecordColumn), "No Entry");
    EXPECT_EQ(grid().cell(late45, TfrmStatus::kRecordColumn), "Late Entry");
    EXPECT_GE(rowWith(TfrmStatus::kRecordColumn, "Annual Leave"), 0);
    EXPECT_GE(rowWith(TfrmStatus::kLocationColumn, "OUT"), 0);
    EXPECT_GE(rowWith(TfrmStatus::kStaffColumn, "1005"), 0);
    EXPECT_NE(driver_->pages().text("lblCounts").find("Late 2 · Absent 1 "), std::string::npos)
        << driver_->pages().text("lblCounts");

    // Choosing the filter takes effect only after Apply Filter is clicked.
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
    // The Late image appears only after a row is selected.
    ASSERT_TRUE(shown("cmdLate"));
    driver_->pages().click("cmdLate");
    ASSERT_TRUE(shown("regLate"));
    // The minutes shown in the late region come from the selected row's Late column.
    EXPECT_EQ(driver_->pages().text("lblLateMin"), "20");
    driver_->pages().type("memLateCom", "Traffic");
    const int before = lateEntries(nurse);
    driver_->pages().click("cmdSavelate");
    EXPECT_EQ(lateEntries(nurse), before + 1);
    // The newest TEMPLAT row (highest IKEY) holds the 20 minutes.
    EXPECT_EQ(employees_->query("select NMINUTES, MCOMMENTS from TEMPLAT where STAFFNO = ? order by IKEY desc", {nurse})
                  .first()[0]
                  .asInt(),
              20);
    EXPECT_TRUE(shown("regStatus"));
    EXPECT_EQ(grid().cell(rowWith(TfrmStatus::kStaffColumn, nurse), TfrmStatus::kRecordColumn), "Late Entry");

    // A second post of the save button after the region has closed must not store another entry.
    driver_->pages().post("cmdSavelate:click");
    EXPECT_EQ(lateEntries(nurse), before + 1) << "a repeated post stores nothing";
}

TEST_F(TfrmStatusTest, TheSupervisorBooksAHoliday)
{
    openBoard("supervisor", "1002");
    // A row without an entry, so booking a holiday is not refused as an overlap.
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
    // The holiday is also written into TEMPHRS. AEVENT is compared in upper case.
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
        // Valid default times of 08:00 and 16:00, so each case fails only on the one field it
        // overrides. EDTEM is the end-minute field's name as the page spells it.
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
        // Cancel closes the region, so the next case selects the row and opens it again.
        driver_->pages().click("cmdReqCancel");
    }

    // The nurse on annual leave today cannot get a second absence over it.
    const int leave = rowWith(TfrmStatus::kRecordColumn, "Annual Leave");
    ASSERT_GE(leave, 0);
    const std::string onLeave = grid().cell(leave, TfrmStatus::kStaffColumn);
    select(leave);
    // The absence is submitted with the region's defaults for a nurse already on leave today, and
    // it is refused as an overlap.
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
    // Read Only hides every action image of the selected row.
    for (const char* image : {"cmdLate", "cmdAbs", "cmdHoliday", "cmdOffSite"})
        EXPECT_FALSE(shown(image)) << image;
    const int late = lateEntries(nurse);
    const int absent = absences(nurse);
    // Posted straight, as a forged request would be, although none of the images was shown.
    driver_->pages().post("cmdLate:click");
    driver_->pages().post("cmdSavelate:click");
    driver_->pages().post("cmdHoliday:click");
    driver_->pages().post("cmdReqSubmit:click", {{"cboHolCat", "0"}, {"edtDaysLost", "1"}});
    EXPECT_EQ(lateEntries(nurse), late);
    EXPECT_EQ(absences(nurse), absent);
}

TEST_F(TfrmStatusTest, SavesRecheckTheRightAndTheBoardOnTheServer)
{
    // Changes the supervisor's Status right while the board is open.
    auto statusRight = [](const std::string& right) {
        attach(home() / "data/web.fdb")
            .execute("update TUSERSEC set ARIGHTS = ? where AUSER = 'supervisor' and ASCREEN = 'Status'", {right});
    };
    openBoard("supervisor", "1002");
    const int late = rowWith(TfrmStatus::kLateColumn, "20");
    ASSERT_GE(late, 0);
    const std::string nurse = grid().cell(late, TfrmStatus::kStaffColumn);
    // The right as stored before the test, put back after each case.
    const std::string right =
        attach(home() / "data/web.fdb")
            .query("select ARIGHTS from TUSERSEC where AUSER = 'supervisor' and ASCREEN = 'Status'")
            .first()[0]
            .asString();
    auto clearToday = [&] {
        // Removes the nurse's late entries from today on, so an entry from an earlier test or case
        // does not trigger the already-recorded refusal.
        employees_->execute("delete from TEMPLAT where STAFFNO = ? and DDATE >= ?", {nurse, DateTime{kToday}});
    };
    struct Case {
        const char* name;
        const char* open;   ///< the image that opens the region
        const char* submit; ///< the region's save button
        std::function<void()> meanwhile;
        std::string message;
        int lateEntriesAdded; ///< by the case's own meanwhile
    };
    const Case cases[] = {
        {"a late entry saved after the right became Read Only", "cmdLate", "cmdSavelate",
         [&] { statusRight("Read Only"); }, session::kNoRightsMessage, 0},
        {"a holiday submitted after the right became Read Only", "cmdHoliday", "cmdReqSubmit",
         [&] { statusRight("Read Only"); }, session::kNoRightsMessage, 0},
        {"a late entry saved after another session recorded one", "cmdLate", "cmdSavelate",
         [&] {
             // Another session's late entry for today lands between opening the region and saving.
             // The refusal must come from the server's check at save time. lateEntriesAdded is 1
             // because this insert itself adds a row.
             employees_->execute("insert into TEMPLAT (STAFFNO, IKEY, DDATE, NMINUTES) values (?, 987001, ?, 20)",
                                 {nurse, DateTime{kToday}});
         },
         "A late entry is already recorded for this employee today.", 1},
    };
    for (const Case& c : cases) {
        clearToday();
        // A new session per case, so each case opens the board fresh.
        driver_ = std::make_unique<test::SessionDriver>(home());
        openBoard("supervisor", "1002");
        const int r = rowWith(TfrmStatus::kStaffColumn, nurse);
        ASSERT_GE(r, 0) << c.name;
        select(r);
        driver_->pages().click(c.open);
        const int lateBefore = lateEntries(nurse);
        const int absentBefore = absences(nurse);
        // Only the holiday region needs a category and a duration before its submit.
        if (std::string(c.submit) == "cmdReqSubmit") {
            driver_->pages().choose("cboHolCat", "Unpaid Holiday");
            driver_->pages().type("edtDaysLost", "1");
        }
        // The change happens after the region is open and before its save is clicked.
        c.meanwhile();
        driver_->pages().click(c.submit);
        // The right is restored before the checks, so a failing expectation does not leave the
        // right changed.
        statusRight(right);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(lateEntries(nurse), lateBefore + c.lateEntriesAdded) << c.name;
        EXPECT_EQ(absences(nurse), absentBefore) << c.name;
    }
    // Removes the late entry the last case inserted.
    clearToday();
}

TEST_F(TfrmStatusTest, AnEmployeeSeesOnlyTheOwnRow)
{
    openBoard("employee", "1005");
    // A single row: the employee's own.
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
    // Posts category index 5 into the Off-Site region without choosing from its combo.
    driver_->pages().post("cmdReqSubmit:click", {{"cboHolCat", "5"}});
    const db::ResultSet rows = employees_->query(
        "select ACATEGORY from ABSENCE where STAFFNO = '1005' and STARTDATE = ?", {db::Value(DateTime{kToday})});
    // Every absence of the employee starting today must carry an Off-Site category, whatever index
    // was posted.
    for (const db::Row& row : rows)
        EXPECT_NE(row[0].asString().find("Off-Site"), std::string::npos) << row[0].asString();
}

} // namespace
} // namespace zorv::timepages
