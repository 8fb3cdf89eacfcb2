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
        // Ann (100) is the requester; Mary (200) manages her by name, number
        // and field; Sam (300) supervises her through the substitute table.
        addEmployee("100", "Ann", "Byrne", "ann@hospital.example", "mary manager", "boss1@hospital.example; "
                                                                                   "boss2@hospital.example");
        addEmployee("200", "Mary", "Manager", "mary@hospital.example", "", "200");
        addEmployee("300", "Sam", "Supervisor", "SAM@hospital.example");
        addEmployee("400", "Nora", "Nobody", "");
        hospital()->execute("insert into TEMPSUB (STAFFNO, IKEY, ASUBSTAFFNO) values ('300', 1, '100')");
    }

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
    const char* managerType;
    const char* field;
    Addresses expected;
};

TEST_F(RecipientsTest, EachManagerTypeFindsItsManagersAfterTheEmployee)
{
    const ManagerCase cases[] = {
        {"substitute table by default", "Manager", "User1", {"ann@hospital.example", "SAM@hospital.example"}},
        {"unknown type falls back to the substitute table", "Boss", "User1",
         {"ann@hospital.example", "SAM@hospital.example"}},
        {"address field in any case, several addresses", "emailField", "User2",
         {"ann@hospital.example", "boss1@hospital.example", "boss2@hospital.example"}},
        {"manager's name, case ignored", "MANAGERNAME", "User1", {"ann@hospital.example", "mary@hospital.example"}},
        {"field that is no master column", "EmailField", "EMAIL from master --", {"ann@hospital.example"}},
    };
    for (const ManagerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find("100", {c.managerType, c.field, false}), c.expected);
    }
    // Mary's User2 holds her own staff number: she is found once.
    EXPECT_EQ(find("200", {"StaffNo", "User2", false}), Addresses{"mary@hospital.example"});
    EXPECT_NE(errorLog().find("EMAIL from master --"), std::string::npos);
}

TEST_F(RecipientsTest, DoNotEmailSelfDropsTheActingManagerFoundThroughTheSubstituteTable)
{
    const mail::RecipientSettings settings{"Manager", "User1", true};
    EXPECT_EQ(find("100", settings, "300"), Addresses{"ann@hospital.example"});
    EXPECT_EQ(find("100", {"Manager", "User1", false}, "300"),
              (Addresses{"ann@hospital.example", "SAM@hospital.example"}));
}

TEST_F(RecipientsTest, NoAddressAndNoManagerGivesNobody)
{
    EXPECT_TRUE(find("400", {"Manager", "User1", false}).empty());
    EXPECT_TRUE(find("400", {"StaffNo", "User2", false}).empty());
}

} // namespace
} // namespace zorv::test
