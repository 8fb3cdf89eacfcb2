/*
 * Tests direct sending by the mailer against a local SMTP server: each test writes [smtp] into
 * zorvweb.ini, builds a mailer from it, sends one mail and checks what the server received against
 * the Mailsent.ini and ZorvError.ini logs. The cases cover sending with and without a login, a
 * refused login, an unreachable server with and without queueing to the outbox, and line breaks or
 * a NUL inside the recipient and subject.
 */
#include "MailFixture.h"

#include "LocalProcess.h"
#include "mail/Mailer.h"
#include "mail/Notifications.h"

#include <gtest/gtest.h>

namespace zorv::test {
namespace {

using mail::SendOutcome;

constexpr const char* kUser = "zorvweb";
constexpr const char* kPassword = "s3cret:pw";

class DirectSendTest : public MailTest {};

// serverWantsLogin makes the server demand the fixed user and password; clientLogsIn and password
// are what the mailer is configured to send.
struct LoginCase {
    const char* name;
    bool serverWantsLogin;
    bool clientLogsIn;
    const char* password;
    SendOutcome outcome;
};

TEST_F(DirectSendTest, SendsWithOrWithoutLoginAndLogsARefusedLoginAsFailed)
{
    const LoginCase cases[] = {
        {"no login", false, false, "", SendOutcome::Sent},
        {"login accepted", true, true, kPassword, SendOutcome::Sent},
        {"wrong password", true, true, "wrong", SendOutcome::LoginRefused},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both logs are removed so each case's checks see only its own entries.
        std::remove(installation.path("Mailsent.ini").c_str());
        std::remove(installation.path("ZorvError.ini").c_str());
        std::optional<SmtpServer::Login> login;
        if (c.serverWantsLogin)
            login = SmtpServer::Login{kUser, kPassword};
        auto smtp = startSmtp(login);
        ASSERT_TRUE(smtp);
        useSmtp(smtp->port());
        setIni("smtp", "login", c.clientLogsIn ? "1" : "0");
        setIni("smtp", "username", kUser);
        setIni("smtp", "password", c.password);

        EXPECT_EQ(mailer()->SendMail("ann@hospital.example", "Leave approved", "Enjoy.\r\n"), c.outcome);

        const bool sent = c.outcome == SendOutcome::Sent;
        // A refused login must leave the server with no mail at all.
        const auto mails = smtp->waitFor(sent ? 1 : 0);
        ASSERT_EQ(mails.size(), sent ? 1u : 0u);
        const std::string mailsent = mailsentLog();
        EXPECT_NE(mailsent.find("Sent to = ann@hospital.example"), std::string::npos) << mailsent;
        EXPECT_EQ(mailsent.find("Result = Failed") != std::string::npos, !sent) << mailsent;
        // The first and last "Sent to" at the same position means the log has a single entry.
        EXPECT_EQ(mailsent.find("Sent to"), mailsent.rfind("Sent to")) << "one entry only: " << mailsent;
        EXPECT_EQ(errorLog().find(mail::kLoginRefusedText) != std::string::npos, !sent) << errorLog();
        if (!sent)
            continue;
        EXPECT_EQ(mails[0].from, "zorvweb@hospital.example");
        // The To header keeps angle brackets around the address.
        EXPECT_EQ(mails[0].to, "<ann@hospital.example>");
        EXPECT_EQ(mails[0].subject, "Leave approved");
        EXPECT_EQ(mails[0].body, "Enjoy.\r\n");
        EXPECT_EQ(mails[0].mailer, "ZorvWeb");
    }
}

TEST_F(DirectSendTest, AServerThatIsDownIsLoggedAndQueuedOnlyWhenConfigured)
{
    // A free port has no listener, so the send fails, the error log gets an Error line and
    // Mailsent.ini stays empty.
    useSmtp(freeLoopbackPort());
    EXPECT_EQ(mailer()->SendMail("ann@hospital.example", "Leave approved", "Enjoy."), SendOutcome::Failed);
    EXPECT_NE(errorLog().find("Error = "), std::string::npos);
    EXPECT_EQ(mailsentLog(), "");

    // Without QueueOnFailure the failed mail is not queued and false is returned; with it set to 1
    // the mail goes into the outbox and true is returned.
    EXPECT_FALSE(mail::SendOrQueueMail(dmMain(), *mailer(), "ann@hospital.example", "Leave approved", "Enjoy."));
    EXPECT_TRUE(outbox().empty());
    setIni("smtp", "QueueOnFailure", "1");
    EXPECT_TRUE(mail::SendOrQueueMail(dmMain(), *mailer(), "ann@hospital.example", "Leave approved", "Enjoy."));
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].subject, "Leave approved");
}

TEST_F(DirectSendTest, HeaderInjectionIsDefused)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port());
    // A line break followed by an extra header inside the recipient makes it BadAddress, and
    // nothing is sent.
    EXPECT_EQ(mailer()->SendMail("ann@hospital.example\r\nBcc: thief@evil.example", "Hi", "x"),
              SendOutcome::BadAddress);
    EXPECT_NE(errorLog().find("not a valid address"), std::string::npos);
    using namespace std::string_literals;
    // The s suffix keeps the NUL inside the subject; it reaches the server with CR, LF and NUL
    // removed and ann as the only envelope recipient.
    EXPECT_EQ(mailer()->SendMail("ann@hospital.example", "Hi\r\nBcc: thief@evil.example\0x"s, "x"), SendOutcome::Sent);
    const auto mails = smtp->waitFor(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].envelopeTo, std::vector<std::string>{"ann@hospital.example"});
    EXPECT_EQ(mails[0].subject, "HiBcc: thief@evil.examplex");
}

} // namespace
} // namespace zorv::test
