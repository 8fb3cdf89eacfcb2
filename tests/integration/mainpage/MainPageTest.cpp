// The main page on the demo installation: the navigation bar per profile and
// rights, stepping through the employees a user may see and finding one by
// name or staff number, record screens.

#include "SessionDriver.h"
#include "TestFolder.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/ReferenceCache.h"
#include "data/db/Connection.h"
#include "leave/LeaveBalance.h"
#include "leave/LeaveLookups.h"
#include "pagekit/EmployeeSearch.h"
#include "records/AbsenceSignOff.h"
#include "records/LeaveCard.h"
#include "records/ScreenNames.h"
#include "records/TfrmMainDetails.h"
#include "signin/TformMain.h"
#include "tools/InstallCommands.h"
#include "web/PageRegistry.h"
#include "web/controls/Grid.h"
#include "web/controls/Label.h"
#include "web/controls/OutlookBar.h"
#include "web/controls/SummaryCards.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>

namespace zorv::records {
namespace {

namespace fs = std::filesystem;
using test::SessionDriver;

/// Stands in for a page that this server does not have yet.
class StandInPage : public web::Page {
public:
    // Only creates a page under the given class name, so a test can check that navigation reached
    // it without that page's own logic.
    StandInPage(web::WebSession& session, std::string className) : Page(session, std::move(className)) {}
};

// Builds one demo installation per suite (30 employees, seed 1, today 11/06/2025) in a temporary
// folder and gives each test a fresh SessionDriver on it. Because the data is shared, several
// tests put back the rows and ini values they change.
class MainPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TestFolder();
        std::ostringstream out, err;
        // Only an Ok exit marks the suite as built; err is kept so that each test's SetUp can
        // report why the build failed.
        built_ = admin::runDemo({"--home", home().string(), "--employees", "30", "--seed", "1", "--today",
                                 "11/06/2025"},
                                out, err) == admin::ExitCode::Ok;
        whyNot_ = err.str();
    }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override
    {
        // When the demo could not be built, every test fails here with the demo's error text.
        ASSERT_TRUE(built_) << whyNot_;
        setProgramFolder(home());
        // The reference cache is process-wide, so it is cleared so that no test sees data cached
        // from rows a previous test changed.
        data::ReferenceCache::instance().clear();
        driver_ = std::make_unique<SessionDriver>(home());
    }
    void TearDown() override
    {
        for (const std::string& name : standIns_)
            web::pageRegistry().remove(name);
        driver_.reset();
    }

    /// Registers stand-ins for pages of other modules, for the length of the test.
    void registerStandIns(std::initializer_list<const char*> classNames)
    {
        for (const char* name : classNames) {
            // The factory keeps its own std::string copy of the class name and opens a StandInPage
            // with it.
            web::pageRegistry().add(name, [name = std::string(name)](web::WebSession& s) {
                s.open<StandInPage>(name);
            });
            standIns_.emplace_back(name);
        }
    }
    /// Panel and item of the first bar item with tag; -1, -1 when there is none.
    std::pair<int, int> itemTagged(int tag)
    {
        // Panels and then items are scanned in order, so the first match in bar order wins.
        const web::OutlookBar& bar = mainPage().bar();
        for (int p = 0; p < bar.panelCount(); ++p)
            for (int i = 0; i < static_cast<int>(bar.panel(p).items.size()); ++i)
                if (bar.item(p, i).tag == tag)
                    return {p, i};
        return {-1, -1};
    }
    // Empty when the driver shows no page.
    std::string currentPage() { return driver_->page() ? driver_->page()->className() : std::string(); }

    static fs::path home() { return folder_->path() / "home"; }
    // Attaches straight to a database file of the installation, beside the session, so tests can
    // seed and check the rows the pages read.
    static db::Connection database(const std::string& file)
    {
        db::ConnectionTarget target;
        target.path = (home() / file).string();
        return db::Connection::attach(target);
    }

    TfrmMainDetails& mainPage()
    {
        // pageAs gives null when another page class is shown; throwing stops the test with a
        // message instead of dereferencing null.
        auto* page = driver_->pageAs<TfrmMainDetails>();
        if (!page)
            throw std::runtime_error("not on the main page");
        return *page;
    }
    // The staff number as the page's label shows it; the tests use it to know which record is
    // current.
    std::string shownStaffNo() { return mainPage().findAs<web::Label>("lblStaffno")->caption(); }
    /// The leave card as it reads; "" when the page shows none.
    std::string leaveCardText()
    {
        const web::SummaryCard* card = mainPage().findAs<web::SummaryCards>("regCards")->find(kLeaveCardKey);
        // The card is looked up by kLeaveCardKey and, when present, reads "caption: figure
        // detail".
        return card ? card->caption + ": " + card->figure + " " + card->detail : std::string();
    }

    /// Every staff number reached with cmdNext from the first, in order.
    std::vector<std::string> stepThroughAll()
    {
        // Steps back with cmdPrev until the staff number stops changing, which happens at the
        // first record. 200 caps the loop.
        std::string previous;
        for (int i = 0; i < 200 && shownStaffNo() != previous; ++i) {
            previous = shownStaffNo();
            driver_->post("cmdPrev:click");
        }
        std::vector<std::string> seen{shownStaffNo()};
        // Steps forward, collecting each new staff number, until a click leaves it unchanged at
        // the last record.
        for (int i = 0; i < 200; ++i) {
            driver_->post("cmdNext:click");
            if (shownStaffNo() == seen.back())
                break;
            seen.push_back(shownStaffNo());
        }
        return seen;
    }

    /// Panel captions with their item captions, as "Panel: a, b".
    std::vector<std::string> barText()
    {
        // Each item reads as caption(tag), for example "R&D: Details(590) Absence(710)".
        std::vector<std::string> text;
        const web::OutlookBar& bar = mainPage().bar();
        for (int p = 0; p < bar.panelCount(); ++p) {
            std::string line = bar.panel(p).caption + ":";
            for (const auto& item : bar.panel(p).items)
                line += " " + item.caption + "(" + std::to_string(item.tag) + ")";
            text.push_back(line);
        }
        return text;
    }

    // Static, so the demo built once in SetUpTestSuite serves every test of the suite.
    static inline test::TestFolder* folder_ = nullptr;
    static inline bool built_ = false;
    static inline std::string whyNot_;
    std::unique_ptr<SessionDriver> driver_;
    // Names added by registerStandIns; TearDown removes them.
    std::vector<std::string> standIns_;
};

TEST_F(MainPageTest, SelfOnlyUserReachesOnlyTheOwnRecord)
{
    ASSERT_TRUE(driver_->signIn("employee", "1005", "employee"));
    EXPECT_EQ(shownStaffNo(), "1005");
    // The self-only user can step neither way, so the walk ends at once holding only her record.
    EXPECT_EQ(stepThroughAll(), std::vector<std::string>{"1005"});
}

TEST_F(MainPageTest, SupervisorStepsThroughTheGroupAndTheOwnRecord)
{
    ASSERT_TRUE(driver_->signIn("supervisor", "1002", "supervisor"));
    const auto seen = stepThroughAll();
    const std::set<std::string> distinct(seen.begin(), seen.end());
    // Equal sizes of the set and the list prove that the walk reached no one twice.
    EXPECT_EQ(distinct.size(), seen.size()) << "each employee once";
    EXPECT_GT(seen.size(), 1U);
    EXPECT_TRUE(distinct.contains("1002")) << "supervisor view keeps the own record";
    auto employees = database("data/hospital.fdb");
    std::set<std::string> members{"1002"};
    // The allowed set is the supervisor plus every member of Nursing team, and each record reached
    // must be in it.
    for (const auto& row : employees.query("select STAFFNO from GROUPS where GROUPNAME = 'Nursing team'"))
        members.insert(row[0].asString());
    for (const std::string& staffNo : seen)
        EXPECT_TRUE(members.contains(staffNo)) << staffNo << " is outside the group";
    // At both ends the position stays.
    driver_->post("cmdNext:click");
    // After the walk ends on the last record, one more cmdNext keeps it there.
    EXPECT_EQ(shownStaffNo(), seen.back());
}

TEST_F(MainPageTest, SupervisorFindsANurseByThreeLettersAndLandsOnHerRecord)
{
    ASSERT_TRUE(driver_->signIn("supervisor", "1002", "supervisor"));
    const std::string before = shownStaffNo();
    auto employees = database("data/hospital.fdb");
    // Takes the first nurse other than the supervisor by staff number and types the lower-cased
    // first three letters of her surname.
    const auto nurses =
        employees.query("select m.STAFFNO, m.SURNAME from MASTER m join GROUPS g on g.STAFFNO = m.STAFFNO "
                        "where g.GROUPNAME = 'Nursing team' and m.STAFFNO <> ? order by m.STAFFNO",
                        {before});
    ASSERT_FALSE(nurses.empty());
    const std::string nurse = nurses.first()[0].asString();
    const std::string typed = toLower(nurses.first()[1].asString().substr(0, 3));
    const auto& search = *mainPage().findAs<pagekit::EmployeeSearch>("regFind");
    auto positionOf = [&](const std::string& staffNo) {
        for (std::size_t i = 0; i < search.found().size(); ++i)
            if (search.found()[i].staffNo == staffNo)
                return static_cast<int>(i);
        return -1;
    };

    // The typed text goes in the edtFind form field along with the cmdFind click.
    driver_->post("cmdFind:click", {}, {{"edtFind", typed}});
    const int position = positionOf(nurse);
    ASSERT_GE(position, 0) << typed;
    // The reply puts the focus back on the search box, so the user can keep typing.
    EXPECT_NE(driver_->lastBody().find("data-zw-focus=\"edtFind\""), std::string::npos) << "typing goes on";
    // Chooses her by her index in the found list; the shown record and the user's current staff
    // number both move to her.
    driver_->post("lstFound:choose:" + std::to_string(position));
    EXPECT_EQ(shownStaffNo(), nurse);
    EXPECT_EQ(driver_->user().CurrentStaffNo, nurse);
    EXPECT_EQ(mainPage().screenTag(), 590) << "the same screen";
    // Choosing empties the found list.
    EXPECT_TRUE(search.found().empty());

    // Stepping goes on from her.
    driver_->post("cmdNext:click");
    EXPECT_NE(shownStaffNo(), nurse);
    driver_->post("cmdPrev:click");
    EXPECT_EQ(shownStaffNo(), nurse);
}

TEST_F(MainPageTest, SearchChoicesOutsideTheSetOrWhileEditingChangeNothing)
{
    auto employees = database("data/hospital.fdb");
    auto refused = [&] {
        return driver_->lastBody().find("You do not have rights for this action.") != std::string::npos;
    };

    // The employee sees no box; posts to it reach nothing.
    ASSERT_TRUE(driver_->signIn("employee", "1005", "employee"));
    // The employee gets neither the search box nor its markup, and the posts below still leave her
    // on 1005.
    EXPECT_FALSE(mainPage().find("regFind")->shown());
    EXPECT_EQ(driver_->lastBody().find("edtFind"), std::string::npos);
    driver_->post("cmdFind:click", {}, {{"edtFind", "100"}});
    driver_->post("lstFound:choose:0");
    EXPECT_EQ(shownStaffNo(), "1005");

    ASSERT_TRUE(driver_->signIn("supervisor", "1002", "supervisor"));
    const std::string before = shownStaffNo();
    // The first employee who is neither the supervisor nor in Nursing team, and so is outside the
    // supervisor's set.
    const auto outsider =
        employees.query("select first 1 STAFFNO from MASTER where STAFFNO <> '1002' and STAFFNO not in "
                        "(select STAFFNO from GROUPS where GROUPNAME = 'Nursing team') order by STAFFNO");
    ASSERT_FALSE(outsider.empty());
    const auto& search = *mainPage().findAs<pagekit::EmployeeSearch>("regFind");
    driver_->post("cmdFind:click", {}, {{"edtFind", outsider.first()[0].asString()}});
    EXPECT_TRUE(search.found().empty()) << "an employee outside the set is not found";
    // A choice from an empty list, a negative index and an index with an extra part each leave the
    // record where it was.
    for (const char* forged : {"lstFound:choose:0", "lstFound:choose:-1", "lstFound:choose:0:0"})
        driver_->post(forged);
    EXPECT_EQ(shownStaffNo(), before);

    // A nurse found, then taken out of the group before she is chosen.
    const auto nurse = employees.query("select first 1 STAFFNO from GROUPS where GROUPNAME = 'Nursing team' and "
                                       "STAFFNO <> ? order by STAFFNO",
                                       {before});
    ASSERT_FALSE(nurse.empty());
    const std::string staffNo = nurse.first()[0].asString();
    driver_->post("cmdFind:click", {}, {{"edtFind", staffNo}});
    ASSERT_EQ(search.found().size(), 1U);
    // She is taken out of the group after being found and put back after the choice, so the choice
    // is checked against the group as it stands when chosen.
    employees.execute("delete from GROUPS where GROUPNAME = 'Nursing team' and STAFFNO = ?", {staffNo});
    driver_->post("lstFound:choose:0");
    employees.execute("insert into GROUPS (GROUPNAME, STAFFNO) values ('Nursing team', ?)", {staffNo});
    // The rights message appears, and neither the shown record nor the user's current staff number
    // changes.
    EXPECT_TRUE(refused());
    EXPECT_EQ(shownStaffNo(), before);
    EXPECT_EQ(driver_->user().CurrentStaffNo, before);

    // While a record is edited the page stays on it.
    driver_->post("cmdFind:click", {}, {{"edtFind", staffNo}});
    ASSERT_EQ(search.found().size(), 1U);
    // A visible cmdSave is the state the page reads as editing; in it a choice gives the move
    // message and the record stays.
    mainPage().find("cmdSave")->setVisible(true);
    driver_->post("lstFound:choose:0");
    EXPECT_NE(driver_->lastBody().find("Unable to move when add or editing a record."), std::string::npos);
    EXPECT_EQ(shownStaffNo(), before);
}

// TBARS and TBUTTONS rows for the employee's profile, and the barText lines they should give.
struct BarCase {
    const char* name;
    std::vector<std::vector<std::string>> bars;    // IBARNO, ALIST
    std::vector<std::vector<std::string>> buttons; // IBARNO, IPOSITION, LVISIBLE, ITAG, ATEXT
    std::vector<std::string> expected;
};

TEST_F(MainPageTest, BarIsBuiltFromTheProfilesRows)
{
    // LVISIBLE is matched in any case ("TRUE", "true"). With no rows at all, the bar falls back to
    // one panel Main with one item Main, tag 0.
    const BarCase cases[] = {
        {"no rows: one panel Main", {}, {}, {"Main: Main(0)"}},
        {"caption from the tenth character, && becomes &",
         {{"1", "000000001R&&D"}},
         {{"1", "1", "TRUE", "590", "Details"}, {"1", "2", "true", "710", "Absence"}},
         {"R&D: Details(590) Absence(710)"}},
        {"invisible buttons and unknown tags are left out, an empty panel goes",
         {{"1", "000000001First"}, {"2", "000000002Second"}},
         {{"1", "1", "FALSE", "590", "Hidden"}, {"1", "2", "TRUE", "99999", "Unknown"}, {"2", "1", "TRUE", "780", "Training"}},
         {"Second: Training(780)"}},
        {"buttons of a bar without a TBars row are skipped",
         {{"2", "000000002Only"}},
         {{"1", "1", "TRUE", "590", "Orphan"}, {"2", "1", "TRUE", "710", "Absence"}},
         {"Only: Absence(710)"}},
    };
    // The bars are read from the global work database when the time module is
    // on (as in the demo), else from the global database: both get the rows.
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file : {"data/global.fdb", "data/globalwork.fdb"}) {
            auto global = database(file);
            // Rows are matched by upper(AUSER), so the demo's rows for this login go whatever
            // their casing.
            global.execute("delete from TBARS where upper(AUSER) = 'EMPLOYEE'");
            global.execute("delete from TBUTTONS where upper(AUSER) = 'EMPLOYEE'");
            for (const auto& bar : c.bars)
                global.execute("insert into TBARS (AUSER, IBARNO, ALIST) values ('EMPLOYEE', ?, ?)",
                               {std::stoi(bar[0]), bar[1]});
            for (const auto& b : c.buttons)
                global.execute("insert into TBUTTONS (AUSER, IBARNO, IPOSITION, LVISIBLE, ITAG, ATEXT, IIMAGEINDEX) "
                               "values ('EMPLOYEE', ?, ?, ?, ?, ?, 0)",
                               {std::stoi(b[0]), std::stoi(b[1]), b[2], std::stoi(b[3]), b[4]});
        }
        // Cleared so that the new rows are read at sign-in instead of a cached bar.
        data::ReferenceCache::instance().clear();
        ASSERT_TRUE(driver_->signIn("employee", "1005", "employee"));
        auto bar = barText();
        // The employee's own rights add the time panel after the bar.
        if (!bar.empty() && bar.back().starts_with("Time Report:"))
            bar.pop_back();
        EXPECT_EQ(bar, c.expected);
    }
}

TEST_F(MainPageTest, TimePanelFollowsTheScreenRights)
{
    struct RightsCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> rights;
        std::string expected; // the time panel, or "" when there is none
    };
    // Read Only is enough for an item, and No Access gives none; EWTD gives two items, tagged -12
    // and -13.
    const RightsCase cases[] = {
        {"all No Access: no panel", {{"Status", "No Access"}, {"Flexi", "No Access"}}, ""},
        {"one item per right, EWTD adds two",
         {{"Status", "Read Only"}, {"EWTD", "Full Access"}, {"Signoff", "No Access"}},
         "Time Report: Status(-2) EWTD(-12) Working Trend(-13)"},
        {"unknown screens add nothing", {{"Somewhere", "Full Access"}}, ""},
    };
    registerStandIns({"TfrmStatus", "TfrmEWTA", "TfrmWT", "TfrmFlexiNew", "TfrmPaySign"});
    auto web = database("data/web.fdb");
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.name);
        web.execute("delete from TUSERSEC where upper(AUSER) = 'EMPLOYEE'");
        // Each inserted right gets its own IKEY, counting up from 900001.
        int key = 900000;
        for (const auto& [screen, right] : c.rights)
            web.execute("insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS, IKEY) values ('employee', ?, ?, ?)",
                        {screen, right, ++key});
        ASSERT_TRUE(driver_->signIn("employee", "1005", "employee"));
        std::string time;
        for (const auto& line : barText())
            if (line.starts_with("Time Report:"))
                time = line;
        EXPECT_EQ(time, c.expected);
    }
}

TEST_F(MainPageTest, BarItemsOpenTheirScreensAndForgedItemsDoNothing)
{
    ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
    const web::OutlookBar& bar = mainPage().bar();
    int opened = 0;
    for (int p = 0; p < bar.panelCount(); ++p) {
        for (int i = 0; i < static_cast<int>(bar.panel(p).items.size()); ++i) {
            const int tag = bar.item(p, i).tag;
            // Items with a tag of 0 or below, and tag 670, are not checked here; each other item
            // must open its screen on the main details page.
            if (tag <= 0 || tag == 670)
                continue;
            // The item's panel is opened before the item is clicked.
            driver_->post("OutMain:panel:" + std::to_string(p));
            driver_->post("OutMain:item:" + std::to_string(p) + ":" + std::to_string(i));
            ASSERT_NE(driver_->pageAs<TfrmMainDetails>(), nullptr);
            EXPECT_EQ(mainPage().screenTag(), tag);
            // The user's current screen tag follows the screen opened.
            EXPECT_EQ(driver_->user().CurrentScreenTag, tag);
            ++opened;
        }
    }
    EXPECT_GE(opened, 3);
    const int before = mainPage().screenTag();
    // No panel 42 exists, so the forged item is refused with the rights message, and the screen
    // and record stay.
    driver_->post("OutMain:item:42:7");
    EXPECT_EQ(mainPage().screenTag(), before);
    EXPECT_NE(driver_->lastBody().find("You do not have rights for this action."), std::string::npos);
    EXPECT_EQ(shownStaffNo(), "1001");
}

TEST_F(MainPageTest, AnIdleSessionsPageIsClosedAndOpenedAgainAtItsNextRequest)
{
    ASSERT_TRUE(driver_->signIn("supervisor", "1002", "supervisor"));
    driver_->post("cmdNext:click");
    const std::string shown = shownStaffNo();
    const std::string surname = driver_->pages().text("RMVEDTSURNAME");
    ASSERT_FALSE(surname.empty());

    // rest() closes the session's pages; the next posts still name controls of the page rendered
    // before it, and the page is built again at the kept position.
    driver_->session().rest();
    EXPECT_EQ(driver_->session().pageCount(), 0U) << "the whole page was closed";

    // The posts name controls of the page rendered before the rest.
    driver_->post("cmdNext:click");
    driver_->post("cmdPrev:click");
    EXPECT_EQ(shownStaffNo(), shown) << "the position survived the rest";
    // The surname read again after the rest must equal the one shown before it.
    EXPECT_EQ(driver_->pages().text("RMVEDTSURNAME"), surname);
    EXPECT_EQ(mainPage().screenTag(), 590);
}

// A render after a post reuses the record read before it unless something was
// written through the server meanwhile; a reload always reads it again.
TEST_F(MainPageTest, ARecordChangedMeanwhileShowsAfterTheNextClickAndItsComputedCaptionCountsAgain)
{
    ASSERT_TRUE(driver_->signIn("supervisor", "1002", "supervisor"));
    driver_->post("cmdNext:click");
    // A fresh get gives a render of the current record for the later post to start from.
    driver_->pages().get();
    const std::string staffNo = shownStaffNo();
    const std::string surname = driver_->pages().text("RMVEDTSURNAME");
    // Counts the employee's absences in the database at each call, so the expected figure is
    // always current.
    auto absences = [&] {
        auto hospital = database("data/hospital.fdb");
        return hospital.query("select count(*) from ABSENCE where STAFFNO = ?", {staffNo})[0][0].asString();
    };
    auto countShown = [&] {
        // Looks through labels named kRectanglePrefix plus 1 to 99 for one whose caption equals
        // the current count.
        for (int n = 1; n < 100; ++n)
            if (auto* box = mainPage().findAs<web::Label>(std::string(kRectanglePrefix) + std::to_string(n)))
                if (box->caption() == absences())
                    return true;
        return false;
    };
    ASSERT_TRUE(countShown()) << "the screen shows the employee's absences";

    // The suite shares its installation: the absences are lent to nobody and given back.
    auto hospital = database("data/hospital.fdb");
    hospital.execute("update MASTER set SURNAME = 'Changed' where STAFFNO = ?", {staffNo});
    // Moving the absences to staff number LENT drops the employee's count to 0 without deleting
    // them; they are moved back further down.
    hospital.execute("update ABSENCE set STAFFNO = 'LENT' where STAFFNO = ?", {staffNo});
    // A click that changes nothing itself, posted from the page last fetched (as a browser does).
    web::WebRequest click;
    click.isPost = true;
    // The post carries the render serial and CSRF token of the last page fetched, as a browser's
    // would.
    click.form.add("__serial", std::to_string(driver_->session().renderSerial()));
    click.form.add("__csrf", driver_->session().csrfToken());
    click.form.add("__event", "OutMain:panel:0");
    // The handled post answers 303. The following get answers 200 and must show the new surname
    // and count, although the server itself wrote nothing.
    ASSERT_EQ(driver_->session().handle(click).status, 303);
    ASSERT_EQ(driver_->session().handle(web::WebRequest{}).status, 200);
    EXPECT_EQ(driver_->pages().text("RMVEDTSURNAME"), "Changed");
    EXPECT_TRUE(countShown()) << "the count is that of the database now (" << absences() << ")";

    hospital.execute("update ABSENCE set STAFFNO = ? where STAFFNO = 'LENT'", {staffNo});
    hospital.execute("update MASTER set SURNAME = ? where STAFFNO = ?", {surname, staffNo});
    // With the rows restored, a reload reads them again.
    driver_->pages().get();
    EXPECT_EQ(driver_->pages().text("RMVEDTSURNAME"), surname);
    EXPECT_TRUE(countShown());
}

TEST_F(MainPageTest, AScreenBeingEditedIsNotDroppedAtRest)
{
    ASSERT_TRUE(driver_->signIn("hr", "1003", "hr"));
    driver_->post("cmdNext:click");
    driver_->pages().click("cmdEdit");
    // Edit mode shows cmdSave.
    ASSERT_TRUE(mainPage().find("cmdSave")->shown());
    const web::Control* address = mainPage().find("RMVEDTADDRESS1");
    ASSERT_NE(address, nullptr);

    // rest() during editing keeps the page and the very same control objects; the test then
    // cancels the edit.
    driver_->session().rest();
    EXPECT_TRUE(mainPage().find("cmdSave")->shown());
    EXPECT_EQ(mainPage().find("RMVEDTADDRESS1"), address) << "the controls holding what was typed stay";
    driver_->pages().click("cmdCancel");
}

TEST_F(MainPageTest, AbsenceSignOffOncePerMonth)
{
    auto web = database("data/web.fdb");
    // Admin's earlier sign-offs and sign-off user row are removed, then one ABSSIGNUSER row is
    // inserted for her.
    web.execute("delete from ABSSIGN where AUSER = 'admin'");
    web.execute("delete from ABSSIGNUSER where AUSER = 'admin'");
    web.execute("insert into ABSSIGNUSER (AUSER, IKEY, DSTART, DEND) values ('admin', 1, ?, ?)",
                {Date{2000, 1, 1}, Date{1899, 12, 30}});
    // The AbsSignOff setting turns the feature on for the installation.
    Ini((home() / "zorvweb.ini").string()).writeBool("settings", "AbsSignOff", true);
    registerStandIns({"TfrmPrintHol"});
    ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
    // Finds the bar item tagged 710 (Absence) and opens it through its panel, as clicks would.
    const auto [panel, item] = itemTagged(710);
    ASSERT_GE(panel, 0);
    driver_->post("OutMain:panel:" + std::to_string(panel));
    driver_->post("OutMain:item:" + std::to_string(panel) + ":" + std::to_string(item));
    ASSERT_EQ(mainPage().screenTag(), 710);
    ASSERT_TRUE(mainPage().find("imgSignOff")->visible());
    ASSERT_TRUE(mainPage().find("imgCal")->visible());

    // The sign-off image shows the sign-off region and hides the edit region; saving signs off the
    // current month and hides the region again.
    driver_->post("imgSignOff:click");
    EXPECT_TRUE(mainPage().find("regSignoff")->visible());
    EXPECT_FALSE(mainPage().find("regedit")->visible());
    driver_->post("ImgSignSave:click");
    EXPECT_FALSE(mainPage().find("regSignoff")->visible());
    auto signed1 = web.query("select IPERIOD, IYEAR from ABSSIGN where AUSER = 'admin'");
    ASSERT_EQ(signed1.size(), 1U);
    const Date today = DateTime::now().date;
    // Month names for building the expected confirmation text for today's month.
    static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    EXPECT_NE(driver_->lastBody().find(std::string("Absences signed off for ") + kMonths[today.month - 1] + " " +
                                       std::to_string(today.year) + "."),
              std::string::npos);
    EXPECT_EQ(signed1.first()[0].asInt(), today.month);
    EXPECT_EQ(signed1.first()[1].asInt(), today.year);

    // Opening the region again lists the one sign-off in grdUser1, with the user, the period as
    // month/year and the date signed.
    driver_->post("imgSignOff:click");
    const auto* grid = mainPage().findAs<web::Grid>("grdUser1");
    ASSERT_EQ(grid->rowCount(), 1);
    auto cell = [&](SignOffColumn column) { return grid->cell(0, static_cast<int>(column)); };
    EXPECT_EQ(cell(SignOffColumn::UserName), "admin");
    EXPECT_EQ(cell(SignOffColumn::Period), std::to_string(today.month) + "/" + std::to_string(today.year));
    EXPECT_EQ(cell(SignOffColumn::SignedOn), today.format());
    EXPECT_FALSE(grid->rowKey(0).empty()) << "the delete button finds its row by the key kept on the server";
    // A second save for the same period is refused and writes no row.
    driver_->post("ImgSignSave:click");
    EXPECT_NE(driver_->lastBody().find("Period has already been signed off"), std::string::npos);
    EXPECT_EQ(web.query("select * from ABSSIGN where AUSER = 'admin'").size(), 1U);
    // The delete button of row 0 removes the sign-off.
    driver_->post("grdUser1:button:0:0");
    EXPECT_TRUE(web.query("select * from ABSSIGN where AUSER = 'admin'").empty());
}

TEST_F(MainPageTest, AbsenceSignOffIsRefusedWhereItIsNotOffered)
{
    auto web = database("data/web.fdb");
    web.execute("delete from ABSSIGN");
    // All sign-offs go, and only admin is given a sign-off user row.
    web.execute("delete from ABSSIGNUSER where AUSER in ('admin', 'employee')");
    web.execute("insert into ABSSIGNUSER (AUSER, IKEY, DSTART, DEND) values ('admin', 1, ?, ?)",
                {Date{2000, 1, 1}, Date{1899, 12, 30}});
    Ini((home() / "zorvweb.ini").string()).writeBool("settings", "AbsSignOff", true);
    auto signOffs = [&] { return web.query("select * from ABSSIGN").size(); };

    // A plain employee sees neither image on the first page; forged posts write nothing.
    ASSERT_TRUE(driver_->signIn("employee", "1005", "employee"));
    EXPECT_FALSE(mainPage().find("imgSignOff")->visible());
    EXPECT_FALSE(mainPage().find("imgCal")->visible());
    // Each forged post is tried in turn; none writes a row or shows the region.
    for (const char* post : {"imgSignOff:click", "ImgSignSave:click", "grdUser1:button:0:0"})
        driver_->post(post);
    EXPECT_EQ(signOffs(), 0U);
    EXPECT_FALSE(mainPage().find("regSignoff")->visible());

    // The panel was offered, then the user's sign-off row ended: its handlers check again.
    ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
    const auto [panel, item] = itemTagged(710);
    ASSERT_GE(panel, 0);
    driver_->post("OutMain:panel:" + std::to_string(panel));
    driver_->post("OutMain:item:" + std::to_string(panel) + ":" + std::to_string(item));
    driver_->post("imgSignOff:click");
    ASSERT_TRUE(mainPage().find("regSignoff")->visible());
    // One sign-off is inserted directly, so that a delete would have something to remove. Admin's
    // ABSSIGNUSER row is then deleted while the region is open.
    web.execute("insert into ABSSIGN (AUSER, IKEY, DSIGNOFF, IPERIOD, IYEAR) values ('admin', 900, ?, 1, 2001)",
                {DateTime::now()});
    web.execute("delete from ABSSIGNUSER where AUSER = 'admin'");
    driver_->post("ImgSignSave:click");
    EXPECT_NE(driver_->lastBody().find("You do not have rights for this action."), std::string::npos);
    driver_->post("grdUser1:button:0:0");
    EXPECT_EQ(signOffs(), 1U) << "neither the sign-off nor the delete was written";
}

TEST_F(MainPageTest, AdministrationTabIsRefusedToOthersEvenWhenForged)
{
    registerStandIns({"TfrmAdmin"});
    ASSERT_TRUE(driver_->signIn("employee", "1005", "employee"));
    // cmdAdmin is hidden for the employee; the post to it leaves her on the main page.
    EXPECT_FALSE(mainPage().find("cmdAdmin")->visible());
    // A hidden control takes no event; the handler checks again all the same.
    driver_->post("cmdAdmin:click");
    EXPECT_NE(driver_->pageAs<TfrmMainDetails>(), nullptr);
    ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
    EXPECT_TRUE(mainPage().find("cmdAdmin")->visible());
}

TEST_F(MainPageTest, TabsCheckTheirRuleAgainWhenClicked)
{
    // Each tab is offered when the user signs in; then its rule stops holding
    // (the site's settings, the user's rights) before the click arrives.
    struct Setting {
        const char* section;
        const char* key;
        const char* value;
    };
    // Offered settings are written before sign-in, so the tab shows; withdrawn ones are written
    // after it, before the click.
    struct Case {
        const char* name;
        const char* tab;
        const char* page;
        std::vector<Setting> offered;
        std::vector<Setting> withdrawn; ///< empty: the user loses the administrator flag
    };
    const Case cases[] = {
        {"browse, switched off for the screen",
         "imgBrowse",
         "TfrmList",
         {{"590", "List", "0"}},
         {{"590", "List", "1"}}},
        {"maintenance, switched off", "imgMaint", "TfrmMaint", {}, {{"MainButton", "Maint", "0"}}},
        {"holidays, switched off", "imgHoliday", "TfrmHolReq", {}, {{"MainButton", "Holiday", "0"}}},
        {"training, switched off",
         "imgTrnReq",
         "TfrmTrnReq",
         {{"MainButton", "Training", "1"}},
         {{"MainButton", "Training", "0"}}},
        {"flexi time, switched off",
         "imgWorkTime",
         "TfrmFlexi",
         {{"Program", "zorvtime", "1"}},
         {{"Program", "zorvtime", "0"}}},
        {"administration, no longer an administrator", "cmdAdmin", "TfrmAdmin", {}, {}},
    };
    Ini ini((home() / "zorvweb.ini").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registerStandIns({c.page});
        // The demo's own values come back after the case.
        std::vector<std::pair<Setting, std::optional<std::string>>> saved;
        // The current values of the keys to be withdrawn are kept first, nullopt for an absent
        // key, so the end of the loop can write each back or delete it.
        for (const Setting& s : c.withdrawn)
            saved.push_back({s, ini.valueExists(s.section, s.key) ? std::optional(ini.readString(s.section, s.key))
                                                                  : std::nullopt});
        for (const Setting& s : c.offered)
            ini.writeString(s.section, s.key, s.value);
        ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
        ASSERT_TRUE(mainPage().find(c.tab)->visible());
        for (const Setting& s : c.withdrawn)
            ini.writeString(s.section, s.key, s.value);
        // With nothing to withdraw, the case clears the administrator flag on the signed-in user
        // instead.
        if (c.withdrawn.empty())
            driver_->user().IsAdministrator = false;
        driver_->post(std::string(c.tab) + ":click");
        // The click is refused: the page stays TfrmMainDetails and shows the rights message.
        EXPECT_EQ(currentPage(), "TfrmMainDetails");
        EXPECT_NE(driver_->lastBody().find("You do not have rights for this action."), std::string::npos);
        for (const auto& [s, value] : saved) {
            if (value)
                ini.writeString(s.section, s.key, *value);
            else
                ini.deleteKey(s.section, s.key);
        }
    }
}

TEST_F(MainPageTest, ATimeItemWhoseRightWasWithdrawnIsRefused)
{
    registerStandIns({"TfrmStatus"});
    ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
    const auto [panel, item] = itemTagged(-2);
    ASSERT_GE(panel, 0);
    auto web = database("data/web.fdb");
    // Admin's Status right is read first and written back after the click, so later tests find it
    // unchanged.
    const std::string right =
        web.query("select ARIGHTS from TUSERSEC where AUSER = 'admin' and ASCREEN = 'Status'").first()[0].asString();
    web.execute("update TUSERSEC set ARIGHTS = 'No Access' where AUSER = 'admin' and ASCREEN = 'Status'");
    // The right is withdrawn after sign-in, while the item is already on the bar.
    driver_->post("OutMain:panel:" + std::to_string(panel));
    driver_->post("OutMain:item:" + std::to_string(panel) + ":" + std::to_string(item));
    web.execute("update TUSERSEC set ARIGHTS = ? where AUSER = 'admin' and ASCREEN = 'Status'", {right});
    EXPECT_EQ(currentPage(), "TfrmMainDetails");
    EXPECT_NE(driver_->lastBody().find("You do not have rights for this action."), std::string::npos);
}

TEST_F(MainPageTest, TabsAndItemsShowOnlyForPagesTheServerHas)
{
    // The demo administrator holds every time right.
    auto timePanel = [&] {
        for (const auto& line : barText())
            if (line.starts_with("Time Report:"))
                return line;
        return std::string();
    };
    // The holiday request page is on this server (its tab shows); the others are not yet.
    const char* tabs[] = {"imgBrowse", "imgMaint", "imgTrnReq", "cmdAdmin"};

    ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
    for (const char* tab : tabs)
        EXPECT_FALSE(mainPage().find(tab)->visible()) << tab << " opens a page this server lacks";
    EXPECT_EQ(timePanel(), "Time Report: Status(-2) Emp. Week(-3)")
        << "of the time pages the status board and the hours page are built";
    EXPECT_TRUE(mainPage().find("imgHoliday")->visible());
    // The post to the hidden tab leaves the main page in place.
    driver_->post("imgTrnReq:click");
    EXPECT_NE(driver_->pageAs<TfrmMainDetails>(), nullptr) << "a hidden tab takes no click";

    registerStandIns({"TfrmHolReq", "TfrmAdmin", "TfrmStatus"});
    ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
    EXPECT_TRUE(mainPage().find("imgHoliday")->visible());
    EXPECT_TRUE(mainPage().find("cmdAdmin")->visible());
    // imgBrowse stays hidden because no page for it is registered.
    EXPECT_FALSE(mainPage().find("imgBrowse")->visible());
    EXPECT_EQ(timePanel(), "Time Report: Status(-2) Emp. Week(-3)") << "only Status and Emp. Week have pages";

    // A tab whose page the server has opens it, leaving the hand-overs.
    driver_->post("cmdNext:click");
    const std::string staffNo = shownStaffNo();
    // The holiday tab opens its page, handing over screen tag 590 and the staff number shown.
    driver_->post("imgHoliday:click");
    EXPECT_EQ(currentPage(), "TfrmHolReq");
    EXPECT_EQ(driver_->user().CurrentScreenTag, 590);
    EXPECT_EQ(driver_->user().CurrentStaffNo, staffNo);

    ASSERT_TRUE(driver_->signIn("admin", "1001", "admin"));
    const auto [panel, item] = itemTagged(-2);
    ASSERT_GE(panel, 0);
    driver_->post("OutMain:panel:" + std::to_string(panel));
    driver_->post("OutMain:item:" + std::to_string(panel) + ":" + std::to_string(item));
    EXPECT_EQ(currentPage(), "TfrmStatus");
}

TEST_F(MainPageTest, LogoutStoresTheDatabaseAndReturnsToTheLoginPage)
{
    ASSERT_TRUE(driver_->signIn("hr", "1003", "hr"));
    // Logging out returns to the login page, clears the user name and stores Hospital as hr's
    // LASTDB.
    driver_->post("imglogout1:click");
    EXPECT_NE(driver_->pageAs<signin::TformMain>(), nullptr);
    EXPECT_TRUE(driver_->user().UserName.empty());
    auto web = database("data/web.fdb");
    EXPECT_EQ(web.query("select LASTDB from TLOGIN where AUSER = 'hr'").first()[0].asString(), "Hospital");
}

TEST(LeaveCard, ReadsAsPeopleSayTheFigures)
{
    struct Case {
        const char* name;
        leave::LeaveBalance balance; // taken, remaining, allowance, carried
        bool inHours;
        const char* figure;
        const char* detail;
    };
    // Figures show at most two decimals with trailing zeros dropped (19.3333 reads 19.33, 1.005
    // reads 1). One hour reads "1 hour", carried leave that shows as 0 is left out, and -0.001
    // reads 0 without a sign.
    const Case cases[] = {
        {"days, with carried leave",
         {16, 9.5, 20.5, 5, {}},
         false,
         "9.5 days left",
         "of 20.5 · 16 taken · 5 carried over"},
        {"one hour", {149, 1, 150, 0, {}}, true, "1 hour left", "of 150 · 149 taken"},
        {"past the allowance", {23, -2.5, 20.5, 0, {}}, false, "-2.5 days left", "of 20.5 · 23 taken"},
        {"cents are the limit", {1.005, 19.3333, 20.3333, 0.001, {}}, false, "19.33 days left", "of 20.33 · 1 taken"},
        {"a rounding of nothing has no sign", {20, -0.001, 20, 0, {}}, false, "0 days left", "of 20 · 20 taken"},
    };
    for (const Case& c : cases) {
        const web::SummaryCard card = leaveCard(c.balance, c.inHours);
        EXPECT_EQ(card.caption + " | " + card.figure + " | " + card.detail,
                  std::string("Leave | ") + c.figure + " | " + c.detail)
            << c.name;
    }
}

TEST_F(MainPageTest, DemoEmployeesHaveBelievableLeaveFigures)
{
    for (const char* login : {"employee", "doctor"}) {
        SCOPED_TRACE(login);
        // Staff numbers of the two demo logins used here.
        const std::string staffNo = login == std::string("employee") ? "1005" : "1007";
        ASSERT_TRUE(driver_->signIn(login, staffNo, login));
        auto hospital = database("data/hospital.fdb");
        const auto row = hospital.query(
            "select LEAVEALLOWANCE, LEAVETAKEN, LEAVEREMAINING from MASTER where STAFFNO = ?", {staffNo});
        const double allowance = row.first()[0].asDouble();
        const double taken = row.first()[1].asDouble();
        const double remaining = row.first()[2].asDouble();
        EXPECT_GE(allowance, 15);
        EXPECT_GT(taken, 0) << "leave taken before June";
        EXPECT_GT(remaining, 0);
        // The card's figure must be the master row's remaining leave, as formatted by
        // leaveFigureText.
        EXPECT_TRUE(leaveCardText().starts_with("Leave: " + leaveFigureText(remaining) + " days left of "))
            << leaveCardText();
    }
}

TEST_F(MainPageTest, LeaveCardShowsTheOwnRecordsFiguresOnly)
{
    // Known figures for the employee: 20.5 allowed, 5 carried over, and one
    // annual leave of this leave year counted as 16 days, the others as none.
    auto hospital = database("data/hospital.fdb");
    auto global = database("data/global.fdb");
    // The leave year bounds which absence is set to count 16 days, so the card counts it as taken
    // this year.
    const leave::LeaveYear year = leave::GetLeaveYear(global);
    hospital.execute("update MASTER set LEAVEALLOWANCE = 20.5, LEAVECF = 5 where STAFFNO = '1005'");
    hospital.execute("update ABSENCE set DAYSLOST = 0 where STAFFNO = '1005'");
    // The update must touch exactly one row, or the expected figures below would not hold.
    ASSERT_EQ(hospital.execute("update ABSENCE set DAYSLOST = 16 where STAFFNO = '1005' and IKEY = "
                               "(select first 1 IKEY from ABSENCE where STAFFNO = '1005' and STARTDATE >= ? "
                               "and ENDDATE <= ? and upper(ISANNUALLEAVE) = 'TRUE' and upper(LACTIVE) = 'TRUE')",
                               {year.start, year.end}),
              1U);
    // The employee's scheme type is switched between Days and Hours in both global databases; only
    // the unit word on the card follows it.
    const int scheme =
        static_cast<int>(hospital.query("select ISCHEMEID from MASTER where STAFFNO = '1005'").first()[0].asInt());

    struct UnitCase {
        const char* schemeType;
        const char* expected;
    };
    // 9.5 left is 20.5 allowed plus 5 carried over, less 16 taken.
    for (const UnitCase& c : {UnitCase{"Days", "Leave: 9.5 days left of 20.5 · 16 taken · 5 carried over"},
                              UnitCase{"Hours", "Leave: 9.5 hours left of 20.5 · 16 taken · 5 carried over"}}) {
        SCOPED_TRACE(c.schemeType);
        for (const char* file : {"data/global.fdb", "data/globalwork.fdb"})
            database(file).execute("update TCMPHSCH set ATYPE = ? where ISCHEMEID = ?", {c.schemeType, scheme});
        // Cleared so that the changed scheme type is read again at sign-in.
        data::ReferenceCache::instance().clear();
        ASSERT_TRUE(driver_->signIn("employee", "1005", "employee"));
        EXPECT_EQ(leaveCardText(), c.expected);
    }

    // The card leads to the holiday requests.
    registerStandIns({"TfrmHolReq"});
    ASSERT_TRUE(driver_->signIn("employee", "1005", "employee"));
    // The first card leads to the holiday requests page.
    driver_->post("regCards:card:0");
    EXPECT_EQ(currentPage(), "TfrmHolReq");

    // A supervisor sees the card on the own record, never on another's.
    ASSERT_TRUE(driver_->signIn("supervisor", "1002", "supervisor"));
    const std::vector<std::string> seen = stepThroughAll(); // ends on the last one
    // Walks back from the last record; the card must show only on 1002, the supervisor's own
    // record.
    for (auto staffNo = seen.rbegin(); staffNo != seen.rend(); ++staffNo) {
        if (staffNo != seen.rbegin())
            driver_->post("cmdPrev:click");
        ASSERT_EQ(shownStaffNo(), *staffNo);
        EXPECT_EQ(leaveCardText().empty(), *staffNo != "1002") << *staffNo << ": " << leaveCardText();
    }
}

} // namespace
} // namespace zorv::records
