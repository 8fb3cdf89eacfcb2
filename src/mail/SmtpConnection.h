#pragma once

#include "common/Error.h"
#include "mail/MailSettings.h"

#include <memory>
#include <string>

namespace Poco::Net {
class SMTPClientSession;
}

namespace zorv::mail {

/// One mail as it goes out: one recipient, a subject, a body, and whether
/// the body is HTML (decided by whoever wrote it, never from the text that
/// values filled in).
struct OutgoingMail {
    std::string to;
    std::string subject;
    std::string body;
    bool html = false;
};

/// Why a connection to the SMTP server failed (category Internal).
class SmtpError : public Error {
public:
    enum class Stage { Connect, Login, Send };
    SmtpError(Stage stage, const std::string& message) : Error(ErrorCategory::Internal, message), stage_(stage) {}
    Stage stage() const { return stage_; }
    /// The server answered the login with a refusal (not a network fault).
    bool loginRefused() const { return stage_ == Stage::Login; }

private:
    Stage stage_;
};

/// An open SMTP session: connected within kConnectTimeout, greeted and, when
/// asked, logged in with AUTH LOGIN. Several mails may be sent through it one
/// after the other. Not thread-safe. Closed (QUIT) when destroyed.
class SmtpConnection {
public:
    static constexpr int kConnectTimeoutMs = 1000;
    static constexpr int kReplyTimeoutMs = 30000;
    /// The mail agent every message names.
    static constexpr const char* kMailAgent = "ZorvWeb";

    /// Connects and greets (and logs in when send.login); throws SmtpError.
    SmtpConnection(const SmtpSettings& server, const SendSettings& send);
    ~SmtpConnection();
    SmtpConnection(const SmtpConnection&) = delete;
    SmtpConnection& operator=(const SmtpConnection&) = delete;

    /// Sends one MIME message from send.from to mail.to; the body goes as
    /// text/html when mail.html is set, else as text/plain, both UTF-8.
    /// Throws SmtpError (Stage::Send); the connection should then be dropped.
    void send(const OutgoingMail& mail);

private:
    std::unique_ptr<Poco::Net::SMTPClientSession> session_;
    std::string from_;
};

} // namespace zorv::mail
