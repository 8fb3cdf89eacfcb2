/*
 * Tests the outbox sender, which delivers unsent EmailDetails rows of the central database to an
 * SMTP server in rounds. Each sender is built from zorvweb.ini and a clock that reads the
 * fixture's now, which advance moves, so retry pauses are checked without real waiting. Each round
 * returns counts of rows sent, failed, waiting and given up, and the tests follow ASENT and ITRIES
 * through outages, refused logins, retries across restarts, two senders at once, a mark that
 * cannot be written, the admin command and the background service.
 */
#include "MailFixture.h"

#include "LocalProcess.h"
#include "data/Aliases.h"
#include "mail/MailService.h"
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

/// Substrings counted in a log.
std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    // Searching again from one past each match also counts overlapping matches.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class OutboxSenderTest : public MailTest {
protected:
    mail::OutboxSender sender(mail::OutboxSettings settings = {})
    {
        // The clock lambda reads now on every call, so advance moves the time of senders already
        // built.
        return mail::OutboxSender(mail::SmtpSettings::read(installation.path("zorvweb.ini")), settings,
                                  [this] { return now; });
    }
    mail::OutboxRound round(mail::OutboxSender& s) { return s.runRound(*database(data::alias::kCentral)); }

    void advance(std::chrono::seconds by) { now = DateTime::fromSerial(now.serial() + by.count()); }
    /// Queues a row created at the given time of the senders' clock.
    void queueAt(const DateTime& created, const std::string& to, const std::string& subject = "Subject")
    {
        queue(to, subject, "Body");
        // The row is picked by address, so addresses queued this way must differ.
        database(data::alias::kCentral)
            ->execute("update EmailDetails set DCREATED = ? where AEMAIL = ?", {created, to});
    }
    /// ASENT of the row of address, waiting a little for the sender to mark it.
    std::string sentFlag(const std::string& address)
    {
        std::string flag;
        // Polls up to 100 times, 100 ms apart, about ten seconds, and returns the last flag seen,
        // empty when the row never appears.
        for (int i = 0; i < 100; ++i) {
            for (const OutboxRow& row : outbox())
                if (row.address == address)
                    flag = row.sent;
            if (flag == "True")
                break;
            std::this_thread::sleep_for(100ms);
        }
        return flag;
    }

    // Starts at real time; only advance changes it afterwards.
    DateTime now = DateTime::now();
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
    EXPECT_EQ(mails[0].contentType, "text/plain; charset=UTF-8");
    // The HTML body is sent as text/html, the plain one as text/plain.
    EXPECT_EQ(mails[1].contentType, "text/html; charset=UTF-8");
    for (const OutboxRow& row : outbox()) {
        EXPECT_EQ(row.sent, "True");
        // A row delivered at once keeps 0 tries.
        EXPECT_EQ(row.tries, 0);
    }
    // Sent rows are not picked up again: the server still holds two mails.
    EXPECT_EQ(round(s).sent, 0);
    EXPECT_EQ(smtp->received().size(), 2u);
}

TEST_F(OutboxSenderTest, AnOutageOrARefusedLoginCostsNoTry)
{
    const int port = freeLoopbackPort();
    useSmtp(port, false);
    queue("ann@hospital.example", "First", "x");
    queue("bob@hospital.example", "Second", "y");
    auto s = sender();
    auto tries = [&] {
        std::vector<int> all;
        for (const OutboxRow& row : outbox())
            all.push_back(row.tries);
        return all;
    };

    // Three rounds an hour apart all report the server down without counting a failure.
    for (int i = 0; i < 3; ++i) {
        const mail::OutboxRound down = round(s);
        EXPECT_TRUE(down.serverDown);
        EXPECT_EQ(down.failed, 0);
        advance(1h);
    }
    EXPECT_EQ(tries(), (std::vector<int>{0, 0}));
    EXPECT_EQ(occurrences(errorLog(), "the mail server cannot be reached"), 1u) << "logged when it starts";

    std::ostringstream out;
    std::ostringstream err;
    // One --once run against the same dead port exits Failed and says so on its output.
    EXPECT_EQ(admin::runMailSender({"--home", installation.home().string(), "--once"}, out, err),
              admin::ExitCode::Failed);
    EXPECT_NE(out.str().find("could not be reached"), std::string::npos) << out.str();

    // A server now listens on the same port but wants a different password, so the refused login
    // is also treated as the server being down and costs no try.
    auto smtp = startSmtp(SmtpServer::Login{"zorvweb", "right"}, port);
    ASSERT_TRUE(smtp);
    setIni("smtp", "login", "1");
    setIni("smtp", "username", "zorvweb");
    setIni("smtp", "password", "wrong");
    auto refused = sender();
    EXPECT_TRUE(round(refused).serverDown);
    EXPECT_NE(errorLog().find("the SMTP login was refused"), std::string::npos);
    EXPECT_EQ(tries(), (std::vector<int>{0, 0}));

    setIni("smtp", "password", "right");
    auto accepted = sender(); // the login is read when a sender starts
    EXPECT_EQ(round(accepted).sent, 2);
    EXPECT_EQ(smtp->waitFor(2).size(), 2u);
}

TEST_F(OutboxSenderTest, RetriesAfterAGrowingPauseAndGivesUpAfterMaxTries)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port(), false);
    // The test expects the refused-carl row to fail on every try while ann's row goes through in
    // the same round.
    queueAt(now, "refused-carl@hospital.example", "Never delivered");
    queueAt(now, "ann@hospital.example", "Sent after a refusal in the same round");
    mail::OutboxSettings settings;
    settings.maxTries = 3;
    // With maxTries 3 and a 60 s delay, the pause after try 1 is 60 s and after try 2 is 120 s.
    settings.retryDelay = 60s;
    auto s = sender(settings);

    const mail::OutboxRound first = round(s);
    EXPECT_EQ(first.failed, 1);
    EXPECT_EQ(first.sent, 1);
    EXPECT_EQ(smtp->waitFor(1).size(), 1u);
    EXPECT_NE(errorLog().find("refused-carl@hospital.example not sent (try 1 of 3)"), std::string::npos);

    // 59 s after the failure the row waits; at 60 s try 2 runs and fails.
    advance(59s);
    EXPECT_EQ(round(s).waiting, 1);
    advance(1s);
    EXPECT_EQ(round(s).failed, 1);
    // The pause has doubled: 119 s waits and 120 s makes try 3, after which the row is given up.
    advance(119s);
    EXPECT_EQ(round(s).waiting, 1);
    advance(1s);
    EXPECT_EQ(round(s).givenUp, 1);
    // A day later the given-up row is neither tried nor counted as waiting.
    advance(24h);
    const mail::OutboxRound after = round(s);
    EXPECT_EQ(after.failed + after.waiting + after.sent, 0);
    EXPECT_EQ(outbox()[0].tries, 3);
    EXPECT_EQ(outbox()[0].sent, "False");
    EXPECT_NE(errorLog().find("try 3 of 3, given up"), std::string::npos);
}

TEST_F(OutboxSenderTest, RetryPausesHoldAcrossRestartsAndForRowsQueuedLongAgo)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port(), false);
    mail::OutboxSettings settings;
    settings.retryDelay = 60s;
    queueAt(now, "refused-ann@hospital.example");
    {
        auto first = sender(settings);
        EXPECT_EQ(round(first).failed, 1);
    }
    // A new sender (a restart, the next run of --once) has only the row: its
    // pauses count from DCREATED, 60 s and then 120 s.
    auto restarted = sender(settings);
    // Counted from DCREATED: 59 s waits and 60 s is try 2.
    advance(59s);
    EXPECT_EQ(round(restarted).waiting, 1);
    advance(1s);
    EXPECT_EQ(round(restarted).failed, 1);
    auto again = sender(settings);
    // Now 179 s after DCREATED, one second short of 60 + 120, so the row waits; at 180 s try 3
    // fails.
    advance(119s);
    EXPECT_EQ(round(again).waiting, 1);
    advance(1s);
    EXPECT_EQ(round(again).failed, 1);
    EXPECT_EQ(outbox()[0].tries, 3);

    // A row queued a day ago is past every pause counted from DCREATED; the
    // running sender still waits from its own last failure.
    queueAt(DateTime::fromSerial(now.serial() - 86400), "refused-bob@hospital.example");
    // Bob's row is tried at once and fails, its first try.
    EXPECT_EQ(round(again).failed, 1);
    advance(30s);
    // 30 s later both rows wait: Bob's pause runs from this sender's failure, not from his
    // DCREATED a day back, and Ann's row is still inside its own pause.
    const mail::OutboxRound soon = round(again);
    EXPECT_EQ(soon.failed, 0);
    EXPECT_EQ(soon.waiting, 2);
    EXPECT_EQ(outbox()[1].tries, 1);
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
    // Each thread builds its own sender and central connection and runs three rounds over the same
    // 40 rows.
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

    // 40 sends in total and 40 distinct subjects on the server mean no row was delivered twice or
    // missed.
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

TEST_F(OutboxSenderTest, AMailTheServerTookIsSentAgainWhenItCannotBeMarkedSent)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port(), false);
    queue("ann@hospital.example", "Twice", "x");
    {
        auto central = database(data::alias::kCentral);
        // The trigger raises the exception on any update that sets ASENT to true in any case, so
        // the mark after delivery fails while other updates still go through.
        central->execute("create exception OUTBOX_TEST_REFUSAL 'no marking now'");
        central->execute("create trigger OUTBOX_TEST_NO_MARK for EmailDetails before update as begin "
                         "if (upper(new.ASENT) = 'TRUE') then exception OUTBOX_TEST_REFUSAL; end");
    }
    auto s = sender();

    // The round throws after the server already took the mail; the row stays unsent with no try
    // counted.
    EXPECT_ANY_THROW(round(s));
    EXPECT_EQ(smtp->waitFor(1).size(), 1u);
    EXPECT_EQ(outbox()[0].sent, "False");
    EXPECT_EQ(outbox()[0].tries, 0) << "the claim was rolled back";
    EXPECT_NE(errorLog().find("Outbox mail " + std::to_string(outbox()[0].key) +
                              " to ann@hospital.example was taken by the mail server but could not be marked as "
                              "sent; it will be sent again"),
              std::string::npos)
        << errorLog();

    // With the trigger off, the next round delivers the same row again, so the server holds two
    // copies.
    database(data::alias::kCentral)->execute("alter trigger OUTBOX_TEST_NO_MARK inactive");
    EXPECT_EQ(round(s).sent, 1);
    EXPECT_EQ(smtp->waitFor(2).size(), 2u);
    EXPECT_EQ(outbox()[0].sent, "True");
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
    // The command prints the round's counts on its standard output.
    EXPECT_NE(out.str().find("1 sent, 0 failed"), std::string::npos) << out.str();
    EXPECT_EQ(smtp->waitFor(1).size(), 1u);
    EXPECT_EQ(outbox()[0].sent, "True");
}

/// The mail-sender loop on a thread of its own, stopped and joined when it goes.
class CommandLoop {
public:
    // The thread starts in the initializer; thread_ is declared last so the streams and code_
    // exist before it writes to them, and the destructor joins it before any member goes.
    explicit CommandLoop(const std::filesystem::path& home)
        : thread_([this, home] { code_ = admin::runMailSender({"--home", home.string()}, out_, err_); })
    {
    }
    ~CommandLoop() { stop(); }
    admin::ExitCode stop()
    {
        // Only the first call signals and joins; later calls return the stored exit code.
        if (thread_.joinable()) {
            admin::stopMailSender();
            thread_.join();
        }
        return code_;
    }
    /// Standard error of the command; read after stop().
    std::string errors() const { return err_.str(); }

private:
    std::ostringstream out_;
    std::ostringstream err_;
    // Failed until the command returns its own code.
    admin::ExitCode code_ = admin::ExitCode::Failed;
    std::thread thread_;
};

TEST_F(OutboxSenderTest, AdminCommandCarriesOnWhenItsDatabaseConnectionIsCut)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port(), false);
    // Rounds every second, so the command notices the second mail quickly.
    setIni("smtp", "PollSeconds", "1");
    queue("ann@hospital.example", "Before", "x");
    const auto lastAttachment = [&] {
        return database(data::alias::kCentral)
            ->query("select max(MON$ATTACHMENT_ID) from MON$ATTACHMENTS")
            .first()[0]
            .asInt();
    };
    const std::int64_t before = lastAttachment();

    CommandLoop command(installation.home());
    ASSERT_EQ(smtp->waitFor(1).size(), 1u);
    // Cut only once the round has marked the mail sent; a cut between the
    // delivery and the mark sends it again, as it must.
    ASSERT_EQ(sentFlag("ann@hospital.example"), "True");
    // The command's own attachment is the only one opened since: end it, as
    // a database server restart would.
    const std::uint64_t cut = database(data::alias::kCentral)
                                 ->execute("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID > ? and "
                                           "MON$ATTACHMENT_ID <> CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0",
                                           {before});
    // The delete reports how many attachments it ended; the test's own connection and system
    // attachments are excluded from it.
    EXPECT_GE(cut, 1u);
    // Bob's mail arriving shows the loop kept running on a new connection.
    queue("bob@hospital.example", "After", "y");
    const auto mails = smtp->waitFor(2);
    EXPECT_EQ(command.stop(), admin::ExitCode::Ok);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[1].subject, "After");
    // The cut connection is replaced by the next read: no round fails.
    EXPECT_EQ(errorLog().find("Outbox sender: "), std::string::npos);
    EXPECT_EQ(command.errors(), "");
}

TEST_F(OutboxSenderTest, TheServerSendsTheOutboxInTheBackgroundWhenSendQueueIsOn)
{
    struct RestoreProcessMailer {
        // Resets the process mailer even when an assertion ends the test early.
        ~RestoreProcessMailer() { mail::configureProcessMailer({}); }
    } restore;
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port(), false);
    setIni("smtp", "SendQueue", "1");
    // Rounds three seconds apart; stop is required within 1.5 s, so it has to wake the wait rather
    // than sit it out.
    setIni("smtp", "PollSeconds", "3");
    queue("ann@hospital.example", "Queued while the server was stopped", "x");

    // The service takes the installation's data module through this callback.
    auto service = mail::MailService::start(installation.home(), [this] { return &installation.data(); });
    EXPECT_EQ(smtp->waitFor(1).size(), 1u) << "the first round runs at start";
    EXPECT_EQ(sentFlag("ann@hospital.example"), "True");
    queue("bob@hospital.example", "Queued while it runs", "y");
    const auto mails = smtp->waitFor(2);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[1].subject, "Queued while it runs");
    EXPECT_EQ(sentFlag("bob@hospital.example"), "True");

    // The thread now waits for its next round; stopping wakes it.
    const auto stopping = std::chrono::steady_clock::now();
    service->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1500ms);
}

} // namespace
} // namespace zorv::test
