/*
 * Tests mailing an employee their password, in queue mode and in direct mode. The fixture adds two
 * employees with web logins, Ann with an address and Bob without one. mailPassword calls
 * MailPassword with a fixed welcome text that contains the password.
 */
#include "MailFixture.h"

#include "data/Aliases.h"
#include "data/TdmMain.h"
#include "mail/Notifications.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace zorv::test {
namespace {

constexpr const char* kWelcome = "Welcome. Please note your password is 0042";

class PasswordMailTest : public MailTest {
protected:
    PasswordMailTest()
    {
        addEmployee("100", "Ann", "Byrne", "ann@hospital.example");
        addEmployee("200", "Bob", "Blank", "");
        auto web = database(data::alias::kWeb);
        for (const char* staffNo : {"100", "200"})
            web->execute("insert into TLOGIN (AUSER, ASTAFFNO, AGROUP, LASTDB) values (?, ?, ?, ?)",
                         {std::string("user") + staffNo, staffNo, "VIEW SELF ONLY", "Hospital"});
    }

    bool mailPassword(const std::string& staffNo)
    {
        return mail::MailPassword(dmMain(), installation.data(), *mailer(), staffNo, kWelcome);
    }
};

TEST_F(PasswordMailTest, QueueModeWritesAnUnauditedOutboxRow)
{
    EXPECT_TRUE(mailPassword("100"));
    queue("ann@hospital.example", "An audited mail", "x");
    const auto rows = outbox();
    // The password mail was queued first, so it is rows[0]; the audited mail queued after it is
    // rows[1].
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].address, "ann@hospital.example");
    EXPECT_EQ(rows[0].subject, mail::kPasswordSubject);
    EXPECT_EQ(rows[0].body, kWelcome);
    // The audit lines come from the log file named by wcLogFile; mentions is true when any line
    // contains the given text.
    const std::vector<std::string> audit = auditLines(dmMain().wcLogFile);
    const auto mentions = [&](const std::string& text) {
        return std::any_of(audit.begin(), audit.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("An audited mail"));
    // The queued row holds the whole body, but no audit line may contain the password 0042.
    EXPECT_FALSE(mentions("0042"));
}

TEST_F(PasswordMailTest, DirectModeSendsAndAnEmployeeWithoutAddressGetsNothing)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port());
    EXPECT_TRUE(mailPassword("100"));
    // Bob's address is empty and staff number 999 has no employee; both calls return false and
    // send nothing, so exactly one mail arrives.
    EXPECT_FALSE(mailPassword("200"));
    EXPECT_FALSE(mailPassword("999"));
    const auto mails = smtp->waitFor(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].envelopeTo, std::vector<std::string>{"ann@hospital.example"});
    // The body arrives with a CR LF line end after the text.
    EXPECT_EQ(mails[0].body, std::string(kWelcome) + "\r\n");
    EXPECT_TRUE(outbox().empty());
}

} // namespace
} // namespace zorv::test
