/*
 * Tests mail built from templates. The fixture stores Ann's holiday request, snapshots it, changes
 * its status from Approved to Denied, and writes a HOLIDAYDeny template whose placeholders name
 * the submitter, master fields, request fields and old values. The tests cover several things:
 * queue mode fills the body but stores the subject raw, and direct mode through a local SMTP
 * server also fills the subject. They also check that HTML escaping follows the template alone,
 * where recipients come from, how missing templates are handled, and QueueMail's subject cut and
 * table recreation.
 */
#include "MailFixture.h"

#include "LocalProcess.h"
#include "data/Aliases.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "mail/Notifications.h"
#include "mail/Outbox.h"
#include "mail/OutboxSender.h"

#include <gtest/gtest.h>

namespace zorv::test {
namespace {

using Addresses = std::vector<std::string>;

// The reason holds a CR LF, a Bcc line and a placeholder. The tests show it lands in the body as
// plain text, its placeholder is not filled, and its line break is dropped from a direct subject.
constexpr const char* kReason = "Beach\r\nBcc: thief@evil.example %master.surname%";

/// A decided holiday request of Ann, with the employee and request rows a
/// decision passes to the notification, and the request as it was before.
class TemplateMailTest : public MailTest {
protected:
    TemplateMailTest()
    {
        addEmployee("100", "Ann", "Byrne", "ann@hospital.example");
        hospital()->execute("insert into HOLREQ (STAFFNO, IKEY, DSTART, ASTATUS, MNEWREASON) values (?, ?, ?, ?, ?)",
                            {"100", 5, Date{2026, 7, 1}, "Approved", kReason});
        request.setUpdateTable("HOLREQ", {"IKEY"});
        employee.setParam("staff", "100");
        employee.open(*hospital());
        request.open(*hospital());
        // The snapshot must be taken before edit() and post(), so that %ASTATUS.oldvalue% reads
        // Approved while %astatus% reads Denied.
        before = mail::snapshotRow(request);
        request.edit();
        request.setField("ASTATUS", "Denied");
        request.post();
        writeTemplate("HOLIDAYDeny", "%Submittedby%: leave of %master.forenames% %MNEWREASON%",
                      "Dear %master.forenames% %MASTER.SURNAME%,\n"
                      "Status %astatus% (was %ASTATUS.oldvalue%) by %Submittedby% from %DSTART%.\n"
                      "Reason: %MNEWREASON%\n"
                      "%nosuch% and 100% stay.\n");
    }

    // The values are the submitter "Manager Mary", the employee and request datasets, and the
    // pre-edit snapshot; the recipients default to Ann's address.
    mail::TemplateMail decision(std::optional<Addresses> to = Addresses{"ann@hospital.example"})
    {
        return {"HOLIDAYDeny", {"Manager Mary", &employee, &request, &before}, std::move(to)};
    }

    data::Dataset employee{"qryMaster", "select * from master where staffno = :staff"};
    data::Dataset request{"qryHolReq", "select * from HOLREQ where IKEY = 5"};
    mail::RowSnapshot before;
};

// Placeholders match in any case (%astatus%, %MASTER.SURNAME%), and DSTART 2026-07-01 reads
// 01/07/2026. The reason is inserted as is, leaving its %master.surname% unfilled, while %nosuch%
// and a lone % are kept. Each newline becomes CR LF.
const std::string kFilledBody = std::string("Dear Ann Byrne,\r\n"
                                            "Status Denied (was Approved) by Manager Mary from 01/07/2026.\r\n"
                                            "Reason: ") +
                                kReason + "\r\n%nosuch% and 100% stay.\r\n";

TEST_F(TemplateMailTest, QueueModeFillsTheBodyOnceAndKeepsTheSubject)
{
    mail::NotifyByTemplate(dmMain(), decision(), *mailer());
    const auto rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].address, "ann@hospital.example");
    // In queue mode the subject is stored with its placeholders unfilled.
    EXPECT_EQ(rows[0].subject, "%Submittedby%: leave of %master.forenames% %MNEWREASON%");
    EXPECT_EQ(rows[0].body, kFilledBody);
    // A queued row starts unsent, with no tries and a positive key.
    EXPECT_EQ(rows[0].sent, "False");
    EXPECT_EQ(rows[0].tries, 0);
    EXPECT_GT(rows[0].key, 0);

    // A new request has no old values: they read as empty.
    const mail::RowSnapshot none;
    mail::QueueTemplateMail(dmMain(), {"HOLIDAYDeny", {"Manager Mary", &employee, &request, &none},
                                       Addresses{"ann@hospital.example"}});
    ASSERT_EQ(outbox().size(), 2u);
    // An empty snapshot makes every old value read as empty, giving "(was )".
    EXPECT_NE(outbox()[1].body.find("Status Denied (was ) by"), std::string::npos) << outbox()[1].body;
}

TEST_F(TemplateMailTest, DirectModeFillsTheSubjectWithoutLineBreaks)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port());
    mail::NotifyByTemplate(dmMain(), decision(), *mailer());
    const auto mails = smtp->waitFor(1);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].envelopeTo, Addresses{"ann@hospital.example"});
    // The subject is filled, and the CR LF from the reason is dropped, so "Bcc:" stays inside the
    // subject text instead of starting a header.
    EXPECT_EQ(mails[0].subject, "Manager Mary: leave of Ann BeachBcc: thief@evil.example %master.surname%");
    EXPECT_EQ(mails[0].body, kFilledBody);
    // Direct sends carry the X-Mailer header ZorvWeb.
    EXPECT_EQ(mails[0].mailer, "ZorvWeb");
    EXPECT_TRUE(outbox().empty());
}

TEST_F(TemplateMailTest, ValuesInAnHtmlBodyAreEscaped)
{
    writeTemplate("TRAININGREQUEST", "Training", "<p>Dear %master.forenames%</p><p>%Submittedby%</p>\n");
    mail::QueueTemplateMail(dmMain(), {"TRAININGREQUEST", {"<b>Mary</b> & co", &employee}, Addresses{"a@b.example"}});
    ASSERT_EQ(outbox().size(), 1u);
    // The template body reads as HTML, so the submitter value is escaped while the template's own
    // markup is kept.
    EXPECT_EQ(outbox()[0].body, "<p>Dear Ann</p><p>&lt;b&gt;Mary&lt;/b&gt; &amp; co</p>\r\n");
}

TEST_F(TemplateMailTest, WhatTheValuesHoldNeverMakesAPlainTemplateHtml)
{
    auto smtp = startSmtp();
    ASSERT_TRUE(smtp);
    useSmtp(smtp->port());
    writeTemplate("TRAININGREQUEST", "Training", "%Submittedby% asked for training.\n");
    writeTemplate("TRAININGREQUESTMANAGER", "Training", "<p>%Submittedby% asked for training.</p>\n");
    auto mail = [&](const char* name) {
        return mail::TemplateMail{name, {"<b>Mary</b> & co", &employee}, Addresses{"a@b.example"}};
    };

    // Direct: the template alone decides the kind.
    mail::SendTemplateMail(dmMain(), mail("TRAININGREQUEST"), *mailer());
    mail::SendTemplateMail(dmMain(), mail("TRAININGREQUESTMANAGER"), *mailer());
    const auto direct = smtp->waitFor(2);
    ASSERT_EQ(direct.size(), 2u);
    EXPECT_EQ(direct[0].contentType, "text/plain; charset=UTF-8");
    // A plain template sends the value's markup unchanged, as plain text.
    EXPECT_EQ(direct[0].body, "<b>Mary</b> & co asked for training.\r\n");
    EXPECT_EQ(direct[1].contentType, "text/html; charset=UTF-8");
    EXPECT_EQ(direct[1].body, "<p>&lt;b&gt;Mary&lt;/b&gt; &amp; co asked for training.</p>\r\n");

    // The outbox has no content type: a plain body that would read as HTML is
    // stored escaped, whether queued at once or after a failed direct send.
    const std::string escaped = "&lt;b&gt;Mary&lt;/b&gt; &amp; co asked for training.\r\n";
    mail::QueueTemplateMail(dmMain(), mail("TRAININGREQUEST"));
    // The port now points at a free port with nothing listening, so the direct send fails; with
    // QueueOnFailure set it is queued instead.
    setIni("smtp", "port", std::to_string(freeLoopbackPort()));
    setIni("smtp", "QueueOnFailure", "1");
    mail::SendTemplateMail(dmMain(), mail("TRAININGREQUEST"), *mailer());
    const auto rows = outbox();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].body, escaped);
    EXPECT_EQ(rows[1].body, escaped);

    setIni("smtp", "port", std::to_string(smtp->port()));
    // The sender reads the SMTP settings after the port is restored and delivers both queued rows;
    // runRound reports 2 sent.
    mail::OutboxSender sender(mail::SmtpSettings::read(installation.path("zorvweb.ini")), {});
    EXPECT_EQ(sender.runRound(*database(data::alias::kCentral)).sent, 2);
    const auto delivered = smtp->waitFor(4);
    ASSERT_EQ(delivered.size(), 4u);
    // Both delivered rows go out as plain text, so their escaped bodies are shown literally rather
    // than rendered.
    EXPECT_EQ(delivered[2].contentType, "text/plain; charset=UTF-8");
    EXPECT_EQ(delivered[3].contentType, "text/plain; charset=UTF-8");
}

TEST_F(TemplateMailTest, RecipientsComeFromTheCallerOrTheTemplate)
{
    writeTemplate("TRAININGREQUESTMANAGER", "For approval", "Please look.\n", {"hr@hospital.example", "x@y.example"});
    struct Case {
        const char* name;
        std::optional<Addresses> to;
        Addresses queued;
    };
    // With no list the template's fixed recipients are used, and an empty list queues nothing.
    // Blank, whitespace-only and at-sign-less entries are skipped, while the valid one still gets
    // a row.
    const Case cases[] = {
        {"no list: the fixed recipients", std::nullopt, {"hr@hospital.example", "x@y.example"}},
        {"an empty list: nobody", Addresses{}, {}},
        {"blank and malformed addresses are skipped", Addresses{"", "  ", "no-at-sign", "a@b.example"},
         {"a@b.example"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outbox is emptied before each case, so each case compares only its own rows.
        database(data::alias::kCentral)->execute("delete from EmailDetails");
        mail::QueueTemplateMail(dmMain(), {"TRAININGREQUESTMANAGER", {}, c.to});
        Addresses queued;
        for (const OutboxRow& row : outbox())
            queued.push_back(row.address);
        EXPECT_EQ(queued, c.queued);
    }
    // The skipped malformed address is reported in the error log.
    EXPECT_NE(errorLog().find("no-at-sign"), std::string::npos);
}

TEST_F(TemplateMailTest, AMissingTemplateQueuesNothingAndIsLoggedInDirectMode)
{
    mail::QueueTemplateMail(dmMain(), {"NOSUCHTEMPLATE", {}, Addresses{"a@b.example"}});
    // A name reaching out of the template folder is treated as missing, although HOLIDAYDeny
    // itself exists.
    mail::QueueTemplateMail(dmMain(), {"../HOLIDAYDeny", {}, Addresses{"a@b.example"}});
    EXPECT_TRUE(outbox().empty());
    // Direct mode is switched on through the ini; only this call's missing template is expected in
    // the error log.
    setIni("smtp", "use", "1");
    mail::NotifyByTemplate(dmMain(), {"NOSUCHTEMPLATE", {}, Addresses{"a@b.example"}}, *mailer());
    EXPECT_NE(errorLog().find("Email not sent as template does not exist"), std::string::npos);
}

TEST_F(TemplateMailTest, QueueMailCutsTheSubjectAndRecreatesAMissingTable)
{
    // With the outbox table dropped, QueueMail has to create it again before writing the row.
    database(data::alias::kCentral)->execute("drop table EmailDetails");
    const std::string longSubject = std::string(98, 's') + "\xC3\xA9\xC3\xA9xyz"; // two two-byte characters
    // The trailing CR LF of the address and the subject is removed. The subject keeps 98 plain and
    // both accented characters, 100 characters or 102 bytes, and drops xyz, so no character is
    // split.
    EXPECT_TRUE(mail::QueueMail(dmMain(), "ann@hospital.example\r\n", longSubject + "\r\n", "body"));
    const auto rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].address, "ann@hospital.example");
    EXPECT_EQ(rows[0].subject, std::string(98, 's') + "\xC3\xA9\xC3\xA9");
    // An address with a CR LF inside, followed by more text, is refused: QueueMail returns false
    // and writes no row.
    EXPECT_FALSE(mail::QueueMail(dmMain(), "ann@hospital.example\r\nBcc: thief@evil.example", "s", "b"));
    EXPECT_EQ(outbox().size(), 1u);
}

} // namespace
} // namespace zorv::test
