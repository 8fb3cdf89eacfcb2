#pragma once

#include "SmtpServer.h"
#include "TestInstallation.h"
#include "mail/Mailer.h"

#include <memory>
#include <string>
#include <vector>

namespace zorv::test {

/// One outbox row as stored.
struct OutboxRow {
    std::string address;
    std::string subject;
    std::string body;
    std::string sent;
    int tries = 0;
    int key = 0;
};

/// An installation with a session connected to Hospital, a few staff in its
/// master table, and helpers for templates, [smtp] settings, the outbox and
/// the log files.
class MailTest : public ConnectedSessionTest {
protected:
    MailTest();

    /// Adds a master row of Hospital.
    void addEmployee(const std::string& staffNo, const std::string& forenames, const std::string& surname,
                     const std::string& email, const std::string& user1 = {}, const std::string& user2 = {});
    /// Writes template name: N.ini with subject and fixed recipients, N.txt with body.
    void writeTemplate(const std::string& name, const std::string& subject, const std::string& body,
                       const std::vector<std::string>& fixed = {});
    void setIni(const std::string& section, const std::string& key, const std::string& value);
    /// Points [smtp] at a server on port (direct mode when direct).
    void useSmtp(int port, bool direct = true);
    /// A mailer with the [smtp] settings as they are now.
    std::shared_ptr<mail::Mailer> mailer();

    std::vector<OutboxRow> outbox();
    /// Adds an unsent row to the outbox (as QueueMail writes it).
    void queue(const std::string& to, const std::string& subject, const std::string& body);

    std::string errorLog() const { return readText(installation.path("ZorvError.ini")); }
    std::string mailsentLog() const { return readText(installation.path("Mailsent.ini")); }

    /// Starts an SMTP server or skips the test.
    std::unique_ptr<SmtpServer> startSmtp(std::optional<SmtpServer::Login> login = {}, int port = 0);
};

} // namespace zorv::test
