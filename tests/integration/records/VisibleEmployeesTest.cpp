#include "records/VisibleEmployees.h"

#include <gtest/gtest.h>

namespace zorv::records {
namespace {

TEST(VisibleEmployeesTest, TheStaffNumberJoinsTheRestrictionWithoutChangingItsMeaning)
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
        const data::BoundSql made = withStaffNo({select + c.conditions, {std::string("x")}}, select.size());
        EXPECT_EQ(made.sql, select + c.expected) << c.conditions;
        EXPECT_EQ(made.params.size(), 1u) << "the caller adds the staff number";
    }
    // A select list that happens to hold the word is not taken for the conditions.
    const std::string odd = "select a.NOWHERE from master a";
    EXPECT_EQ(withStaffNo({odd + " where A = ?", {}}, odd.size()).sql, odd + " where (A = ?) and STAFFNO = ?");
}

} // namespace
} // namespace zorv::records
