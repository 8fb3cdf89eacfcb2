#include "MailFixture.h"

#include "LocalProcess.h"
#include "data/Aliases.h"
#include "mail/MailSettings.h"
#include "mail/OutboxSender.h"
#include "tools/MailSenderCommand.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <thread>

namespace zorv::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class OutboxSenderTest : public MailTest {
protected:
    mail::OutboxSender sender(mail::OutboxSettings settings = {})
    {
        return mail::OutboxSender(mail::SmtpSettings::read(installation.path("zorvweb.ini")), settings,
                                  [this] { return now; });
    }
    mail::OutboxRound round(mail::OutboxSender& s) { return s.runRound(*database(data::alias::kCentral)); }

    Clock::time_point now = Clock::now();
};

TEST_F(OutboxSenderTest, DeliversUnsentRowsOnceAndMarksThemSent)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port(), false);
    queue("ann@hospital.example", "First", "Body one");
    queue("bob@hospital.example", "Second", "<p>Body two</p>");
    auto s = sender();

    const mail::OutboxRound first = round(s);
    EXPECT_EQ(first.sent, 2);
    EXPECT_EQ(first.failed, 0);
    const auto mails = smtp->waitFor(2);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].envelopeTo, std::vector<std::string>{"ann@hospital.example"});
    EXPECT_EQ(mails[0].subject, "First");
    EXPECT_EQ(mails[0].body, "Body one\r\n"); // SMTP ends the data with a line break
    EXPECT_EQ(mails[1].contentType, "text/html; charset=UTF-8");
    for (const OutboxRow& row : outbox()) {
        EXPECT_EQ(row.sent, "True");
        EXPECT_EQ(row.tries, 0);
    }
    EXPECT_EQ(round(s).sent, 0);
    EXPECT_EQ(smtp->received().size(), 2u);
}

TEST_F(OutboxSenderTest, RetriesAfterAGrowingDelayAndGivesUpAfterMaxTries)
{
    const int port = freeLoopbackPort();
    useSmtp(port, false);
    queue("ann@hospital.example", "Retried", "x");
    queue("bob@hospital.example", "Untouched while the server is down", "y");
    mail::OutboxSettings settings;
    settings.maxTries = 3;
    settings.retryDelay = 60s;
    auto s = sender(settings);

    // Down: the first row is charged a try and the round stops there.
    mail::OutboxRound down = round(s);
    EXPECT_EQ(down.failed, 1);
    EXPECT_TRUE(down.serverDown);
    EXPECT_EQ(outbox()[0].tries, 1);
    EXPECT_EQ(outbox()[1].tries, 0);
    EXPECT_NE(errorLog().find("try 1 of 3"), std::string::npos);

    auto smtp = startSmtp({}, port);
    ASSERT_TRUE(smtp);
    now += 59s; // not yet due
    mail::OutboxRound early = round(s);
    EXPECT_EQ(early.waiting, 1);
    EXPECT_EQ(early.sent, 1); // the other row
    now += 1s;
    EXPECT_EQ(round(s).sent, 1);
    EXPECT_EQ(outbox()[0].sent, "True");
    EXPECT_EQ(outbox()[0].tries, 1);

    // A row that keeps failing waits 60 s, then 120 s, and is left after 3 tries.
    smtp.reset();
    queue("carl@hospital.example", "Never delivered", "z");
    EXPECT_EQ(round(s).failed, 1);
    now += 60s;
    EXPECT_EQ(round(s).failed, 1);
    now += 119s;
    EXPECT_EQ(round(s).waiting, 1);
    now += 1s;
    EXPECT_EQ(round(s).givenUp, 1);
    now += 24h;
    const mail::OutboxRound after = round(s);
    EXPECT_EQ(after.failed + after.waiting + after.sent, 0);
    EXPECT_EQ(outbox()[2].tries, 3);
    EXPECT_EQ(outbox()[2].sent, "False");
    EXPECT_NE(errorLog().find("try 3 of 3, given up"), std::string::npos);
}

TEST_F(OutboxSenderTest, TwoSendersAtOnceDeliverEachRowExactlyOnce)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port(), false);
    constexpr int kRows = 40;
    for (int i = 0; i < kRows; ++i)
        queue("staff" + std::to_string(i) + "@hospital.example", "Mail " + std::to_string(i), "x");

    int sent[2] = {0, 0};
    auto work = [&](int which) {
        auto s = sender();
        auto central = database(data::alias::kCentral);
        for (int pass = 0; pass < 3; ++pass)
            sent[which] += s.runRound(*central).sent;
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();

    EXPECT_EQ(sent[0] + sent[1], kRows);
    const auto mails = smtp->waitFor(kRows);
    std::map<std::string, int> bySubject;
    for (const ReceivedMail& mail : mails)
        ++bySubject[mail.subject];
    EXPECT_EQ(mails.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(bySubject.size(), static_cast<std::size_t>(kRows));
    for (const OutboxRow& row : outbox())
        EXPECT_EQ(row.sent, "True") << row.address;
}

TEST_F(OutboxSenderTest, AdminCommandRunsOneRound)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port(), false);
    queue("ann@hospital.example", "From the command", "x");
    std::ostringstream out;
    std::ostringstream err;
    const auto code = admin::runMailSender({"--home", installation.home().string(), "--once"}, out, err);
    EXPECT_EQ(code, admin::ExitCode::Ok) << err.str();
    EXPECT_NE(out.str().find("1 sent, 0 failed"), std::string::npos) << out.str();
    EXPECT_EQ(smtp->waitFor(1).size(), 1u);
    EXPECT_EQ(outbox()[0].sent, "True");
}

} // namespace
} // namespace zorv::test
