#pragma once

#include "mail/MailSettings.h"
#include "mail/SmtpConnection.h"

#include <memory>
#include <mutex>
#include <string>

namespace zorv::mail {

/// How one direct send ended.
enum class SendOutcome {
    Sent,
    LoginRefused, ///< the server refused the AUTH LOGIN
    Failed,       ///< the server could not be reached or did not take the mail
    BadAddress,   ///< the address failed the syntax check; nothing was tried
};

/// The direct sender of the server: the [smtp] settings read at start-up and
/// one message on the wire at a time (sessions that send at once wait for
/// each other). Its logs are Mailsent.ini and ZorvError.ini of the program
/// folder. Thread-safe.
class Mailer {
public:
    explicit Mailer(SmtpSettings settings = {});

    const SmtpSettings& settings() const { return settings_; }
    /// [smtp] use at start-up: notifications are sent at once, else queued.
    bool directMode() const { return settings_.use; }

    /// Sends one message to one address and logs it: Mailsent.ini gets a
    /// section "dd/mm/yyyy hh:nn:ss:zzz" with "Sent to" and "Subject" when the
    /// mail went; a refused login gets the same keys under the time followed
    /// by a tab, plus Result=Failed, and ZorvError.ini "Email not sent: SMTP
    /// login refused"; any other failure goes to ZorvError.ini under "Error".
    /// CR, LF and NUL are removed from the address and the subject. The body
    /// goes as text/html when html is set, else as plain text. Never throws.
    SendOutcome SendMail(const std::string& to, const std::string& subject, const std::string& body,
                         bool html = false) noexcept;

private:
    SendOutcome deliver(const OutgoingMail& mail);

    SmtpSettings settings_;
    std::mutex sendMutex_;
};

/// The error-log text of a refused login.
inline constexpr const char* kLoginRefusedText = "Email not sent: SMTP login refused";

/// The process's direct sender; before configureProcessMailer it is in
/// queue mode and sends nothing. Kept alive by the caller while in use.
std::shared_ptr<Mailer> processMailer();
/// Replaces the process's direct sender (server start-up).
void configureProcessMailer(const SmtpSettings& settings);

} // namespace zorv::mail
