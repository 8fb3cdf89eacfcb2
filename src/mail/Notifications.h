#pragma once

#include "mail/Mailer.h"
#include "mail/Placeholders.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::data {
class TdmMain;
class Tdmdata;
} // namespace zorv::data

namespace zorv::mail {

/// One templated notification: the template name N (files N.ini and N.txt
/// of templateDirectory), the rows that fill its placeholders and the
/// recipients. Without a recipient list the template's fixed recipients are
/// used; an empty list notifies nobody.
struct TemplateMail {
    std::string name;
    PlaceholderSources sources;
    std::optional<std::vector<std::string>> recipients;
};

/// Sends the notification at once (SendTemplateMail) when the mailer is in
/// direct mode, else writes it to the outbox (QueueTemplateMail).
void NotifyByTemplate(data::TdmMain& dmMain, const TemplateMail& mail, Mailer& mailer);
/// The same with the process's mailer.
void NotifyByTemplate(data::TdmMain& dmMain, const TemplateMail& mail);

/// Writes one outbox row per recipient with the template's subject as it is
/// and the body with its placeholders filled (values HTML-escaped when the
/// template is HTML; a plain body that would read as HTML is stored escaped,
/// see outboxBody). A template with a missing file queues nothing. Database
/// errors propagate.
void QueueTemplateMail(data::TdmMain& dmMain, const TemplateMail& mail);

/// Sends one message per recipient with the placeholders filled in subject
/// and body (old values in the body only). The message is HTML when the body
/// template is (looksLikeHtml), and only then are the values HTML-escaped;
/// what the values hold never changes the kind. A missing N.ini is logged
/// ("Email not sent as template does not exist"), a missing N.txt skipped.
/// Failures are logged, never raised; with [smtp] QueueOnFailure a message
/// that could not be sent is written to the outbox instead.
void SendTemplateMail(data::TdmMain& dmMain, const TemplateMail& mail, Mailer& mailer);

/// SendMail of the mailer, then, when it failed and [smtp] QueueOnFailure is
/// on, QueueMail with the body as the outbox holds it (outboxBody). True when
/// the mail was sent or queued.
bool SendOrQueueMail(data::TdmMain& dmMain, Mailer& mailer, const std::string& to, const std::string& subject,
                     const std::string& body, bool html = false);

/// Mails a new password (body) to the address of staffNo's master record in
/// the employee database of that staff number's login (tLogin LASTDB), at
/// once or through the outbox by the mailer's mode; the outbox row is not
/// audited. True when it was sent or queued. Failures are logged.
bool MailPassword(data::TdmMain& dmMain, data::Tdmdata& app, Mailer& mailer, const std::string& staffNo,
                  const std::string& body);

/// The subject of password mails.
inline constexpr const char* kPasswordSubject = "Your new password";

} // namespace zorv::mail
