/*
 * Sends mail directly over SMTP and keeps one replaceable process-wide Mailer. SendMail cleans the
 * address and subject and rejects an implausible address. It then holds the instance's mutex while
 * deliver opens a connection for this one message and records the result in Mailsent.ini or the
 * error log. The process mailer sits behind its own mutex and is handed out as a shared_ptr. A
 * caller still holding the old one after configureProcessMailer keeps using it until it lets go.
 */
#include "mail/Mailer.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "mail/MailText.h"
#include "log/ErrorLog.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <memory>

namespace zorv::mail {

namespace {

constexpr const char* kErrorKey = "Error";
constexpr const char* kMailsentFile = "Mailsent.ini";

/// "dd/mm/yyyy hh:nn:ss:zzz" of the local time now.
std::string nowWithMilliseconds()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The millisecond remainder of the epoch count: a count ending in 4007 ms gives 7, printed as
    // "007".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    // The reentrant form fills the caller's tm, so concurrent sends share no static buffer.
    localtime_r(&seconds, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900.
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}:{:03}", local.tm_mday, local.tm_mon + 1,
                       local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, ms);
}

void logSent(const OutgoingMail& mail, bool refused)
{
    Ini mailsent((programFolder() / kMailsentFile).string());
    const std::string section = nowWithMilliseconds() + (refused ? "\t" : "");
    mailsent.writeString(section, "Sent to", mail.to);
    mailsent.writeString(section, "Subject", mail.subject);
    if (refused)
        mailsent.writeString(section, "Result", "Failed");
}

struct ProcessMailer {
    std::mutex mutex;
    std::shared_ptr<Mailer> mailer = std::make_shared<Mailer>();
};

ProcessMailer& processState()
{
    // A function-local static is initialised once, on first use, safely across threads; until it
    // is replaced the Mailer has default settings.
    static ProcessMailer state;
    return state;
}

} // namespace

Mailer::Mailer(SmtpSettings settings) : settings_(std::move(settings)) {}

SendOutcome Mailer::SendMail(const std::string& to, const std::string& subject, const std::string& body,
                             bool html) noexcept
{
    // The address is cleaned before the check, so the string that is validated is the one sent and
    // logged.
    const OutgoingMail mail{headerSafe(to), headerSafe(subject), body, html};
    try {
        if (!isPlausibleAddress(mail.to)) {
            logError(kErrorKey, "Email not sent: not a valid address: " + mail.to);
            return SendOutcome::BadAddress;
        }
        // The lock is taken only after validation, so a bad address returns without waiting for a
        // send in progress.
        std::lock_guard lock(sendMutex_);
        return deliver(mail);
    } catch (const std::exception& e) {
        logError(kErrorKey, e.what());
    } catch (...) {
        logError(kErrorKey, "Email not sent: unknown error");
    }
    return SendOutcome::Failed;
}

SendOutcome Mailer::deliver(const OutgoingMail& mail)
{
    try {
        // The send settings are read from zorvweb.ini at every send, and the connection lives for
        // this message only.
        SmtpConnection connection(settings_, SendSettings::read(zorvwebIniPath()));
        connection.send(mail);
    } catch (const SmtpError& e) {
        // Only a refused login is also written to Mailsent.ini. Errors other than SmtpError reach
        // SendMail's handlers and end as Failed.
        if (!e.loginRefused()) {
            logError(kErrorKey, e.what());
            return SendOutcome::Failed;
        }
        logError(kErrorKey, kLoginRefusedText);
        logSent(mail, true);
        return SendOutcome::LoginRefused;
    }
    logSent(mail, false);
    return SendOutcome::Sent;
}

std::shared_ptr<Mailer> processMailer()
{
    ProcessMailer& state = processState();
    std::lock_guard lock(state.mutex);
    // The shared_ptr is copied under the lock, so the caller's copy keeps this instance alive
    // across a later replacement.
    return state.mailer;
}

void configureProcessMailer(const SmtpSettings& settings)
{
    ProcessMailer& state = processState();
    std::lock_guard lock(state.mutex);
    // Sends already running on the old instance are not serialised with the new one, since each
    // has its own sendMutex_.
    state.mailer = std::make_shared<Mailer>(settings);
}

} // namespace zorv::mail
