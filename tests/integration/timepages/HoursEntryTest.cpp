// The hours pages on the demo installation: a supervisor's row saves on both
// pages, the rights of the EmpWeek screen, forged posts, and two saves of one
// employee's day at the same moment.

#include "TimePagesDemo.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/SessionAudit.h"
#include "data/db/Connection.h"
#include "engine/EngineContext.h"
#include "log/LogFile.h"
#include "session/ActionRights.h"
#include "timepages/HoursStore.h"
#include "timepages/TfrmEmpWork.h"
#include "timepages/TfrmEmpWorkBreak.h"
#include "web/controls/Grid.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

namespace zorv::timepages {
namespace {

namespace fs = std::filesystem;
using test::SessionDriver;

// kMonday starts the seven-day period that most tests show (kMonday to kMonday.addDays(6)), and
// kTuesday is the day whose row the row-save cases edit.
const Date kMonday{2025, 6, 2};
const Date kTuesday{2025, 6, 3};
// The tag openHours passes to openBarItem to pick the main page's item for the hours page.
constexpr int kEmpWeekTag = -3;

/// Cells of a row save: column → typed text.
using Cells = std::map<int, std::string>;

// Fixture helpers drive the hours page through driver_, and they read what a save wrote straight
// from TEMPHRS through employees_, so each check compares the page with the stored rows.
class HoursEntryTest : public TimePagesDemo {
protected:
    // Writes the key into the EmpWork section of the zorvweb ini file at once, so the caller
    // decides whether the value is in place before or after the page is opened.
    static void setIni(const std::string& key, const std::string& value)
    {
        Ini(zorvwebIniPath()).writeString("EmpWork", key, value);
    }
    // Changes the stored right of the EmpWeek screen in web.fdb under a page that is already open.
    // Callers set it back right after the post and before their checks, so later tests see the
    // demo's right again.
    void setEmpWeekRight(const std::string& login, const std::string& right)
    {
        attach(home() / "data/web.fdb")
            .execute("update TUSERSEC set ARIGHTS = ? where AUSER = ? and ASCREEN = 'EmpWeek'", {right, login});
    }

    /// Signs in and opens the hours page through the main page's "Emp. Week" item.
    void openHours(const std::string& login, const std::string& staffNo) { openBarItem(login, staffNo, kEmpWeekTag); }
    // The Refresh post carries both dates in Date::format text. A period that ends before it
    // starts, or one that is too long, gives an empty grid rather than an exception (see
    // ARowIsSavedForTheEmployeeAndDateTheServerShowed).
    void showPeriod(const Date& from, const Date& to)
    {
        driver_->pages().click("imgBrowse");
        driver_->pages().post("imgRefresh:click", {{"dtpStart", from.format()}, {"dtpEnd", to.format()}});
    }
    // Expects the current page to hold a grid named grdTime. The result is dereferenced without a
    // check.
    web::Grid& grid() { return *driver_->page()->findAs<web::Grid>("grdTime"); }
    // Linear search over the shown rows that matches both the staff number and the formatted date
    // cell. It returns -1 when no row matches, and callers ASSERT_GE on the result where they need
    // a row.
    int rowOf(const std::string& staffNo, const Date& date)
    {
        for (int r = 0; r < grid().rowCount(); ++r)
            if (grid().cell(r, kPidColumn) == staffNo && grid().cell(r, kDateColumn) == date.format())
                return r;
        return -1;
    }
    /// Presses a row's save button with the cells typed (and every other input as shown).
    void saveRow(int r, const Cells& cells, const std::vector<std::pair<std::string, std::string>>& extra = {})
    {
        // Every row post in this file starts with grdTime_shown set to 1, the forged posts
        // included, so the posts differ only in the cells they carry.
        std::vector<std::pair<std::string, std::string>> values{{"grdTime_shown", "1"}};
        // Cells are posted under the input names the grid rendered (cellName). Columns left out of
        // cells are not posted at all, and the "saving the row as shown" cases rely on that.
        for (const auto& [col, text] : cells)
            values.emplace_back(grid().cellName(r, col), text);
        // Extra pairs come after the typed cells. ARowIsSavedForTheEmployeeAndDateTheServerShowed
        // uses them to post the staff-number and date cells, which are not inputs.
        values.insert(values.end(), extra.begin(), extra.end());
        // The event name is the button in column 0 of row r, for example "grdTime:button:3:0".
        driver_->pages().post("grdTime:button:" + std::to_string(r) + ":0", values);
    }
    /// "hh:nn-hh:nn W|B|H name" of the employee's events of date with a real date.
    std::vector<std::string> eventsOn(const std::string& staffNo, const Date& date)
    {
        // Only rows whose DREALEVENT equals the date are listed. Rows are sorted by start time,
        // and LBREAK breaks ties, so two events that start together always come out in the same
        // order.
        std::vector<std::string> lines;
        const db::ResultSet rows = employees_->query(
            "select ASTART, AEND, LBREAK, LHOLIDAY, LPAID, AEVENT from TEMPHRS where STAFFNO = ? and DREALEVENT = ? "
            "order by TEVENTTIMESTART, LBREAK",
            {staffNo, DateTime{date}});
        for (const db::Row& r : rows) {
            // The flags are compared with the exact text "True". A break wins over a holiday, and
            // anything else counts as worked. For example, ASTART 11:00, AEND 12:00 and LBREAK
            // 'True' with an empty AEVENT give "11:00-12:00 B".
            const char kind = r[2].asString() == "True" ? 'B' : r[3].asString() == "True" ? 'H' : 'W';
            std::string line = r[0].asString() + "-" + r[1].asString() + " " + kind;
            // The event name is appended only when AEVENT is not empty, which is how absence
            // events show their category.
            if (!r[5].asString().empty())
                line += " " + r[5].asString();
            lines.push_back(line);
        }
        return lines;
    }
};

// One step of the row-save sequence: what is typed, the one message expected, the day's events
// afterwards (as eventsOn lists them), and the cells checked afterwards.
struct RowSaveCase {
    const char* name;
    Cells typed;
    const char* message; ///< "" when the save passes
    std::vector<std::string> events;
    Cells shown; ///< cells as the row shows them afterwards
};

TEST_F(HoursEntryTest, RowSavesReplaceTheDaysEventsAndShowThemAgain)
{
    using P = TfrmEmpWork;
    openHours("supervisor", "1002");
    ASSERT_NE(driver_->pageAs<TfrmEmpWork>(), nullptr);
    showPeriod(kMonday, kMonday.addDays(6));
    // The staff number of the grid's first row. Every case edits that employee's Tuesday row.
    const std::string nurse = grid().cell(0, kPidColumn);
    const int r = rowOf(nurse, kTuesday);
    ASSERT_GE(r, 0);
    // The absence cell posts an item index. "0" (used in empty) picks no category, and "1" picks
    // absences[1], which the row then shows by name.
    const std::vector<std::string>& absences = grid().column(P::kAbsenceColumn).items;
    ASSERT_GT(absences.size(), 1U) << "the Absence Category look-up fills the combo";
    const std::string absence = absences[1];
    // Blanks every editable cell and sets the absence to 0. Each case is laid over this, so values
    // from the previous case are never posted again by accident.
    const Cells empty = {{kInColumn, ""},           {P::kBreak1OutColumn, ""},  {P::kBreak1BackColumn, ""},
                         {P::kBreak2OutColumn, ""}, {P::kBreak2BackColumn, ""}, {kOutColumn, ""},
                         {P::kAbsenceColumn, "0"},  {P::kLengthColumn, ""}};
    auto typed = [&](Cells cells) {
        Cells all = empty;
        for (auto& [col, text] : cells)
            all[col] = text;
        return all;
    };
    // The cases run in order and depend on each other: the refused row expects the events of "both
    // breaks" to remain, and "saving as shown" keeps the absence booked just before it. Payroll
    // examples: 08:00-16:30 is 8.50 hours. 08:00-12:30 plus 13:00-16:30 is 4.5 + 3.5 = 8.00.
    // Adding a 10:00-10:15 break gives 2 + 2.25 + 3.5 = 7.75. A 7.5-hour absence is booked from
    // 09:00 to 16:30 with payroll 0.00.
    const std::vector<RowSaveCase> cases = {
        {"In and Out only",
         typed({{kInColumn, "8"}, {kOutColumn, "1630"}}),
         "",
         {"08:00-16:30 W"},
         {{kInColumn, "08:00"}, {kOutColumn, "16:30"}, {P::kPayrollColumn, "8.50"}}},
        {"a lunch break",
         typed({{kInColumn, "0800"},
                {P::kBreak1OutColumn, "1230"},
                {P::kBreak1BackColumn, "1300"},
                {kOutColumn, "1630"}}),
         "",
         {"08:00-12:30 W", "13:00-16:30 W"},
         {{P::kBreak1OutColumn, "12:30"}, {P::kBreak1BackColumn, "13:00"}, {P::kPayrollColumn, "8.00"}}},
        {"both breaks",
         typed({{kInColumn, "0800"},
                {P::kBreak1OutColumn, "10"},
                {P::kBreak1BackColumn, "10.15"},
                {P::kBreak2OutColumn, "1230"},
                {P::kBreak2BackColumn, "13"},
                {kOutColumn, "1630"}}),
         "",
         {"08:00-10:00 W", "10:15-12:30 W", "13:00-16:30 W"},
         {{P::kPayrollColumn, "7.75"}}},
        {"a refused row writes nothing",
         typed({{kOutColumn, "1630"}}),
         kFillFirstTime,
         {"08:00-10:00 W", "10:15-12:30 W", "13:00-16:30 W"},
         {}},
        {"an absence books an unpaid holiday event",
         typed({{P::kAbsenceColumn, "1"}, {P::kLengthColumn, "7.5"}}),
         "",
         {"09:00-16:30 H " + absence},
         {{P::kAbsenceColumn, absence}, {P::kLengthColumn, "7.50"}, {P::kPayrollColumn, "0.00"}, {kInColumn, ""}}},
        {"saving the row as shown keeps the absence",
         {},
         "",
         {"09:00-16:30 H " + absence},
         {{P::kAbsenceColumn, absence}}},
        {"a length that is no hours of a day",
         typed({{P::kAbsenceColumn, "1"}, {P::kLengthColumn, "30"}}),
         kInvalidLength,
         {"09:00-16:30 H " + absence},
         {}},
    };
    // An event another page wrote on the day (a real date, a break) goes with the first save.
    employees_->execute("insert into TEMPHRS (STAFFNO, IKEY, DEVENT, DREALEVENT, DWEEKDATE, TEVENTTIMESTART, "
                        "TEVENTTIMEEND, IEVENTMINS, LPAID, LBREAK, LHOLIDAY, ASTART, AEND) values (?, ?, ?, ?, ?, ?, "
                        "?, 60, 'false', 'True', 'False', '11:00', '12:00')",
                        {nurse, 987654, DateTime{kTuesday}, DateTime{kTuesday}, DateTime{kMonday},
                         DateTime{kZeroDate, 11, 0, 0}, DateTime{kZeroDate, 12, 0, 0}});
    // Confirms that the inserted break is seen through eventsOn before any save, so the first
    // case's single event shows the save replaced it.
    ASSERT_EQ(eventsOn(nurse, kTuesday), std::vector<std::string>{"11:00-12:00 B"});
    for (const RowSaveCase& c : cases) {
        saveRow(r, c.typed);
        const std::vector<std::string> shown = messages();
        // A case with an empty message expects no message at all. Otherwise it expects exactly
        // that one message.
        if (*c.message)
            EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.name;
        else
            EXPECT_TRUE(shown.empty()) << c.name << ": " << (shown.empty() ? "" : shown.front());
        EXPECT_EQ(eventsOn(nurse, kTuesday), c.events) << c.name;
        for (const auto& [col, text] : c.shown)
            EXPECT_EQ(grid().cell(r, col), text) << c.name << ", column " << col;
    }

    // The day's week exists once, and the outside synchronisation is told of the day.
    const std::string weekStart =
        Ini((fs::path(data::workGlobalFolder()) / "ToBeSynched.ini").string()).readString(nurse, kTuesday.format(), "");
    const std::optional<Date> week = Date::parse(weekStart);
    ASSERT_TRUE(week) << "ToBeSynched.ini marks the day";
    EXPECT_LE(*week, kTuesday);
    // Seven TTPLWEEK rows mean one week of day rows, although several cases saved the same day. A
    // second creation of the week would give 14.
    EXPECT_EQ(count("select count(*) from TTPLWEEK where STAFFNO = ? and DWEEKDATE = ?", {nurse, DateTime{*week}}), 7);
}

TEST_F(HoursEntryTest, ReadOnlyUserGetsNoSaveButtonAndARightWithdrawnRefusesTheSave)
{
    openHours("employee", "1005");
    ASSERT_NE(driver_->pageAs<TfrmEmpWork>(), nullptr);
    showPeriod(kMonday, kMonday.addDays(6));
    // Seven rows for the seven-day period, so the employee gets one row per day and sees no one
    // else.
    ASSERT_EQ(grid().rowCount(), 7);
    for (int r = 0; r < grid().rowCount(); ++r)
        EXPECT_EQ(grid().cell(r, kPidColumn), "1005") << "own rows only";
    EXPECT_FALSE(grid().column(kSaveColumn).visible);
    // The post is sent although the button is hidden, and it must store nothing.
    saveRow(0, {{kInColumn, "0800"}, {kOutColumn, "1600"}});
    EXPECT_TRUE(eventsOn("1005", kMonday).empty());

    // The supervisor's right changes after the page showed its save buttons.
    driver_ = std::make_unique<SessionDriver>(home());
    openHours("supervisor", "1002");
    showPeriod(kMonday, kMonday.addDays(6));
    const std::string nurse = grid().cell(0, kPidColumn);
    // The right is withdrawn after the save buttons were rendered. The refusal therefore has to
    // come from a check made when the post arrives.
    setEmpWeekRight("supervisor", "Read Only");
    saveRow(0, {{kInColumn, "0700"}, {kOutColumn, "0900"}});
    setEmpWeekRight("supervisor", "Full Access");
    EXPECT_EQ(messages(), std::vector<std::string>{session::kNoRightsMessage});
    EXPECT_TRUE(eventsOn(nurse, kMonday).empty());
}

TEST_F(HoursEntryTest, PostsAfterTheRightWasWithdrawnAreRefused)
{
    struct Case {
        const char* name;
        const char* before; ///< an event posted while the right still holds ("": none)
        const char* event;
    };
    const Case cases[] = {
        {"a row save (of the row's cells emptied)", "", "grdTime:button:{}:0"},
        {"Refresh of the settings", "imgBrowse:click", "imgRefresh:click"},
        {"the CSV download", "", "cmdCsv:click"},
    };
    for (const Case& c : cases) {
        // Each case starts a new session, so the refusals of one case cannot affect the next.
        driver_ = std::make_unique<SessionDriver>(home());
        openHours("supervisor", "1002");
        // A day with the hours the demo typed.
        showPeriod(kDemoToday.addDays(-7), kDemoToday.addDays(-1));
        // Finds the first row with an In time, which is a day the demo typed hours into. That
        // day's events are the ones that must stay untouched.
        int r = 0;
        while (r < grid().rowCount() && grid().cell(r, kInColumn).empty())
            ++r;
        ASSERT_LT(r, grid().rowCount()) << c.name;
        const std::string nurse = grid().cell(r, kPidColumn);
        // Assumes the date cell of a listed row always parses.
        const Date day = *Date::parse(grid().cell(r, kDateColumn));
        const std::vector<std::string> events = eventsOn(nurse, day);
        ASSERT_FALSE(events.empty()) << c.name;
        // For the Refresh case, the settings are opened while the right still holds. Only the
        // Refresh itself then meets the withdrawn right.
        if (*c.before)
            driver_->pages().post(c.before);
        setEmpWeekRight("supervisor", "No Access");
        Cells emptied;
        // Assumes that the editable time columns run as one block from kInColumn to kOutColumn.
        for (int col = kInColumn; col <= kOutColumn; ++col)
            emptied[col] = "";
        std::vector<std::pair<std::string, std::string>> values{{"grdTime_shown", "1"}};
        for (const auto& [col, text] : emptied)
            values.emplace_back(grid().cellName(r, col), text);
        driver_->pages().post(fmt::format(fmt::runtime(c.event), r), values);
        setEmpWeekRight("supervisor", "Full Access");
        // The cells are posted empty, so a post that got through would change or clear the stored
        // events. Unchanged events together with the rights message show a refusal.
        EXPECT_EQ(messages(), std::vector<std::string>{session::kNoRightsMessage}) << c.name;
        EXPECT_EQ(eventsOn(nurse, day), events) << c.name;
    }
}

TEST_F(HoursEntryTest, NoAccessRefusesThePage)
{
    ASSERT_TRUE(driver_->signIn("hr", "1003", "hr"));
    setEmpWeekRight("hr", "No Access");
    // The page is opened straight through the session rather than the main page's item. The page
    // itself must therefore refuse a user with No Access.
    driver_->session().open<TfrmEmpWork>();
    driver_->pages().get();
    // The right is set back before the checks run.
    setEmpWeekRight("hr", "Read Only");
    EXPECT_EQ(messages(), std::vector<std::string>{session::kNoRightsMessage});
    EXPECT_FALSE(driver_->page()->find("regCurrent")->visible());
}

TEST_F(HoursEntryTest, ARowIsSavedForTheEmployeeAndDateTheServerShowed)
{
    openHours("supervisor", "1002");
    showPeriod(kMonday, kMonday.addDays(6));
    const std::string nurse = grid().cell(0, kPidColumn);
    const Date wednesday = kMonday.addDays(2);
    const int r = rowOf(nurse, wednesday);
    // A row beyond the grid is no event at all.
    driver_->pages().post("grdTime:button:9999:0", {{"grdTime_shown", "1"}});
    EXPECT_TRUE(messages().empty());
    // Staff number and date cells are no inputs: a forged value is not taken.
    saveRow(r, {{kInColumn, "0900"}, {kOutColumn, "1000"}},
            {{grid().cellName(r, kPidColumn), "1001"}, {grid().cellName(r, kDateColumn), "01/01/2025"}});
    // The failure text is only built when the expectation fails, that is when messages() is not
    // empty, so front() has an element.
    EXPECT_TRUE(messages().empty()) << messages().front();
    // The save lands on the staff number and date the server showed for row r, not on the forged
    // 1001 and 01/01/2025, which get no events.
    EXPECT_EQ(eventsOn(nurse, wednesday), std::vector<std::string>{"09:00-10:00 W"});
    EXPECT_TRUE(eventsOn("1001", wednesday).empty());
    EXPECT_TRUE(eventsOn("1001", Date{2025, 1, 1}).empty());

    // Periods that give no rows: one that ends before it starts, and one too long to list.
    showPeriod(kMonday, kMonday.addDays(-1));
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_TRUE(messages().empty());
    // kMonday to kMonday.addDays(kMaxPeriodDays) is kMaxPeriodDays + 1 days counted inclusive, one
    // day over the limit.
    showPeriod(kMonday, kMonday.addDays(kMaxPeriodDays));
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{kPeriodTooLong});
    // Exactly kMaxPeriodDays days still list. With more than one employee shown, the rows
    // outnumber the days.
    showPeriod(kMonday, kMonday.addDays(kMaxPeriodDays - 1));
    EXPECT_GT(grid().rowCount(), kMaxPeriodDays);
}

TEST_F(HoursEntryTest, TheOneBreakPagePlacesTheRestBreakAndBooksTheAbsence)
{
    using P = TfrmEmpWorkBreak;
    // The ini is written both before and after openHours. The page type is checked only after both
    // keys are 1.
    setIni("Break", "0");
    setIni("Breaktime", "0");
    openHours("supervisor", "1002");
    setIni("Break", "1");
    setIni("Breaktime", "1");
    ASSERT_NE(driver_->pageAs<TfrmEmpWorkBreak>(), nullptr);
    showPeriod(kMonday, kMonday.addDays(6));
    const std::string nurse = grid().cell(0, kPidColumn);
    const Date thursday = kMonday.addDays(3);
    const int r = rowOf(nurse, thursday);

    // A 31-minute rest break in a 09:00-17:00 day is placed from 12:45 to 13:16. Worked time is
    // 225 + 224 = 449 minutes, and 449 / 60 = 7.483, shown as "7.48".
    saveRow(r, {{kInColumn, "0900"}, {P::kRestBreakColumn, "31"}, {kOutColumn, "1700"}});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(eventsOn(nurse, thursday), (std::vector<std::string>{"09:00-12:45 W", "12:45-13:16 B", "13:16-17:00 W"}));
    EXPECT_EQ(grid().cell(r, P::kRestBreakColumn), "31");
    EXPECT_EQ(grid().cell(r, P::kBreaksColumn), "Yes");
    EXPECT_EQ(grid().cell(r, P::kTotalColumn), "7.48");
    double week = 0;
    for (int day = 0; day < 7; ++day)
        week += std::stod("0" + grid().cell(rowOf(nurse, kMonday.addDays(day)), P::kTotalColumn));
    // The week total is shown on the row of the period's last day, rounded to two decimals.
    EXPECT_EQ(grid().cell(rowOf(nurse, kMonday.addDays(6)), P::kWeekTotalColumn), fmt::format("{:.2f}", week));

    // A 480-minute break fills the whole eight-hour day and is refused. The three events of the
    // previous save stay.
    saveRow(r, {{kInColumn, "0900"}, {P::kRestBreakColumn, "480"}, {kOutColumn, "1700"}});
    EXPECT_EQ(messages(), std::vector<std::string>{kBreakTooLong});
    EXPECT_EQ(eventsOn(nurse, thursday).size(), 3U);

    // Counts the Full day Absence rows of the nurse that start on Thursday.
    auto absences = [&] {
        return count("select count(*) from ABSENCE where STAFFNO = ? and STARTDATE = ? and ACATEGORY = ?",
                     {nurse, DateTime{thursday}, "Full day Absence"});
    };
    // The absence is saved although the times (break as long as the day, still
    // typed) are refused.
    saveRow(r, {{P::kAbsenceColumn, "2"}});
    EXPECT_EQ(messages(), std::vector<std::string>{kBreakTooLong});
    // The absence from index 2 is stored once even though the save of the times was refused.
    EXPECT_EQ(absences(), 1);
    EXPECT_EQ(grid().cell(r, P::kAbsenceColumn), "Full day Absence");
    saveRow(r, {});
    // Posting no cells must not book the shown absence a second time.
    EXPECT_EQ(absences(), 1) << "an absence left as shown stays as it is";
    // Index 0 removes the absence. The 30-minute break makes the times valid again, so no message
    // is shown.
    saveRow(r, {{P::kAbsenceColumn, "0"}, {P::kRestBreakColumn, "30"}});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(absences(), 0);
    EXPECT_EQ(grid().cell(r, P::kAbsenceColumn), "");
}

TEST_F(HoursEntryTest, RecalculateRunsTheDayCalculationAfterTheSaveWhenSwitchedOn)
{
    const Date day{2025, 5, 21}; // a week the demo typed nothing into
    openHours("supervisor", "1002");
    showPeriod(day, day);
    ASSERT_GE(grid().rowCount(), 1);
    const std::string nurse = grid().cell(0, kPidColumn);
    // The nurse's own overtime scheme, read so it can be put back.
    const std::string scheme =
        employees_->query("select AOVERTIME from TWEEKTPL where STAFFNO = ?", {nurse}).first()[0].asString();
    // The destructor runs however the test ends, an ASSERT's early return included. It sets
    // Recalculate back to 0 and restores the nurse's scheme for later tests.
    struct Restore {
        db::Connection& employees;
        std::string nurse, scheme;
        ~Restore()
        {
            setIni("Recalculate", "0");
            employees.execute("update TWEEKTPL set AOVERTIME = ? where STAFFNO = ?", {scheme, nurse});
        }
    } restore{*employees_, nurse, scheme};
    auto actualMinutes = [&] {
        return count("select IACTUALHOURS from TTPLWEEK where STAFFNO = ? and DDAYOFWEEK = ?", {nurse, DateTime{day}});
    };
    // The first save creates the week: its day row holds the figures of the template's own events.
    setIni("Recalculate", "0");
    // Saved with Recalculate off, so asCreated is the day row as the week's creation left it.
    saveRow(0, {{kInColumn, "0800"}, {kOutColumn, "1630"}});
    ASSERT_TRUE(messages().empty()) << messages().front();
    const long long asCreated = actualMinutes();

    struct Case {
        const char* name;
        const char* recalculate;
        const char* overtimeScheme; ///< nullptr: the nurse's own
        const char* out;
        const char* event;   ///< the day's events afterwards
        int worked;          ///< minutes the day row gains over the week as created
        const char* warning; ///< a text the warning holds; "" for none
    };
    // The worked figures are measured against asCreated, not against the previous case. Off leaves
    // the row as created (+0). On with 08:00-12:00 gives +240. On with 08:00-13:00 gives +300,
    // even when the unknown scheme turns the error into a warning.
    const Case cases[] = {
        {"off: the stored figures stay as they were", "0", nullptr, "1200", "08:00-12:00 W", 0, ""},
        {"on: the day row follows the saved events", "1", nullptr, "1200", "08:00-12:00 W", 4 * 60, ""},
        {"on, an unknown overtime scheme: the row is saved and the error is a warning", "1", "No such scheme", "1300",
         "08:00-13:00 W", 5 * 60, "No such scheme"},
    };
    for (const Case& c : cases) {
        setIni("Recalculate", c.recalculate);
        // nullptr restores the nurse's own scheme, so only the third case runs with an unknown
        // one.
        employees_->execute("update TWEEKTPL set AOVERTIME = ? where STAFFNO = ?",
                            {c.overtimeScheme ? std::string(c.overtimeScheme) : scheme, nurse});
        saveRow(0, {{kInColumn, "0800"}, {kOutColumn, c.out}});
        const std::vector<std::string> shown = messages();
        if (*c.warning) {
            ASSERT_EQ(shown.size(), 1U) << c.name;
            // rfind with position 0 returns 0 only when the message starts with
            // kRowSavedRecalculationError.
            EXPECT_EQ(shown.front().rfind(kRowSavedRecalculationError, 0), 0U) << c.name << ": " << shown.front();
            EXPECT_NE(shown.front().find(c.warning), std::string::npos) << c.name << ": " << shown.front();
        } else {
            EXPECT_TRUE(shown.empty()) << c.name << ": " << shown.front();
        }
        EXPECT_EQ(eventsOn(nurse, day), std::vector<std::string>{c.event}) << c.name;
        EXPECT_EQ(actualMinutes(), asCreated + c.worked) << c.name << " (as created: " << asCreated << ")";
    }
}

/// The request side of a save on its own connections, as a second session has.
struct OwnRequest {
    // Opens its own connections to the three databases and its own log, so each thread saves
    // without sharing the fixture's connections.
    explicit OwnRequest(const fs::path& home, const std::string& audit)
        : work(TimePagesDemo::attach(home / "data/globalwork.fdb")),
          employee(TimePagesDemo::attach(home / "data/hospital.fdb")),
          global(TimePagesDemo::attach(home / "data/global.fdb"))
    {
        // Each thread logs to its own audit file, which the test reads back after both threads
        // have joined.
        log.setLogFileName((home / audit).string());
    }
    engine::EngineContext context()
    {
        // Built again for every round from the same connections and log. It uses a fixed user and
        // site, the date 2025-06-11, and engine settings read afresh.
        return engine::EngineContext{
            work, employee, global, log, "hours-test", "Hospital", Date{2025, 6, 11}, engine::EngineSettings::read(),
            {}};
    }
    db::Connection work;
    db::Connection employee;
    db::Connection global;
    TLogFile log;
};

TEST_F(HoursEntryTest, TwoSavesOfOneDayAtOnceLeaveOneSetOfEventsAndOneWeek)
{
    // The Nursing team member with the lowest staff number.
    const std::string nurse =
        employees_->query("select first 1 STAFFNO from GROUPS where GROUPNAME = 'Nursing team' order by STAFFNO")
            .first()[0]
            .asString();
    const Date day{2025, 3, 12};
    // Times are minutes after midnight: 8 * 60 to 16 * 60 is 08:00 to 16:00. three holds
    // 07:00-09:00, 10:00-12:00 and 13:00-15:00.
    const std::vector<EnteredEvent> one = {{EnteredKind::Worked, 8 * 60, 16 * 60, {}}};
    const std::vector<EnteredEvent> three = {{EnteredKind::Worked, 7 * 60, 9 * 60, {}},
                                             {EnteredKind::Worked, 10 * 60, 12 * 60, {}},
                                             {EnteredKind::Worked, 13 * 60, 15 * 60, {}}};
    constexpr int kRounds = 4;
    // Each thread saves its own set of events to the same employee and day, kRounds times, calling
    // saveDayEvents directly without a page.
    auto saver = [&](const std::vector<EnteredEvent>& events, const std::string& audit) {
        OwnRequest request(home(), audit);
        for (int i = 0; i < kRounds; ++i) {
            engine::EngineContext c = request.context();
            saveDayEvents(c, nurse, day, events);
        }
    };
    std::thread a(saver, one, "audit-a.zvl");
    std::thread b(saver, three, "audit-b.zvl");
    a.join();
    b.join();
    const std::size_t left = eventsOn(nurse, day).size();
    // Whichever save commits last must leave its whole set: 1 event or 3. Any other count means
    // events of both saves were mixed.
    EXPECT_TRUE(left == 1 || left == 3) << left << " events: two saves were mixed";
    const long long days =
        count("select count(*) from TTPLWEEK where STAFFNO = ? and DDAYOFWEEK = ?", {nurse, DateTime{day}});
    // Both threads may be the first to need the day's week, yet only one day row may exist.
    EXPECT_EQ(days, 1) << "the week of the day was created once";
    // Each save wrote the audit lines of its events after its commit.
    for (const auto& [audit, events] : {std::pair{"audit-a.zvl", one.size()}, std::pair{"audit-b.zvl", three.size()}}) {
        bool whole = false;
        const std::vector<std::string> lines = readAuditFile((home() / audit).string(), whole);
        // whole is set by readAuditFile. It must be true for each file.
        EXPECT_TRUE(whole) << audit;
        const auto inserted = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("qryEmpHrs") != std::string::npos;
        });
        // At least one qryEmpHrs line per event per round: 4 × 1 = 4 for audit-a and 4 × 3 = 12
        // for audit-b.
        EXPECT_GE(static_cast<std::size_t>(inserted), kRounds * events) << audit;
    }
}

} // namespace
} // namespace zorv::timepages
