// The employee picker on a real employee database: the order of the steps
// (configured sort, equal and NULL sort values, the staff number as the last
// key), the ends of the set, the rights that restrict it, and choices from
// outside it.

#include "TestInstallation.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Dataset.h"
#include "data/ReferenceCache.h"
#include "data/TdmMain.h"
#include "pagekit/EmployeePicker.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "web/Page.h"
#include "web/WebApplication.h"
#include "web/WebSession.h"
#include "web/controls/ComboBox.h"
#include "web/controls/Label.h"

#include <gtest/gtest.h>

#include <optional>

namespace zorv::pagekit {
namespace {

constexpr const char* kSelect = "select * from master a";
constexpr int kMaxSteps = 50;

/// A page with nothing but the picker; it records the changes the picker reports.
class PickerPage : public web::Page {
public:
    PickerPage(web::WebSession& session, EmployeePicker::DataModule dataModule, EmployeePicker::Form form)
        : Page(session, "PickerPage")
    {
        picker = add<EmployeePicker>("regWho", std::move(dataModule), form);
        picker->onChange = [this](const std::string& staffNo) { changes.push_back(staffNo); };
    }
    EmployeePicker* picker;
    std::vector<std::string> changes;
};

class NullApplication : public web::WebApplication {
    void sessionStarted(web::WebSession&) override {}
    void sessionClosed(web::WebSession&) override {}
    void sessionException(web::WebSession&, const std::exception&) override {}
    void openStartPage(web::WebSession&) override {}
};

struct Employee {
    std::string staffNo;
    std::optional<std::string> forenames;
    std::optional<std::string> surname;
};

class EmployeePickerTest : public ::testing::Test {
protected:
    EmployeePickerTest()
    {
        data::ReferenceCache::instance().clear();
        user.UserName = "ann";
        user.Language = "EN";
        user.SecurityCode = "clerk";
        user.StaffNo = "30";
        user.dmMain->ConnectEmployeeDatabase("Hospital");
    }
    ~EmployeePickerTest() override
    {
        user.RequestFinished();
        data::ReferenceCache::instance().clear();
    }

    void setSort(const std::string& sort) { Ini(zorvwebIniPath()).writeString("master", "sort", sort); }
    void addEmployees(const std::vector<Employee>& rows)
    {
        // The absence class of the profile's current employees, which the set lists.
        for (const Employee& e : rows)
            employee.execute("insert into MASTER (STAFFNO, FORENAMES, SURNAME, ABSCLASS) values (?, ?, ?, 'Current')",
                             {e.staffNo, db::Value(e.forenames), db::Value(e.surname)});
    }
    void addToGroup(const std::string& group, const std::vector<std::string>& staffNos)
    {
        for (const std::string& staffNo : staffNos)
            employee.execute("insert into GROUPS (GROUPNAME, STAFFNO) values (?, ?)", {group, staffNo});
    }

    PickerPage& openPage(EmployeePicker::Form form = EmployeePicker::Form::Buttons)
    {
        page = &session.open<PickerPage>([this]() -> data::TdmMain& { return *user.dmMain; }, form);
        show("");
        return *page;
    }
    /// What the page does with a staff number: open its employee set through the picker.
    std::string show(const std::string& staffNo)
    {
        return page->picker->open(user.dmMain->dataset("qryEmpDts"), kSelect, staffNo);
    }
    /// A click as a post runs it; the page then opens the employee the picker moved to.
    void click(const std::string& button)
    {
        ASSERT_TRUE(page->dispatch(web::Event{button, "click"})) << button;
        show(page->picker->staffNo());
    }
    /// The staff numbers a run of one button reaches from where the picker is, until it stays.
    std::vector<std::string> run(const std::string& button)
    {
        std::vector<std::string> seen{page->picker->staffNo()};
        for (int i = 0; i < kMaxSteps; ++i) {
            const std::size_t changes = page->changes.size();
            click(button);
            if (page->picker->staffNo() == seen.back()) {
                EXPECT_EQ(page->changes.size(), changes) << "a step that stays reports no change";
                break;
            }
            seen.push_back(page->picker->staffNo());
        }
        return seen;
    }
    std::string shownLabel(const char* id) const { return page->findAs<web::Label>(id)->caption(); }

    test::TestInstallation installation{{"Hospital"}};
    data::Tdmdata& shared = installation.open();
    db::Connection employee = installation.attach(installation.path("data/Hospital.fdb"));
    db::Connection central = installation.attach(installation.databaseFile("central"));
    db::Connection web = installation.attach(installation.databaseFile("web"));
    NullApplication application;
    web::WebSession session{"picker-test", application};
    web::CurrentSessionScope scope{&session};
    session::TUserSession user{[this] { return &shared; }};
    PickerPage* page = nullptr;
};

struct OrderCase {
    const char* name;
    std::string sort;
    std::vector<Employee> employees;
    std::vector<std::string> expected; // the whole set in order
};

TEST_F(EmployeePickerTest, StepsFollowTheSortWithTheStaffNumberBreakingTies)
{
    const OrderCase cases[] = {
        {"equal surnames follow their staff numbers",
         "Surname",
         {{"30", "Cy", "Byrne"}, {"10", "Ann", "Byrne"}, {"20", "Bo", "Ahern"}, {"40", "Di", "Byrne"}},
         {"20", "10", "30", "40"}},
        {"NULL surnames come first",
         "Surname",
         {{"50", "Ed", std::nullopt}, {"10", "Ann", "Byrne"}, {"30", "Cy", std::nullopt}, {"20", "Bo", "Ahern"}},
         {"30", "50", "20", "10"}},
        {"descending keys put NULLs last, a second key inside equal surnames",
         "Surname desc, Forenames",
         {{"10", "Ann", "Byrne"},
          {"20", std::nullopt, "Byrne"},
          {"30", "Cy", "Ahern"},
          {"40", "Bob", std::nullopt},
          {"50", "Al", "Byrne"},
          {"60", "Al", "Byrne"}},
         {"20", "50", "60", "10", "30", "40"}},
        {"no sort: the staff numbers as text",
         "",
         {{"2", "Bo", "Ahern"}, {"10", "Ann", "Byrne"}, {"30", "Cy", "Cole"}},
         {"10", "2", "30"}},
        {"a sort that is not a list of columns is ignored",
         "Surname; delete from master",
         {{"2", "Bo", "Cole"}, {"10", "Ann", "Byrne"}},
         {"10", "2"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        employee.execute("delete from MASTER");
        addEmployees(c.employees);
        setSort(c.sort);
        openPage();
        EXPECT_EQ(page->picker->staffNo(), c.expected.front()) << "the set opens on its first employee";
        EXPECT_EQ(run("cmdNext"), c.expected);
        const std::vector<std::string> backwards(c.expected.rbegin(), c.expected.rend());
        EXPECT_EQ(run("cmdPrev"), backwards);
        EXPECT_EQ(page->changes.size(), 2 * (c.expected.size() - 1));
        page->release();
    }
}

TEST_F(EmployeePickerTest, RightsDecideWhoIsReachable)
{
    setSort("Surname");
    addEmployees({{"10", "Ann", "Byrne"},
                  {"20", "Bo", "Ahern"},
                  {"30", "Cy", "Cole"},
                  {"40", "Di", "Doyle"},
                  {"50", "Ed", "Evans"}});
    addToGroup("Ward", {"10", "20", "40"});
    struct Case {
        const char* name;
        std::string group;
        std::vector<std::string> excluded;
        bool supervisorView;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"group members", "Ward", {}, false, {"20", "10", "40"}},
        {"group members without the excluded", "Ward", {"20"}, false, {"10", "40"}},
        // The "or own record" of the supervisor view must not leak past the step's own condition.
        {"supervisor view adds the own record", "Ward", {"20"}, true, {"10", "30", "40"}},
        {"view self only", std::string(data::kViewSelfOnly), {}, false, {"30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data::ReferenceCache::instance().clear();
        central.execute("delete from TSECREC");
        web.execute("delete from TUSERSEC");
        for (const std::string& staffNo : c.excluded)
            central.execute("insert into TSECREC (AUSERCODE, STAFFNO) values ('clerk', ?)", {staffNo});
        if (c.supervisorView)
            web.execute("insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS, IKEY) values ('ann', ?, 'YES', 1)",
                        {std::string(data::kSupervisorViewScreen)});
        user.Group = c.group;
        openPage();
        EXPECT_EQ(run("cmdNext"), c.expected);
        EXPECT_EQ(run("cmdPrev"), std::vector<std::string>(c.expected.rbegin(), c.expected.rend()));
        // A staff number outside the set is neither opened nor chosen.
        EXPECT_EQ(show("50"), c.expected.front());
        EXPECT_FALSE(page->picker->choose("50"));
        page->release();
    }
}

TEST_F(EmployeePickerTest, ShowsTheEmployeeAndStepsFromOneThatLeftTheSet)
{
    setSort("Surname");
    addEmployees({{"10", "Ann", "Byrne"}, {"20", std::nullopt, "Ahern"}, {"30", "Cy", "Cole"}});
    openPage();
    EXPECT_EQ(shownLabel("lblStaffno"), "20");
    EXPECT_EQ(shownLabel("lblName"), "Ahern");
    click("cmdNext");
    EXPECT_EQ(shownLabel("lblStaffno"), "10");
    EXPECT_EQ(shownLabel("lblName"), "Ann Byrne");
    // The shown employee is deleted by someone else: the next step starts again at the first.
    employee.execute("delete from MASTER where STAFFNO = '10'");
    click("cmdNext");
    EXPECT_EQ(page->picker->staffNo(), "20");
    EXPECT_EQ((std::vector<std::string>{"10", "20"}), page->changes);
}

TEST_F(EmployeePickerTest, ListOffersTheSetAndRefusesAChoiceOutsideIt)
{
    setSort("Surname");
    addEmployees({{"10", "Ann", "Byrne"}, {"20", "Bo", "Ahern"}, {"30", "Cy", "Cole"}, {"40", "Di", "Doyle"}});
    addToGroup("Ward", {"10", "20", "40"});
    user.Group = "Ward";
    openPage(EmployeePicker::Form::List);
    auto* list = page->findAs<web::ComboBox>("cboEmployee");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 3);
    EXPECT_EQ(list->itemValue(0), "20");
    EXPECT_EQ(list->itemText(1), "10  -  Ann Byrne");
    EXPECT_EQ(list->value(), "20") << "the shown employee is chosen";

    auto choose = [&](int index) {
        web::PostedForm form;
        form.add("cboEmployee", std::to_string(index));
        page->applyPosted(form);
        page->dispatch(web::Event{"cboEmployee", "change"});
    };
    choose(2);
    EXPECT_EQ(page->changes, std::vector<std::string>{"40"});
    show(page->picker->staffNo());

    // Someone takes 10 out of the group after the list was shown: choosing it now is refused.
    employee.execute("delete from GROUPS where STAFFNO = '10'");
    choose(1);
    EXPECT_EQ(page->changes, std::vector<std::string>{"40"});
    EXPECT_EQ(page->picker->staffNo(), "40");
    EXPECT_EQ(list->itemCount(), 2) << "the list is made again from the set";
    EXPECT_EQ(list->value(), "40");
    ASSERT_EQ(session.pendingMessages().size(), 1U);
    EXPECT_EQ(session.pendingMessages().front(), session::kNoRightsMessage);
}

TEST(EmployeeSetTest, AConditionJoinsTheRestrictionWithoutChangingItsMeaning)
{
    const std::string select = "select * from master a";
    struct Case {
        std::string conditions;
        std::string expected;
    };
    const Case cases[] = {
        // No restriction at all (an administrator without a group).
        {"", " where STAFFNO = ?"},
        {" where StaffNo not in ( ? ) and upper(aBSClass) = upper(?)",
         " where (StaffNo not in ( ? ) and upper(aBSClass) = upper(?)) and STAFFNO = ?"},
        // The supervisor view's "or own record" stays inside the brackets.
        {" where ((staffno in (select staffno from groups where upper(groups.GroupName) = upper(?))) or "
         "(upper(staffno) = ?)) ",
         " where (((staffno in (select staffno from groups where upper(groups.GroupName) = upper(?))) or "
         "(upper(staffno) = ?)) ) and STAFFNO = ?"},
        {" WHERE upper(staffno) = ? ", " WHERE (upper(staffno) = ? ) and STAFFNO = ?"},
    };
    for (const Case& c : cases) {
        const data::BoundSql made =
            withCondition({select + c.conditions, {std::string("x")}}, "STAFFNO = ?", {std::string("y")}, select.size());
        EXPECT_EQ(made.sql, select + c.expected) << c.conditions;
        EXPECT_EQ(made.params, (db::Params{std::string("x"), std::string("y")})) << "the condition's values follow";
    }
    // A select list that happens to hold the word is not taken for the conditions.
    const std::string odd = "select a.NOWHERE from master a";
    EXPECT_EQ(withCondition({odd + " where A = ?", {}}, "B = ?", {}, odd.size()).sql,
              odd + " where (A = ?) and B = ?");
}

} // namespace
} // namespace zorv::pagekit
