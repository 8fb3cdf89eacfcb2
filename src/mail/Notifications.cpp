/*
 * Turns a named template into mail, sent at once through a Mailer or written to the outbox, and
 * mails new passwords. findTemplate checks the name and loads the template, and recipientsOf picks
 * the caller's list or the template's own. Each non-blank, trimmed address then gets one message.
 * On the direct path a failed send may fall back to the outbox when QueueOnFailure is set in
 * zorvweb.ini. MailPassword finds the employee database through the login tables, reads the
 * address there, and queues through the unaudited write so the password stays out of the audit
 * trail.
 */
#include "mail/Notifications.h"

#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/TdmMain.h"
#include "data/Tdmdata.h"
#include "data/db/Connection.h"
#include "mail/MailTemplates.h"
#include "mail/MailText.h"
#include "mail/Outbox.h"
#include "log/ErrorLog.h"

namespace zorv::mail {

namespace {

constexpr const char* kErrorKey = "Error";
constexpr const char* kNoTemplate = "Email not sent as template does not exist";

/// A template name names a file of the template folder, nothing above it.
bool isPlainName(const std::string& name)
{
    // Examples: "welcome" passes, while "", "a/b", "..\\x" and ".." fail, so a name cannot reach
    // outside the template folder.
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

std::optional<MailTemplate> findTemplate(const std::string& name, TemplateState& state)
{
    if (!isPlainName(name)) {
        // A rejected name is reported as NoIni, so SendTemplateMail logs it exactly like a
        // template whose N.ini is missing.
        state = TemplateState::NoIni;
        return std::nullopt;
    }
    return loadTemplate(templateDirectory(programFolder()), name, state);
}

const std::vector<std::string>& recipientsOf(const TemplateMail& mail, const MailTemplate& found)
{
    return mail.recipients ? *mail.recipients : found.fixedRecipients;
}

/// The body with its placeholders filled. Whether it is HTML is decided by
/// the template alone; the values are HTML-escaped exactly then.
std::string filledBody(const MailTemplate& found, const TemplateMail& mail, bool html)
{
    // The body passes true where the subject passes false; that difference is what lets old values
    // appear in the body only.
    return Placeholders(mail.sources, true).fill(found.body, html);
}

/// The database of the employee's login, as "dbZorv" + name.
std::optional<std::string> loginDatabaseAlias(data::TdmMain& dmMain, data::Tdmdata& app, const std::string& staffNo)
{
    // The staff number is matched case-insensitively, and only the first login row is used.
    const db::ResultSet logins = dmMain.connection(data::alias::kWeb)
                                     .query("select LASTDB from TLOGIN where upper(ASTAFFNO) = upper(?)", {staffNo});
    if (logins.empty())
        return std::nullopt;
    // LASTDB is trimmed so surrounding blanks do not defeat the DBLIST match.
    const std::string name = trim(logins[0][0].asString());
    const db::ResultSet listed = dmMain.connection(data::alias::kLocal)
                                     .query("select NAME, LOCATION from DBLIST where upper(NAME) = upper(?)", {name});
    if (listed.empty())
        return std::nullopt;
    // The DBLIST name and location give the alias, or nothing when ensureEmployeeDatabase yields
    // none.
    return app.ensureEmployeeDatabase(listed[0][0].asString(), listed[0][1].asString());
}

} // namespace

void NotifyByTemplate(data::TdmMain& dmMain, const TemplateMail& mail, Mailer& mailer)
{
    // The mode comes from the mailer's settings, so one TemplateMail may be sent or queued
    // depending on which mailer is passed.
    if (mailer.directMode())
        SendTemplateMail(dmMain, mail, mailer);
    else
        QueueTemplateMail(dmMain, mail);
}

void NotifyByTemplate(data::TdmMain& dmMain, const TemplateMail& mail)
{
    // Holding the shared_ptr keeps this mailer alive even if configureProcessMailer replaces it
    // during the send.
    const std::shared_ptr<Mailer> mailer = processMailer();
    NotifyByTemplate(dmMain, mail, *mailer);
}

void QueueTemplateMail(data::TdmMain& dmMain, const TemplateMail& mail)
{
    TemplateState state;
    const std::optional<MailTemplate> found = findTemplate(mail.name, state);
    // The state is not looked at here, so a missing template queues nothing and logs nothing.
    if (!found)
        return;
    // The kind is decided from the unfilled template, so the values cannot turn a plain body into
    // HTML.
    const bool html = looksLikeHtml(found->body);
    const std::string body = outboxBody(filledBody(*found, mail, html), html);
    for (const std::string& address : recipientsOf(mail, *found)) {
        // Addresses are trimmed before use, and blank entries are skipped.
        if (!trim(address).empty())
            QueueMail(dmMain, trim(address), found->subject, body);
    }
}

void SendTemplateMail(data::TdmMain& dmMain, const TemplateMail& mail, Mailer& mailer)
{
    TemplateState state;
    const std::optional<MailTemplate> found = findTemplate(mail.name, state);
    if (!found) {
        // Only a missing N.ini is logged; a missing N.txt returns silently.
        if (state == TemplateState::NoIni)
            logError(kErrorKey, kNoTemplate);
        return;
    }
    // The subject is filled without HTML escaping, because a mail header is never HTML.
    const std::string subject = Placeholders(mail.sources, false).fill(found->subject, false);
    const bool html = looksLikeHtml(found->body);
    const std::string body = filledBody(*found, mail, html);
    for (const std::string& address : recipientsOf(mail, *found)) {
        if (!trim(address).empty())
            SendOrQueueMail(dmMain, mailer, trim(address), subject, body, html);
    }
}

bool SendOrQueueMail(data::TdmMain& dmMain, Mailer& mailer, const std::string& to, const std::string& subject,
                     const std::string& body, bool html)
{
    const SendOutcome outcome = mailer.SendMail(to, subject, body, html);
    if (outcome == SendOutcome::Sent)
        return true;
    // A bad address is never queued because QueueMail runs the same check and would reject it.
    // QueueOnFailure is read afresh at each failure.
    if (outcome == SendOutcome::BadAddress || !SendSettings::read(zorvwebIniPath()).queueOnFailure)
        return false;
    // A database error from the fallback is logged here rather than thrown, so one recipient's
    // failure does not end the loop over the others.
    try {
        return QueueMail(dmMain, to, subject, outboxBody(body, html));
    } catch (const std::exception& e) {
        logError(kErrorKey, std::string("Email not queued: ") + e.what());
        return false;
    }
}

bool MailPassword(data::TdmMain& dmMain, data::Tdmdata& app, Mailer& mailer, const std::string& staffNo,
                  const std::string& body)
{
    try {
        // Nothing when there is no login row, no DBLIST entry or no employee database; each case
        // returns false without a log line.
        const std::optional<std::string> alias = loginDatabaseAlias(dmMain, app, staffNo);
        if (!alias)
            return false;
        std::string address;
        const db::ResultSet rows =
            dmMain.connection(*alias).query("select EMAIL from master where staffno = ?", {staffNo});
        if (!rows.empty())
            address = trim(rows[0][0].asString());
        if (address.empty())
            return false;
        // The welcome text is plain text (the login page shows it in a message box).
        constexpr bool kHtml = false;
        // In queue mode SMTP is never touched; the row goes to the outbox without an audit entry.
        if (!mailer.directMode())
            return QueueUnauditedMail(dmMain, address, kPasswordSubject, outboxBody(body, kHtml));
        const SendOutcome outcome = mailer.SendMail(address, kPasswordSubject, body, kHtml);
        if (outcome == SendOutcome::Sent)
            return true;
        // Short-circuit order: queue only when the failure was not a bad address and
        // QueueOnFailure is on.
        return outcome != SendOutcome::BadAddress && SendSettings::read(zorvwebIniPath()).queueOnFailure &&
               QueueUnauditedMail(dmMain, address, kPasswordSubject, outboxBody(body, kHtml));
    } catch (const std::exception& e) {
        // This catches errors from the login lookups, the master query and the outbox write alike,
        // so the caller only ever sees false.
        logError(kErrorKey, std::string("Password not mailed: ") + e.what());
        return false;
    }
}

} // namespace zorv::mail
