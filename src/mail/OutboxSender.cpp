/*
 * Runs delivery rounds over the outbox table. runRound reads the unsent rows oldest first and sets
 * aside those still in their retry pause. It opens one SMTP session only when needed, through
 * connect, and hands each due row to deliver. deliver claims the row with a conditional update in
 * its own transaction, reads the content and sends it. It then either marks the row sent or
 * commits the raised try count. retryAt_ and serverDown_ last across the rounds of one sender: the
 * first holds retry times after failures, the second keeps an outage from being logged every
 * round.
 */
#include "mail/OutboxSender.h"

#include "common/ProgramFolder.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"
#include "data/db/Transaction.h"
#include "mail/MailText.h"
#include "mail/SmtpConnection.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <fmt/format.h>
#include <vector>

namespace zorv::mail {

namespace {

constexpr const char* kErrorKey = "Error";
// Bounds the doubling loop however large a failure count is passed in.
constexpr int kMaxDoublings = 30;

constexpr const char* kUnsentRows =
    "select IKEY, AEMAIL, coalesce(ITRIES, 0), DCREATED from EmailDetails "
    "where IKEY is not null and (ASENT is null or upper(ASENT) <> 'TRUE') and coalesce(ITRIES, 0) < ? "
    "order by DCREATED, IKEY";
constexpr const char* kClaim =
    "update EmailDetails set ITRIES = coalesce(ITRIES, 0) + 1 "
    "where IKEY = ? and AEMAIL = ? and coalesce(ITRIES, 0) = ? and (ASENT is null or upper(ASENT) <> 'TRUE')";
constexpr const char* kContent = "select ASUBJECT, ABODY from EmailDetails where IKEY = ? and AEMAIL = ?";
constexpr const char* kMarkSent = "update EmailDetails set ASENT = 'True', ITRIES = ? where IKEY = ? and AEMAIL = ?";

db::TransactionOptions claimOptions()
{
    db::TransactionOptions options;
    options.lockTimeoutSeconds = 0; // a row another sender holds is skipped at once
    return options;
}

} // namespace

OutboxSender::OutboxSender(SmtpSettings server, OutboxSettings settings, Clock clock)
    : server_(std::move(server)), settings_(settings), clock_(std::move(clock))
{
}

std::chrono::seconds OutboxSender::pauseAfter(int failures) const
{
    auto pause = settings_.retryDelay;
    // With retryDelay 60 s and maxRetryDelay 600 s: 1 failure gives 60, 2 give 120 and 3 give 240.
    // With 5, the loop reaches 960 and the result is capped at 600.
    for (int i = 1; i < std::min(failures, kMaxDoublings) && pause < settings_.maxRetryDelay; ++i)
        pause *= 2;
    return std::min(pause, settings_.maxRetryDelay);
}

bool OutboxSender::waiting(const UnsentRow& row, long long now) const
{
    // A retry time this sender remembers is checked first and can hold back a row the DCREATED
    // rule would let through.
    const auto remembered = retryAt_.find(row.id);
    if (remembered != retryAt_.end() && now < remembered->second)
        return true;
    // A row never tried, or one without DCREATED, is due at once.
    if (row.tries <= 0 || !row.created)
        return false;
    // Example: 2 tries with pauses of 60 and 120 s make the row due 180 s after DCREATED.
    long long due = row.created->serial();
    for (int failure = 1; failure <= row.tries; ++failure)
        due += pauseAfter(failure).count();
    return now < due;
}

std::unique_ptr<SmtpConnection> OutboxSender::connect(const SendSettings& send)
{
    try {
        auto smtp = std::make_unique<SmtpConnection>(server_, send);
        // A success clears the flag, so the next outage is logged again.
        serverDown_ = false;
        return smtp;
    } catch (const SmtpError& e) {
        // Logged when the outage begins, not at every round while it lasts.
        if (!serverDown_) {
            logError(kErrorKey, fmt::format("Outbox sender: {}; no outbox mail is sent (and no try counted) until "
                                            "it works again: {}",
                                            e.loginRefused() ? "the SMTP login was refused"
                                                             : "the mail server cannot be reached",
                                            e.what()));
        }
        serverDown_ = true;
        return nullptr;
    }
}

OutboxSender::Delivery OutboxSender::deliver(db::Connection& central, std::unique_ptr<SmtpConnection>& smtp,
                                             const UnsentRow& row, OutboxRound& round)
{
    db::Transaction claim(central, claimOptions());
    try {
        // Any count other than 1 means the row's ITRIES or ASENT changed since it was read, so
        // another sender has it.
        if (claim.execute(kClaim, {row.id.key, row.id.address, row.tries}) != 1)
            return Delivery::Skipped;
    } catch (const db::DatabaseError& e) {
        // Only a lock conflict is a skip; other database errors end the round and reach runRound's
        // caller.
        if (!e.isLockConflict())
            throw;
        return Delivery::Skipped;
    }
    // The subject and body are read inside the claim transaction, so the content matches the
    // claimed row.
    const db::Row content = claim.query(kContent, {row.id.key, row.id.address}).first();
    std::string body = content[1].asString();
    // The row has no content type: its body decides, as for every reader of the outbox.
    const bool html = looksLikeHtml(body);
    const OutgoingMail mail{row.id.address, content[0].asString(), std::move(body), html};
    try {
        smtp->send(mail);
    } catch (const SmtpError& e) {
        // With smtp null, runRound's loop connects again before the next row.
        smtp.reset(); // the session is in an unknown state; the next row opens a new one
        claim.commit(); // the raised ITRIES counts the failed attempt
        const int tries = row.tries + 1;
        // Example: with maxTries 5 and row.tries 4, this attempt makes 5; the row is given up, and
        // the unsent query no longer selects it.
        const bool givenUp = tries >= settings_.maxTries;
        ++round.failed;
        round.givenUp += givenUp ? 1 : 0;
        logError(kErrorKey, fmt::format("Outbox mail {} to {} not sent (try {} of {}{}): {}", row.id.key,
                                        row.id.address, tries, settings_.maxTries, givenUp ? ", given up" : "",
                                        e.what()));
        if (givenUp)
            retryAt_.erase(row.id);
        else
            retryAt_[row.id] = clock_().serial() + pauseAfter(tries).count();
        return Delivery::Failed;
    }
    try {
        // ITRIES is set back to the value it had before the claim, so for a sent row it counts
        // only failed attempts.
        claim.execute(kMarkSent, {row.tries, row.id.key, row.id.address});
        claim.commit();
    } catch (const std::exception& e) {
        // The claim rolls back with the transaction: the row stays unsent.
        logError(kErrorKey, fmt::format("Outbox mail {} to {} was taken by the mail server but could not be marked "
                                        "as sent; it will be sent again: {}",
                                        row.id.key, row.id.address, e.what()));
        // The rethrow ends the round, and the error reaches runRound's caller.
        throw;
    }
    // A delivered row needs no remembered retry time.
    retryAt_.erase(row.id);
    return Delivery::Sent;
}

OutboxRound OutboxSender::runRound(db::Connection& central)
{
    OutboxRound round;
    // Without the table the round is empty, and no SMTP connection is tried.
    if (!db::tableExists(central, "EMAILDETAILS"))
        return round;
    // One clock reading serves for the whole filtering pass.
    const long long now = clock_().serial();
    std::vector<UnsentRow> due;
    // MaxTries is bound as the limit, and rows come in DCREATED order, then IKEY.
    for (const db::Row& row : central.query(kUnsentRows, {settings_.maxTries})) {
        UnsentRow unsent{{static_cast<int>(row[0].asInt()), row[1].asString()},
                         static_cast<int>(row[2].asInt()),
                         row[3].isNull() ? std::nullopt : std::optional<DateTime>(row[3].asDateTime())};
        if (waiting(unsent, now))
            ++round.waiting;
        else
            due.push_back(std::move(unsent));
    }
    if (due.empty())
        return round;

    // The send settings are read once per round, and only when some row is due.
    const SendSettings send = SendSettings::read(zorvwebIniPath());
    std::unique_ptr<SmtpConnection> smtp;
    for (const UnsentRow& row : due) {
        // Connected and logged in before a row is claimed: an outage costs no tries.
        if (!smtp)
            smtp = connect(send);
        if (!smtp) {
            round.serverDown = true;
            // The rows left unclaimed keep their try counts and are not counted in the round.
            break;
        }
        switch (deliver(central, smtp, row, round)) {
        case Delivery::Sent:
            ++round.sent;
            break;
        case Delivery::Skipped:
            ++round.skipped;
            break;
        case Delivery::Failed:
            break; // counted with its log line
        }
    }
    return round;
}

} // namespace zorv::mail
