/*
 * Tests FindNotifyRecipients, which fills a list with the employee's own address first and then
 * the managers found in the way the settings' manager type chooses. The fixture seeds employees
 * whose master fields name a manager by name, by a list of addresses or by staff number, and adds
 * one substitute-table row. find() runs the search for one staff number on behalf of an acting
 * staff number.
 */
#include "MailFixture.h"

#include "mail/MailSettings.h"
#include "mail/Recipients.h"

#include <gtest/gtest.h>

namespace zorv::test {
namespace {

using Addresses = std::vector<std::string>;

class RecipientsTest : public MailTest {
protected:
    RecipientsTest()
    {
        // Ann (100) is the requester; Mary (200) manages her by name and
        // field, and Pat (500) by staff number; Sam (300) supervises Ann
        // through the substitute table.
        addEmployee("100", "Ann", "Byrne", "ann@hospital.example", "mary manager", "boss1@hospital.example; "
                                                                                   "boss2@hospital.example");
        addEmployee("200", "Mary", "Manager", "mary@hospital.example", "", "200");
        addEmployee("300", "Sam", "Supervisor", "SAM@hospital.example");
        addEmployee("400", "Nora", "Nobody", "");
        addEmployee("500", "Pat", "Porter", "pat@hospital.example", "", "200");
        hospital()->execute("insert into TEMPSUB (STAFFNO, IKEY, ASUBSTAFFNO) values ('300', 1, '100')");
    }

    // The acting number defaults to 999, which the fixture never adds, so the do-not-email-self
    // flag can drop nobody unless a test passes a real acting employee.
    Addresses find(const std::string& staffNo, const mail::RecipientSettings& settings,
                   const std::string& acting = "999")
    {
        Addresses list;
        mail::FindNotifyRecipients(*hospital(), staffNo, acting, settings, list);
        return list;
    }
};

struct ManagerCase {
    const char* name;
    const char* staffNo;
    const char* managerType;
    const char* field;
    Addresses expected;
};

TEST_F(RecipientsTest, EachManagerTypeFindsItsManagersAfterTheEmployee)
{
    // Each case gives the settings as manager type, field and do-not-email-self. Mary's own field
    // holds 200, her own staff number, so she is listed once and not twice.
    const ManagerCase cases[] = {
        {"substitute table by default", "100", "Manager", "User1", {"ann@hospital.example", "SAM@hospital.example"}},
        {"unknown type falls back to the substitute table", "100", "Boss", "User1",
         {"ann@hospital.example", "SAM@hospital.example"}},
        {"address field in any case, several addresses", "100", "emailField", "User2",
         {"ann@hospital.example", "boss1@hospital.example", "boss2@hospital.example"}},
        {"manager's name, case ignored", "100", "MANAGERNAME", "User1",
         {"ann@hospital.example", "mary@hospital.example"}},
        {"manager's staff number", "500", "staffno", "User2", {"pat@hospital.example", "mary@hospital.example"}},
        {"own staff number: found once", "200", "StaffNo", "User2", {"mary@hospital.example"}},
        {"field that is no master column", "100", "EmailField", "EMAIL from master --", {"ann@hospital.example"}},
    };
    for (const ManagerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE puts the case name on any failure inside the loop.
        EXPECT_EQ(find(c.staffNo, {c.managerType, c.field, false}), c.expected);
    }
    // The field value that is no master column is reported in the error log, and the search still
    // returns Ann's own address.
    EXPECT_NE(errorLog().find("EMAIL from master --"), std::string::npos);
}

TEST_F(RecipientsTest, DoNotEmailSelfDropsTheActingManagerFoundThroughTheSubstituteTable)
{
    const mail::RecipientSettings settings{"Manager", "User1", true};
    // With the flag set and Sam (300) acting, Sam's address found through TEMPSUB is left out. The
    // second call, with the flag off, shows that he is listed otherwise.
    EXPECT_EQ(find("100", settings, "300"), Addresses{"ann@hospital.example"});
    EXPECT_EQ(find("100", {"Manager", "User1", false}, "300"),
              (Addresses{"ann@hospital.example", "SAM@hospital.example"}));
}

TEST_F(RecipientsTest, NoAddressAndNoManagerGivesNobody)
{
    // Nora (400) has an empty address and no manager under either type, so the list stays empty
    // rather than holding a blank entry.
    EXPECT_TRUE(find("400", {"Manager", "User1", false}).empty());
    EXPECT_TRUE(find("400", {"StaffNo", "User2", false}).empty());
}

} // namespace
} // namespace zorv::test
