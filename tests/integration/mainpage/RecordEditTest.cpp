// The edit cycle of the record screens on the demo installation: a save and
// what goes with it (career rows, mails, audit lines, the lock), refusals
// and failures that keep the edit, the lock between two sessions, and posts
// a user was not offered.

#include "SessionDriver.h"
#include "TestFolder.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/ReferenceCache.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "leave/BookLeaveAbsence.h"
#include "log/LogFile.h"
#include "pagekit/BookingHooks.h"
#include "records/TfrmMainDetails.h"
#include "tools/InstallCommands.h"
#include "web/controls/ComboBox.h"
#include "web/controls/OutlookBar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zorv::records {
namespace {

namespace fs = std::filesystem;
using test::SessionDriver;

constexpr const char* kNoRights = "You do not have rights for this action.";
/// Address1 the database refuses (a trigger made by the fixture).
constexpr const char* kRefusedAddress = "Refused Road";
/// The reasons of absences the database refuses to add and to delete.
constexpr const char* kRefusedReason = "Refused";
constexpr const char* kKeptReason = "Kept";
/// The scale point the database refuses to give an employee.
constexpr const char* kRefusedPoint = "Point 2";

class RecordEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::TestFolder();
        std::ostringstream out, err;
        built_ =
            admin::runDemo({"--home", home().string(), "--employees", "30", "--seed", "3", "--today", "11/06/2025"},
                           out, err) == admin::ExitCode::Ok;
        whyNot_ = err.str();
        if (!built_)
            return;
        auto employees = database();
        employees.execute("create exception e_refused 'refused by the database'");
        employees.execute(std::string("create trigger master_refuse for master before update as begin "
                                      "if (new.address1 = '") +
                          kRefusedAddress + "') then exception e_refused; end");
        employees.execute(std::string("create trigger absence_refuse for absence before insert as begin "
                                      "if (new.areason = '") +
                          kRefusedReason + "') then exception e_refused; end");
        employees.execute(std::string("create trigger absence_keep for absence before delete as begin "
                                      "if (old.areason = '") +
                          kKeptReason + "') then exception e_refused; end");
        employees.execute(std::string("create trigger master_refuse_point for master before update as begin "
                                      "if (new.pointonscale = '") +
                          kRefusedPoint +
                          "' and new.pointonscale is distinct from old.pointonscale) then "
                          "exception e_refused; end");
    }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override
    {
        ASSERT_TRUE(built_) << whyNot_;
        setProgramFolder(home());
        data::ReferenceCache::instance().clear();
        a_ = std::make_unique<SessionDriver>(home());
        if (staff_.empty())
            findStaff();
    }
    /// The employees hr reaches with the > button, other than those with a
    /// login: one for each test that changes records.
    void findStaff()
    {
        ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
        std::string previous;
        for (int i = 0; i < 40 && a_->user().CurrentStaffNo != previous; ++i) {
            previous = a_->user().CurrentStaffNo;
            if (previous > "1007")
                staff_.push_back(previous);
            a_->post("cmdNext:click");
        }
    }

    /// The n-th employee without a login.
    static std::string employee(std::size_t n) { return staff_.at(n); }
    static fs::path home() { return folder_->path() / "home"; }
    static db::Connection database(const char* file = "data/hospital.fdb")
    {
        db::ConnectionTarget target;
        target.path = (home() / file).string();
        return db::Connection::attach(target);
    }
    static int count(const char* file, const std::string& sql, const db::Params& params)
    {
        return static_cast<int>(database(file).query(sql, params).first()[0].asInt());
    }
    static int careerRows(const std::string& staffNo, const std::string& event)
    {
        return count("data/hospital.fdb", "select count(*) from CAREER where STAFFNO = ? and AEVENT = ?",
                     {staffNo, event});
    }
    static int locksOf(const std::string& staffNo)
    {
        return count("data/hospital.fdb", "select count(*) from TLOCK where ALOCKRECORD = ?", {staffNo});
    }
    static int outboxRows(const std::string& subject)
    {
        return count("data/central.fdb", "select count(*) from EMAILDETAILS where ASUBJECT = ?", {subject});
    }
    static std::string lastMailBody(const std::string& subject)
    {
        const auto rows = database("data/central.fdb")
                              .query("select ABODY from EMAILDETAILS where ASUBJECT = ? order by IKEY desc", {subject});
        return rows.empty() ? std::string() : rows.first()[0].asString();
    }
    static double number(SessionDriver& d, const std::string& id)
    {
        const std::string text = d.pages().text(id);
        return text.empty() ? 0 : std::stod(text);
    }

    static TfrmMainDetails& page(SessionDriver& d)
    {
        auto* p = d.pageAs<TfrmMainDetails>();
        if (!p)
            throw std::runtime_error("not on the main page");
        return *p;
    }
    /// Moves d's record screen to staffNo through the search box.
    static void goTo(SessionDriver& d, const std::string& staffNo)
    {
        d.post("cmdFind:click", {}, {{"edtFind", staffNo}});
        d.post("lstFound:choose:0");
        ASSERT_EQ(d.user().CurrentStaffNo, staffNo);
    }
    /// Opens the screen of tag through its bar item.
    static void openScreen(SessionDriver& d, int tag)
    {
        const web::OutlookBar& bar = page(d).bar();
        for (int p = 0; p < bar.panelCount(); ++p)
            for (int i = 0; i < static_cast<int>(bar.panel(p).items.size()); ++i)
                if (bar.item(p, i).tag == tag) {
                    d.post("OutMain:panel:" + std::to_string(p));
                    d.post("OutMain:item:" + std::to_string(p) + ":" + std::to_string(i));
                    ASSERT_EQ(page(d).screenTag(), tag);
                    return;
                }
        FAIL() << "no bar item for " << tag;
    }
    static bool editing(SessionDriver& d) { return page(d).find("cmdSave")->shown(); }
    static bool said(SessionDriver& d, const std::string& text) { return d.lastBody().find(text) != std::string::npos; }
    /// Whether a message box of the last page holds text.
    static bool told(SessionDriver& d, const std::string& text)
    {
        for (const std::string& message : d.pages().messages())
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    }
    /// An item of the combo id other than the one chosen.
    static std::string otherItem(SessionDriver& d, const std::string& id)
    {
        const auto* list = page(d).findAs<web::ComboBox>(id);
        for (int i = 0; i < list->itemCount(); ++i)
            if (list->itemText(i) != list->text() && !list->itemText(i).empty())
                return list->itemText(i);
        return {};
    }
    std::vector<std::string> auditLinesAbout(const std::string& staffNo)
    {
        const std::string file = a_->user().dmMain->wcLogFile.logFileName();
        std::vector<std::string> about;
        if (!fs::exists(file))
            return about;
        bool whole = false;
        for (const std::string& line : readAuditFile(file, whole))
            if (line.find(staffNo) != std::string::npos && line.find("qryEmpDts") != std::string::npos)
                about.push_back(line);
        return about;
    }

    static inline test::TestFolder* folder_ = nullptr;
    static inline bool built_ = false;
    static inline std::string whyNot_;
    static inline std::vector<std::string> staff_;
    std::unique_ptr<SessionDriver> a_;
};

TEST_F(RecordEditTest, HrChangesDepartmentAndAddressAndEverythingThatGoesWithItFollowsTheCommit)
{
    const std::string who = employee(0);
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    goTo(*a_, who);
    a_->pages().click("cmdEdit");
    ASSERT_TRUE(editing(*a_));
    EXPECT_EQ(locksOf(who), 1);
    const std::string department = otherItem(*a_, "RMVEDTDEPARTMENT");
    ASSERT_FALSE(department.empty());
    const int mailsBefore = outboxRows("Address changed");

    a_->pages().choose("RMVEDTDEPARTMENT", department);
    a_->pages().type("RMVEDTADDRESS1", "1 New Street");
    a_->pages().click("cmdSave");

    EXPECT_FALSE(editing(*a_));
    EXPECT_EQ(a_->pages().text("RMVEDTADDRESS1"), "1 New Street");
    EXPECT_EQ(careerRows(who, "Department change"), 1);
    EXPECT_EQ(
        count("data/hospital.fdb", "select count(*) from CAREER where STAFFNO = ? and NEWVALUE = ?", {who, department}),
        1);
    EXPECT_EQ(outboxRows("Address changed"), mailsBefore + 1) << "master2, once";
    EXPECT_EQ(locksOf(who), 0) << "the save released the lock";
    EXPECT_EQ(auditLinesAbout(who).size(), 1U);
}

TEST_F(RecordEditTest, ARefusedOrFailedSaveKeepsTheEditTheLockAndTheTypedValuesAndWritesNothing)
{
    const std::string who = employee(1);
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    goTo(*a_, who);
    a_->pages().click("cmdEdit");
    const std::string department = otherItem(*a_, "RMVEDTDEPARTMENT");
    const int mailsBefore = outboxRows("Address changed");

    // A check refuses: leaving before joining.
    a_->pages().choose("RMVEDTDEPARTMENT", department);
    a_->pages().type("RMVEDTDATEOFLEAVING", "01/01/1990");
    a_->pages().click("cmdSave");
    EXPECT_TRUE(editing(*a_));
    EXPECT_TRUE(said(*a_, "532")) << "numbered message 532";
    EXPECT_EQ(a_->pages().text("RMVEDTDATEOFLEAVING"), "01/01/1990");

    // The database refuses.
    a_->pages().type("RMVEDTDATEOFLEAVING", "");
    a_->pages().type("RMVEDTADDRESS1", kRefusedAddress);
    a_->pages().click("cmdSave");
    EXPECT_TRUE(editing(*a_));
    EXPECT_TRUE(said(*a_, "793"));
    EXPECT_FALSE(said(*a_, "e_refused")) << "no raw exception text";
    EXPECT_EQ(a_->pages().text("RMVEDTADDRESS1"), kRefusedAddress);
    EXPECT_EQ(a_->pages().text("RMVEDTDEPARTMENT"), department);
    EXPECT_EQ(careerRows(who, "Department change"), 0);
    EXPECT_EQ(outboxRows("Address changed"), mailsBefore);
    EXPECT_EQ(locksOf(who), 1);
    EXPECT_TRUE(auditLinesAbout(who).empty());

    // Corrected, the next save writes one of each.
    a_->pages().type("RMVEDTADDRESS1", "2 Good Road");
    a_->pages().click("cmdSave");
    EXPECT_FALSE(editing(*a_));
    EXPECT_EQ(careerRows(who, "Department change"), 1);
    EXPECT_EQ(outboxRows("Address changed"), mailsBefore + 1);
    EXPECT_EQ(locksOf(who), 0);
    EXPECT_EQ(auditLinesAbout(who).size(), 1U);
}

TEST_F(RecordEditTest, TwoSessionsMeetTheLockAndAnotherSessionsAddAndCancelLeavesIt)
{
    const std::string who = employee(2);
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    goTo(*a_, who);
    a_->pages().click("cmdEdit");
    ASSERT_TRUE(editing(*a_));

    SessionDriver b(home());
    ASSERT_TRUE(b.signIn("admin", "1001", "admin"));
    goTo(b, who);
    b.pages().click("cmdEdit");
    EXPECT_FALSE(editing(b));
    EXPECT_TRUE(said(b, "This record is being edited by  hr")) << "792 names the holder";

    // Admin adds an emergency contact of the same employee and gives up.
    openScreen(b, 580);
    b.pages().click("cmdAdd");
    ASSERT_TRUE(editing(b));
    b.pages().click("cmdCancel");
    EXPECT_EQ(locksOf(who), 1) << "hr's lock stays";

    openScreen(b, 590);
    a_->pages().click("cmdCancel");
    EXPECT_EQ(locksOf(who), 0);
    b.pages().click("cmdEdit");
    EXPECT_TRUE(editing(b)) << "free once hr cancelled";
    b.pages().click("cmdCancel");
}

TEST_F(RecordEditTest, RecordChecksRefuseWithTheirMessagesAndKeepTheEdit)
{
    const std::string who = employee(3);
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    goTo(*a_, who);

    struct Case {
        const char* name;
        int screen;
        std::vector<std::pair<std::string, std::string>> typed;
        std::string message;
    };
    const Case cases[] = {
        {"training expiring before its date",
         780,
         {{"RMVEDTDDATE", "10/05/2025"}, {"RMVEDTEXPIRYDATE", "01/05/2025"}},
         "504"},
        {"staff number changed", 590, {{"RMVEDTSTAFFNO", "9999"}}, "533"},
        {"a mandatory field emptied", 590, {{"RMVEDTSTAFFNO", ""}}, "Staff Number  is mandatory."},
        {"a text that is no number", 590, {{"RMVEDTAGE", "forty"}}, "Age: \"forty\" is not a valid value."},
        {"a text longer than its column",
         590,
         {{"RMVEDTKNOWNAS", std::string(101, 'x')}},
         "Known As: the text is longer than the 100 characters the field holds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openScreen(*a_, c.screen);
        if (!page(*a_).find("cmdEdit")->shown())
            a_->pages().click("cmdAdd");
        else
            a_->pages().click("cmdEdit");
        ASSERT_TRUE(editing(*a_));
        for (const auto& [id, text] : c.typed)
            a_->pages().type(id, text);
        a_->pages().click("cmdSave");
        EXPECT_TRUE(editing(*a_));
        EXPECT_TRUE(told(*a_, c.message)) << c.message;
        a_->pages().click("cmdCancel");
        EXPECT_FALSE(editing(*a_));
    }
    EXPECT_EQ(locksOf(who), 0);

    // A leave scheme that no longer exists is not kept.
    auto employees = database();
    const auto scheme = employees.query("select ISCHEMEID from MASTER where STAFFNO = ?", {who}).first()[0];
    employees.execute("update MASTER set ISCHEMEID = 999 where STAFFNO = ?", {who});
    openScreen(*a_, 590);
    a_->pages().click("cmdEdit");
    a_->pages().click("cmdSave");
    EXPECT_TRUE(editing(*a_));
    EXPECT_TRUE(told(*a_, "Error 185")) << testing::PrintToString(a_->pages().messages());
    EXPECT_TRUE(told(*a_, "Please choose a valid leave scheme."));
    a_->pages().click("cmdCancel");
    employees.execute("update MASTER set ISCHEMEID = ? where STAFFNO = ?", {scheme, who});
}

TEST_F(RecordEditTest, ANewFirstEmergencyContactMovesTheOthersDown)
{
    const std::string who = employee(4);
    auto employees = database();
    employees.execute("delete from EMERGENC where STAFFNO = ?", {who});
    employees.execute("insert into EMERGENC (STAFFNO, IKEY, IPRIORITY, ANAME) values (?, 900001, 2, 'Ann')", {who});
    employees.execute("insert into EMERGENC (STAFFNO, IKEY, IPRIORITY, ANAME) values (?, 900002, 3, 'Bob')", {who});
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    goTo(*a_, who);
    openScreen(*a_, 580);
    a_->pages().click("cmdAdd");
    a_->pages().type("RMVEDTANAME", "Cat");
    a_->pages().choose("RMVEDTIPRIORITY", "2");
    a_->pages().click("cmdSave");
    ASSERT_FALSE(editing(*a_));
    std::vector<std::string> order;
    for (const auto& row :
         employees.query("select ANAME, IPRIORITY from EMERGENC where STAFFNO = ? order by IPRIORITY", {who}))
        order.push_back(row[0].asString() + row[1].asString());
    EXPECT_EQ(order, (std::vector<std::string>{"Cat2", "Ann3", "Bob4"}));
}

TEST_F(RecordEditTest, PostsTheUserWasNotOfferedAreRefusedAndChangeNothing)
{
    const std::string who = employee(5);
    // The employee sees no record buttons on the details screen.
    ASSERT_TRUE(a_->signIn("employee", "1005", "employee"));
    for (const char* id : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdSave", "cmdCancel"})
        EXPECT_FALSE(page(*a_).find(id)->shown()) << id;
    for (const char* button : {"cmdEdit", "cmdAdd", "cmdSave", "cmdDelete"}) {
        SCOPED_TRACE(button);
        page(*a_).find(button)->setVisible(true); // a page from before the rights changed
        a_->post(std::string(button) + ":click");
        EXPECT_TRUE(said(*a_, kNoRights));
        EXPECT_FALSE(page(*a_).find("cmdCancel")->shown()) << "not editing";
        EXPECT_EQ(locksOf("1005"), 0);
    }

    // Delete is never offered on the details screen, even to hr.
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    goTo(*a_, who);
    EXPECT_FALSE(page(*a_).find("cmdDelete")->shown());
    page(*a_).find("cmdDelete")->setVisible(true);
    a_->post("cmdDelete:click");
    EXPECT_TRUE(said(*a_, kNoRights));
    EXPECT_EQ(count("data/hospital.fdb", "select count(*) from MASTER where STAFFNO = ?", {who}), 1);

    // Under NoSelfEdit hr may not edit the own record.
    {
        Ini ini(zorvwebIniPath());
        ini.writeBool("Program", "NoSelfEdit", true);
    }
    goTo(*a_, "1003");
    a_->pages().click("cmdEdit");
    EXPECT_TRUE(said(*a_, "You may not edit your own record"));
    EXPECT_FALSE(editing(*a_));
    EXPECT_EQ(locksOf("1003"), 0);
    Ini(zorvwebIniPath()).writeBool("Program", "NoSelfEdit", false);
}

TEST_F(RecordEditTest, AnAbsenceBeyondTheRemainingLeaveIsSavedWithItsDaysAndTheWarning)
{
    const std::string who = employee(6);
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    goTo(*a_, who);
    openScreen(*a_, 710);
    const int mailsBefore = outboxRows("Absence recorded");
    a_->pages().click("cmdAdd");
    a_->pages().type("RMVEDTSTARTDATE", "01/07/2025");
    a_->pages().type("RMVEDTENDDATE", "30/09/2025");
    a_->pages().choose("RMVEDTACATEGORY", "Annual Leave");
    a_->pages().click("cmdSave");
    ASSERT_FALSE(editing(*a_));
    EXPECT_TRUE(said(*a_, "The Leave Allowance for Employee : " + who + " has been exceeded"));
    EXPECT_EQ(outboxRows("Absence recorded"), mailsBefore + 1) << "qryEmpAbs.Insert";
    const auto stored =
        database().query("select DAYSLOST from ABSENCE where STAFFNO = ? and STARTDATE = '2025-07-01'", {who});
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_GT(stored.first()[0].asDouble(), 50.0) << "days lost worked out on save";
    EXPECT_LT(database().query("select LEAVEREMAINING from MASTER where STAFFNO = ?", {who}).first()[0].asDouble(), 0.0)
        << "the balance follows at once";
}

TEST_F(RecordEditTest, DeleteAfterItsQuestionRemovesTheRecordShown)
{
    const std::string who = employee(7);
    auto employees = database();
    employees.execute("insert into EDESTAB (STAFFNO, IESTABNO, DFROM, AESTABLISHMENT) values (?, 900001, "
                      "'2030-01-01', 'Night school')",
                      {who});
    ASSERT_TRUE(a_->signIn("admin", "1001", "admin"));
    goTo(*a_, who);
    openScreen(*a_, 570);
    EXPECT_EQ(a_->pages().text("RMVEDTAESTABLISHMENT"), "Night school");
    EXPECT_TRUE(said(*a_, "data-zw-confirm=")) << "the browser asks first";
    a_->pages().click("cmdDelete");
    EXPECT_EQ(count("data/hospital.fdb", "select count(*) from EDESTAB where STAFFNO = ? and IESTABNO = 900001", {who}),
              0);
    EXPECT_EQ(locksOf(who), 0);
}

TEST_F(RecordEditTest, ValuesOfFieldsTheUserMayNotChangeAreNeverWritten)
{
    ASSERT_TRUE(a_->signIn("supervisor", "1002", "supervisor"));
    a_->post("cmdNext:click"); // a nurse of the supervisor's group
    if (a_->user().CurrentStaffNo == "1002")
        a_->post("cmdPrev:click");
    const std::string nurse = a_->user().CurrentStaffNo;
    ASSERT_NE(nurse, "1002");
    const auto before = database().query("select NPAY, DOB, AGRADE from MASTER where STAFFNO = ?", {nurse});
    a_->pages().click("cmdEdit");
    ASSERT_TRUE(editing(*a_));
    EXPECT_FALSE(page(*a_).find("RMVEDTNPAY")->shown()) << "pay is not on the screen";
    // Pay and birth date are hidden from supervisors; a forged post names them anyway.
    a_->post("cmdSave:click", {}, {{"RMVEDTNPAY", "99999"}, {"RMVEDTDOB", "01/01/1950"}, {"RMVEDTKNOWNAS", "Nurse K"}});
    EXPECT_FALSE(editing(*a_)) << testing::PrintToString(a_->pages().messages());
    const auto after = database().query("select NPAY, DOB, AGRADE, KNOWNAS from MASTER where STAFFNO = ?", {nurse});
    EXPECT_EQ(after.first()["KNOWNAS"].asString(), "Nurse K") << "what the supervisor may change is saved";
    for (const char* field : {"NPAY", "DOB", "AGRADE"})
        EXPECT_EQ(after.first()[field].asString(), before.first()[field].asString()) << field;
}

TEST_F(RecordEditTest, ANewEmployeeIsSavedWithTheHrLinkAndAJoinedEntryAndItsNumberCannotBeTakenTwice)
{
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    auto addEmployee = [&](const std::string& staffNo) {
        a_->pages().click("cmdAdd");
        ASSERT_TRUE(editing(*a_));
        a_->pages().type("RMVEDTSTAFFNO", staffNo);
        a_->pages().type("RMVEDTFORENAMES", "Nora");
        a_->pages().type("RMVEDTSURNAME", "Quinn");
        a_->pages().choose("RMVEDTDEPARTMENT", otherItem(*a_, "RMVEDTDEPARTMENT"));
        a_->pages().choose("RMVEDTPAYPERIOD", otherItem(*a_, "RMVEDTPAYPERIOD"));
        a_->pages().type("RMVEDTDATEOFJOIN", "02/06/2025");
        a_->pages().click("cmdSave");
    };
    addEmployee("2001");
    ASSERT_FALSE(editing(*a_)) << testing::PrintToString(a_->pages().messages());
    EXPECT_EQ(count("data/hospital.fdb", "select count(*) from MASTER where STAFFNO = '2001'", {}), 1);
    EXPECT_EQ(count("data/global.fdb", "select count(*) from T_HRLNK where STAFFNO = '2001'", {}), 1);
    EXPECT_EQ(count("data/hospital.fdb",
                    "select count(*) from CAREER where STAFFNO = '2001' and AEVENT = 'Joined' and DDATE = '2025-06-02'",
                    {}),
              1);
    EXPECT_EQ(a_->user().CurrentStaffNo, "2001") << "the new record is shown";
    a_->pages().click("cmdEdit");
    a_->pages().type("RMVEDTSURNAME", "Quinn-Hart");
    a_->pages().click("cmdSave");
    EXPECT_EQ(
        count("data/global.fdb", "select count(*) from T_HRLNK where STAFFNO = '2001' and ASURNAME = 'Quinn-Hart'", {}),
        1)
        << "a changed name reaches the link";

    addEmployee("2001");
    EXPECT_TRUE(editing(*a_));
    EXPECT_TRUE(told(*a_, "Error 534")) << testing::PrintToString(a_->pages().messages());
    a_->pages().click("cmdCancel");
    EXPECT_EQ(count("data/hospital.fdb", "select count(*) from MASTER where STAFFNO = '2001'", {}), 1);
}

TEST_F(RecordEditTest, APayRecordFilledFromGradeAndPointCommitsWithItsCopyOnTheEmployee)
{
    const std::string who = employee(8);
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    goTo(*a_, who);
    openScreen(*a_, 600);
    auto addPay = [&](const std::string& from, const std::string& to, const std::string& grade,
                      const std::string& point) {
        a_->pages().click("cmdAdd");
        ASSERT_TRUE(editing(*a_));
        a_->pages().type("RMVEDTFROMDATE", from);
        a_->pages().type("RMVEDTDTODATE", to);
        a_->pages().choose("RMVEDTAGRADE", grade);
        a_->pages().choose("RMVEDTAPOINT", point);
    };
    const std::string grade = otherItem(*a_, "RMVEDTAGRADE");
    ASSERT_FALSE(grade.empty());
    addPay("01/06/2025", "", grade, "Point 1");
    EXPECT_GT(number(*a_, "RMVEDTNPAY"), 0) << "the point's pay";
    EXPECT_GT(number(*a_, "RMVEDTCONTRACTUALHOURS"), 0) << "the grade's hours";
    EXPECT_EQ(a_->pages().text("RMVEDTACURRENCY"), "EUR");
    EXPECT_EQ(a_->pages().text("RMVEDTPAYPERIOD"), "Monthly");
    a_->pages().click("cmdSave");
    ASSERT_FALSE(editing(*a_)) << testing::PrintToString(a_->pages().messages());
    const auto pay =
        database().query("select NPAY, MONTHLYPAY from PAYHIST where STAFFNO = ? and FROMDATE = '2025-06-01'", {who});
    ASSERT_EQ(pay.size(), 1U);
    const double npay = pay.first()["NPAY"].asDouble();
    EXPECT_NEAR(pay.first()["MONTHLYPAY"].asDouble(), npay / 12, 0.005);
    auto master = [&] {
        return database().query("select NPAY, AGRADE, POINTONSCALE from MASTER where STAFFNO = ?", {who}).first();
    };
    EXPECT_DOUBLE_EQ(master()["NPAY"].asDouble(), npay);
    EXPECT_EQ(master()["AGRADE"].asString(), grade);
    EXPECT_EQ(master()["POINTONSCALE"].asString(), "Point 1");

    // Neither a refused record nor one whose copy the database refuses changes the employee.
    const std::string otherGrade = otherItem(*a_, "RMVEDTAGRADE");
    addPay("20/06/2025", "10/06/2025", otherGrade, kRefusedPoint);
    a_->pages().click("cmdSave");
    EXPECT_TRUE(editing(*a_));
    EXPECT_TRUE(said(*a_, "818"));
    EXPECT_EQ(master()["AGRADE"].asString(), grade);

    a_->pages().type("RMVEDTDTODATE", "");
    a_->pages().click("cmdSave");
    EXPECT_TRUE(editing(*a_));
    EXPECT_TRUE(said(*a_, "793"));
    EXPECT_EQ(master()["AGRADE"].asString(), grade);
    EXPECT_EQ(
        count("data/hospital.fdb", "select count(*) from PAYHIST where STAFFNO = ? and FROMDATE = '2025-06-20'", {who}),
        0)
        << "the pay record and its copy commit together";
    a_->pages().click("cmdCancel");
}

TEST_F(RecordEditTest, AnAttachmentIsStoredInsideAttachWithItsRowAndDownloadsAgain)
{
    const std::string who = employee(9);
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    goTo(*a_, who);
    openScreen(*a_, 640);
    a_->pages().click("cmdAdd");
    a_->pages().type("RMVEDTACOMMENT", "Signed contract");
    a_->pages().click("cmdSave");
    EXPECT_TRUE(editing(*a_));
    EXPECT_TRUE(told(*a_, "Please choose a file to attach."));
    EXPECT_EQ(count("data/hospital.fdb", "select count(*) from FILES where STAFFNO = ?", {who}), 0);

    const fs::path upload = folder_->path() / "upload.tmp";
    std::ofstream(upload) << "signed by both";
    const std::string before = [] {
        std::ifstream in(home() / "zorvweb.ini");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    a_->pages().requestBase().form.addFile({"uplAttachment", "..\\..\\zorvweb.ini", "text/plain", upload.string(), 14});
    a_->pages().click("cmdSave");
    a_->pages().requestBase().form = web::PostedForm();
    ASSERT_FALSE(editing(*a_)) << testing::PrintToString(a_->pages().messages());

    const fs::path stored = home() / "data/global/Attach/zorvweb.ini";
    std::ifstream in(stored);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "signed by both");
    std::ifstream ini(home() / "zorvweb.ini");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ini), {}), before) << "the path stays inside Attach";
    const auto row = database().query("select FILENAME, AFILE, APATH, ACOMMENT from FILES where STAFFNO = ?", {who});
    ASSERT_EQ(row.size(), 1U);
    EXPECT_EQ(row.first()["FILENAME"].asString(), "zorvweb.ini");
    EXPECT_EQ(row.first()["AFILE"].asString(), "zorvweb.ini");
    EXPECT_EQ(row.first()["APATH"].asString(), "data/global/Attach/");
    EXPECT_EQ(row.first()["ACOMMENT"].asString(), "Signed contract");

    a_->pages().click("cmdAttachmentFile");
    const std::string& body = a_->lastBody();
    const auto at = body.find("/download?t=");
    ASSERT_NE(at, std::string::npos);
    const auto start = at + std::string("/download?t=").size();
    const auto download = a_->session().takeDownload(body.substr(start, body.find('"', start) - start));
    ASSERT_TRUE(download.has_value());
    EXPECT_TRUE(fs::equivalent(download->path, stored));

    // A name posted in place of a file never points the record at another file.
    a_->pages().click("cmdEdit");
    a_->post("cmdSave:click", {}, {{"RMVEDTFILENAME", "1004-contract.txt"}});
    EXPECT_FALSE(editing(*a_));
    EXPECT_EQ(database().query("select FILENAME from FILES where STAFFNO = ?", {who}).first()[0].asString(),
              "zorvweb.ini");
}

TEST_F(RecordEditTest, ABookedAbsenceCommitsWithItsCareerRowAndARefusedOneLeavesNone)
{
    const std::string who = employee(10);
    database("data/global.fdb")
        .execute("insert into T_EVTCAR (ADATASET, LTRIGGER, AEVENTFIELDDESC, AEVENTFIELDNAME, ADATEFIELD, "
                 "ADESCRIPTION) values ('qryEmpAbs', 'TRUE', '<<On New Record>>', '<<NA>>', 'StartDate', "
                 "'Absence booked')");
    data::ReferenceCache::instance().clear();
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    data::TdmMain& dmMain = *a_->user().dmMain;
    leave::LeaveBooking booking;
    booking.staffNo = who;
    booking.category = "Annual Leave";
    booking.reason = kRefusedReason;
    booking.isAnnualLeave = true;
    booking.start = DateTime{Date{2025, 11, 3}};
    booking.end = DateTime{Date{2025, 11, 4}};
    booking.days = 2;
    const leave::BookingResult refused =
        leave::BookLeaveAbsence(dmMain, booking, pagekit::absenceBookingServices(dmMain, ""));
    EXPECT_FALSE(refused.booked);
    EXPECT_EQ(careerRows(who, "Absence booked"), 0);

    booking.reason = "Autumn break";
    const leave::BookingResult booked =
        leave::BookLeaveAbsence(dmMain, booking, pagekit::absenceBookingServices(dmMain, ""));
    EXPECT_TRUE(booked.booked) << booked.failure;
    EXPECT_EQ(count("data/hospital.fdb",
                    "select count(*) from CAREER where STAFFNO = ? and AEVENT = 'Absence booked' and DDATE = "
                    "'2025-11-03'",
                    {who}),
              1);
    database("data/global.fdb").execute("delete from T_EVTCAR where ADESCRIPTION = 'Absence booked'");
    data::ReferenceCache::instance().clear();
}

TEST_F(RecordEditTest, ADeletedAbsenceGetsItsCareerRowAndMailOnlyOnceTheDeleteCommitted)
{
    const std::string who = employee(11);
    auto employees = database();
    employees.execute("insert into ABSENCE (STAFFNO, IKEY, STARTDATE, ENDDATE, ACATEGORY, AREASON) values (?, "
                      "900001, '2030-03-04', '2030-03-05', 'Annual Leave', ?)",
                      {who, std::string(kKeptReason)});
    const char* subject = "Absence record removed";
    const int mailsBefore = outboxRows(subject);
    ASSERT_TRUE(a_->signIn("hr", "1003", "hr"));
    goTo(*a_, who);
    openScreen(*a_, 710);
    ASSERT_EQ(a_->pages().text("RMVEDTSTARTDATE"), "04/03/2030");
    auto stored = [&] {
        return count("data/hospital.fdb", "select count(*) from ABSENCE where STAFFNO = ? and IKEY = 900001", {who});
    };

    a_->pages().click("cmdDelete");
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(careerRows(who, subject), 0);
    EXPECT_EQ(outboxRows(subject), mailsBefore);

    EXPECT_EQ(a_->pages().text("RMVEDTSTARTDATE"), "04/03/2030") << "the record stays shown";
    employees.execute("update ABSENCE set AREASON = 'Moved' where STAFFNO = ? and IKEY = 900001", {who});
    a_->pages().click("cmdDelete");
    EXPECT_EQ(stored(), 0) << testing::PrintToString(a_->pages().messages());
    EXPECT_EQ(count("data/hospital.fdb",
                    "select count(*) from CAREER where STAFFNO = ? and AEVENT = ? and DDATE = '2030-03-04'",
                    {who, std::string(subject)}),
              1);
    ASSERT_EQ(outboxRows(subject), mailsBefore + 1);
    const std::string body = lastMailBody(subject);
    EXPECT_NE(body.find("(Annual Leave)"), std::string::npos) << body;
    EXPECT_EQ(body.find("%STARTDATE%"), std::string::npos) << "the deleted row's values fill the mail";
}

TEST_F(RecordEditTest, ALoginLongerThanTheLockColumnIsNamedByItsLockAndReleasesItOnSave)
{
    const std::string login = "catherine.fitzgerald-obr1"; // 25 characters; the lock keeps 20
    ASSERT_EQ(login.size(), 25U);
    auto web = database("data/web.fdb");
    web.execute("insert into TLOGIN (AUSER, ASTAFFNO, APASSWORD, APROFILE, AGROUP, LASTDB, ALANGUAGE) select cast(? "
                "as varchar(30)), ASTAFFNO, APASSWORD, APROFILE, AGROUP, LASTDB, ALANGUAGE from TLOGIN where AUSER "
                "= 'hr'",
                {login});
    web.execute("insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS, IKEY) select cast(? as varchar(30)), ASCREEN, "
                "ARIGHTS, IKEY + 800000 from TUSERSEC where AUSER = 'hr'",
                {login});
    const std::string who = employee(12);
    ASSERT_TRUE(a_->signIn(login, "1003", "hr"));
    goTo(*a_, who);
    a_->pages().click("cmdEdit");
    ASSERT_TRUE(editing(*a_));
    EXPECT_EQ(locksOf(who), 1);

    SessionDriver b(home());
    ASSERT_TRUE(b.signIn("admin", "1001", "admin"));
    goTo(b, who);
    b.pages().click("cmdEdit");
    EXPECT_FALSE(editing(b));
    EXPECT_TRUE(said(b, "This record is being edited by  " + login.substr(0, 20)));

    a_->pages().type("RMVEDTKNOWNAS", "Kit");
    a_->pages().click("cmdSave");
    EXPECT_FALSE(editing(*a_)) << testing::PrintToString(a_->pages().messages());
    EXPECT_EQ(locksOf(who), 0) << "released in the save's commit";
    b.pages().click("cmdEdit");
    EXPECT_TRUE(editing(b));
    b.pages().click("cmdCancel");
}

} // namespace
} // namespace zorv::records
