/*
 * Implements the mail test helpers: MASTER rows go into Hospital, templates into
 * data/central/Emails, settings into zorvweb.ini, and the outbox is read from EmailDetails in the
 * central database. Settings are written straight to the file and a mailer reads them only when
 * mailer() builds it, so setIni and useSmtp must come before the mailer they should affect.
 */
#include "MailFixture.h"

#include "common/Ini.h"
#include "data/Aliases.h"
#include "data/TdmMain.h"
#include "mail/MailSettings.h"
#include "mail/Outbox.h"

#include <filesystem>

namespace zorv::test {

namespace fs = std::filesystem;

// Created up front so writeTemplate can write into the folder.
MailTest::MailTest() { fs::create_directories(installation.home() / "data/central/Emails"); }

void MailTest::addEmployee(const std::string& staffNo, const std::string& forenames, const std::string& surname,
                           const std::string& email, const std::string& user1, const std::string& user2)
{
    hospital()->execute(
        "insert into MASTER (STAFFNO, FORENAMES, SURNAME, EMAIL, USER1, USER2) values (?, ?, ?, ?, ?, ?)",
        {staffNo, forenames, surname, email, user1, user2});
}

void MailTest::writeTemplate(const std::string& name, const std::string& subject, const std::string& body,
                             const std::vector<std::string>& fixed)
{
    const fs::path folder = installation.home() / "data/central/Emails";
    Ini ini((folder / (name + ".ini")).string());
    ini.writeString("email", "subject", subject);
    // Fixed recipients are stored under keys "0", "1" and so on, in list order.
    for (std::size_t i = 0; i < fixed.size(); ++i)
        ini.writeString("email", std::to_string(i), fixed[i]);
    writeText((folder / (name + ".txt")).string(), body);
}

void MailTest::setIni(const std::string& section, const std::string& key, const std::string& value)
{
    Ini(installation.path("zorvweb.ini")).writeString(section, key, value);
}

void MailTest::useSmtp(int port, bool direct)
{
    // use is 1 for direct mode and 0 otherwise; the host is always the loopback address.
    setIni("smtp", "use", direct ? "1" : "0");
    setIni("smtp", "host", "127.0.0.1");
    setIni("smtp", "port", std::to_string(port));
    setIni("smtp", "from", "zorvweb@hospital.example");
}

std::shared_ptr<mail::Mailer> MailTest::mailer()
{
    return std::make_shared<mail::Mailer>(mail::SmtpSettings::read(installation.path("zorvweb.ini")));
}

std::vector<OutboxRow> MailTest::outbox()
{
    std::vector<OutboxRow> rows;
    auto central = database(data::alias::kCentral);
    // Ordered by IKEY so index 0 is the first row queued; columns are read by position in
    // OutboxRow's order.
    for (const db::Row& row :
         central->query("select AEMAIL, ASUBJECT, ABODY, ASENT, ITRIES, IKEY from EmailDetails order by IKEY"))
        rows.push_back({row[0].asString(), row[1].asString(), row[2].asString(), row[3].asString(),
                        static_cast<int>(row[4].asInt()), static_cast<int>(row[5].asInt())});
    return rows;
}

void MailTest::queue(const std::string& to, const std::string& subject, const std::string& body)
{
    // A failed fatal assertion here returns only from this helper; the calling test carries on.
    ASSERT_TRUE(mail::QueueMail(dmMain(), to, subject, body));
}

std::unique_ptr<SmtpServer> MailTest::startSmtp(std::optional<SmtpServer::Login> login, int port)
{
    std::string whyNot;
    auto server = SmtpServer::start(whyNot, std::move(login), port);
    // On failure the reason is recorded as a non-fatal failure and a null server is returned,
    // which callers stop on with ASSERT_TRUE.
    if (!server)
        ADD_FAILURE() << whyNot;
    return server;
}

} // namespace zorv::test
