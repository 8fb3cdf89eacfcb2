/*
 * Wraps a Poco SMTP client session for sending notification mail. connect opens the socket with a
 * connect timeout and sets the reply timeout, and the constructor then greets the server or logs
 * in. send builds one MIME message per mail and passes it to the session, and the destructor ends
 * the session. Each Poco failure is rethrown as SmtpError tagged with the stage where it happened.
 */
#include "mail/SmtpConnection.h"

#include "mail/MailText.h"

#include <Poco/Exception.h>
#include <Poco/Net/MailMessage.h>
#include <Poco/Net/MailRecipient.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SMTPClientSession.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

namespace zorv::mail {

namespace {

using Poco::Net::MailMessage;

// Poco::Timespan counts microseconds, so 30000 ms becomes 30,000,000.
constexpr Poco::Timespan::TimeDiff kMicrosecondsPerMs = 1000;
constexpr const char* kPlainText = "text/plain; charset=UTF-8";
constexpr const char* kHtmlText = "text/html; charset=UTF-8";

Poco::Timespan milliseconds(int ms) { return Poco::Timespan(ms * kMicrosecondsPerMs); }

std::unique_ptr<Poco::Net::SMTPClientSession> connect(const SmtpSettings& server)
{
    try {
        Poco::Net::StreamSocket socket;
        // The socket is connected on its own so the connect timeout applies; the session then
        // takes it over.
        socket.connect(Poco::Net::SocketAddress(server.host, static_cast<Poco::UInt16>(server.port)),
                       milliseconds(SmtpConnection::kConnectTimeoutMs));
        auto session = std::make_unique<Poco::Net::SMTPClientSession>(socket);
        session->setTimeout(milliseconds(SmtpConnection::kReplyTimeoutMs));
        return session;
    } catch (const Poco::Exception& e) {
        // Any failure here, a name lookup or a timeout alike, is reported as a Connect fault.
        throw SmtpError(SmtpError::Stage::Connect, e.displayText());
    }
}

} // namespace

SmtpConnection::SmtpConnection(const SmtpSettings& server, const SendSettings& send)
    : session_(connect(server)), from_(headerSafe(send.from))
{
    try {
        // The argument-less login only greets; AUTH LOGIN sends the configured credentials.
        if (send.login)
            session_->login(Poco::Net::SMTPClientSession::AUTH_LOGIN, server.username, server.password);
        else
            session_->login();
    } catch (const Poco::Net::SMTPException& e) {
        // The server answered, and not with a welcome.
        throw SmtpError(send.login ? SmtpError::Stage::Login : SmtpError::Stage::Connect, e.displayText());
    } catch (const Poco::Exception& e) {
        // Network faults during the greeting or login are Connect faults, so loginRefused stays
        // false for them.
        throw SmtpError(SmtpError::Stage::Connect, e.displayText());
    }
}

SmtpConnection::~SmtpConnection()
{
    try {
        // Ends the session; errors are swallowed because a destructor must not throw.
        session_->close();
    } catch (const Poco::Exception&) {
        // The server may have gone; the socket closes with the session.
    }
}

void SmtpConnection::send(const OutgoingMail& mail)
{
    MailMessage message;
    message.setSender(from_);
    message.addRecipient(Poco::Net::MailRecipient(Poco::Net::MailRecipient::PRIMARY_RECIPIENT, headerSafe(mail.to)));
    // Encoding the subject as a MIME word keeps non-ASCII text intact in the header.
    message.setSubject(MailMessage::encodeWord(headerSafe(mail.subject)));
    message.set("X-Mailer", kMailAgent);
    message.setContentType(mail.html ? kHtmlText : kPlainText);
    // The body goes quoted-printable under the UTF-8 content type set above.
    message.setContent(mail.body, MailMessage::ENCODING_QUOTED_PRINTABLE);
    try {
        session_->sendMessage(message);
    } catch (const Poco::Exception& e) {
        throw SmtpError(SmtpError::Stage::Send, e.displayText());
    }
}

} // namespace zorv::mail
