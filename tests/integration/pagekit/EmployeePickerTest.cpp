// The employee picker on a real employee database: the order of the steps
// (configured sort, equal and NULL sort values, the staff number as the last
// key), the ends of the set, the rights that restrict it, and choices from
// outside it.

#include "EmployeeSetFixture.h"

#include "session/ActionRights.h"
#include "web/controls/ComboBox.h"

#include <algorithm>
#include <tuple>

namespace zorv::pagekit {
namespace {

class EmployeePickerTest : public EmployeeSetFixture {};

struct OrderCase {
    const char* name;
    std::string sort;
    std::vector<Employee> employees;
    std::vector<std::string> expected; // the whole set in order
};

/// More employees than a step reads ahead, in runs of equal surnames that
/// the read-ahead crosses: in staff-number order as text within each surname.
OrderCase longWalk()
{
    OrderCase c{"a walk longer than a step reads ahead", "Surname", {}, {}};
    const char* surnames[] = {"Cole", "Ahern", "Byrne"};
    const int count = 2 * EmployeeSet::kStepAhead + 7;
    for (int i = 1; i <= count; ++i)
        c.employees.push_back({std::to_string(i), "F", surnames[i % 3]});
    std::vector<Employee> sorted = c.employees;
    std::sort(sorted.begin(), sorted.end(), [](const Employee& a, const Employee& b) {
        return std::tie(*a.surname, a.staffNo) < std::tie(*b.surname, b.staffNo);
    });
    for (const Employee& e : sorted)
        c.expected.push_back(e.staffNo);
    return c;
}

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
        longWalk(),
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

TEST_F(EmployeePickerTest, ShowsTheEmployeeAndStepsOnFromWhereTheUserWas)
{
    setSort("Surname");
    addEmployees({{"10", "Ann", "Byrne"}, {"20", std::nullopt, "Ahern"}, {"30", "Cy", "Cole"}, {"40", "Di", "Doyle"}});
    openPage();
    EXPECT_EQ(shownLabel("lblStaffno"), "20");
    EXPECT_EQ(shownLabel("lblName"), "Ahern");
    click("cmdNext");
    EXPECT_EQ(shownLabel("lblStaffno"), "10");
    EXPECT_EQ(shownLabel("lblName"), "Ann Byrne");
    // The shown employee is deleted by someone else: the step goes on from where the user was.
    employee.execute("delete from MASTER where STAFFNO = '10'");
    click("cmdNext");
    EXPECT_EQ(page->picker->staffNo(), "30");
    // The page does not open the one the picker moved to: the next step reads that one's position,
    // and when it is gone, starts again at the first.
    ASSERT_TRUE(page->dispatch(web::Event{"cmdNext", "click"}));
    EXPECT_EQ(page->picker->staffNo(), "40");
    employee.execute("delete from MASTER where STAFFNO = '40'");
    ASSERT_TRUE(page->dispatch(web::Event{"cmdPrev", "click"}));
    EXPECT_EQ(page->picker->staffNo(), "20");
    EXPECT_EQ(page->changes, (std::vector<std::string>{"10", "30", "40", "20"}));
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
