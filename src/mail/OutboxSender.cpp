#include "mail/OutboxSender.h"

#include "common/ProgramFolder.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"
#include "data/db/Transaction.h"
#include "mail/SmtpConnection.h"
#include "server/ErrorLog.h"

#include <algorithm>
#include <fmt/format.h>
#include <memory>
#include <optional>

namespace zorv::mail {

namespace {

constexpr const char* kErrorKey = "Error";
constexpr int kMaxDoublings = 30;

constexpr const char* kUnsentRows =
    "select IKEY, AEMAIL, coalesce(ITRIES, 0) from EmailDetails "
    "where IKEY is not null and (ASENT is null or upper(ASENT) <> 'TRUE') and coalesce(ITRIES, 0) < ? "
    "order by DCREATED, IKEY";
constexpr const char* kClaim =
    "update EmailDetails set ITRIES = coalesce(ITRIES, 0) + 1 "
    "where IKEY = ? and AEMAIL = ? and coalesce(ITRIES, 0) = ? and (ASENT is null or upper(ASENT) <> 'TRUE')";
constexpr const char* kContent = "select ASUBJECT, ABODY from EmailDetails where IKEY = ? and AEMAIL = ?";
constexpr const char* kMarkSent = "update EmailDetails set ASENT = 'True', ITRIES = ? where IKEY = ? and AEMAIL = ?";

struct UnsentRow {
    int key;
    std::string address;
    int tries;
};

std::vector<UnsentRow> unsentRows(db::Connection& central, int maxTries)
{
    std::vector<UnsentRow> rows;
    for (const db::Row& row : central.query(kUnsentRows, {maxTries}))
        rows.push_back({static_cast<int>(row[0].asInt()), row[1].asString(), static_cast<int>(row[2].asInt())});
    return rows;
}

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

bool OutboxSender::waiting(const RowKey& row) const
{
    const auto it = retryAt_.find(row);
    return it != retryAt_.end() && clock_() < it->second;
}

void OutboxSender::scheduleRetry(const RowKey& row, int tries)
{
    auto delay = settings_.retryDelay;
    for (int i = 1; i < std::min(tries, kMaxDoublings) && delay < settings_.maxRetryDelay; ++i)
        delay *= 2;
    retryAt_[row] = clock_() + std::min(delay, settings_.maxRetryDelay);
}

OutboxRound OutboxSender::runRound(db::Connection& central)
{
    OutboxRound round;
    if (!db::tableExists(central, "EMAILDETAILS"))
        return round;
    const SendSettings send = SendSettings::read(zorvwebIniPath());
    std::unique_ptr<SmtpConnection> smtp;
    for (const UnsentRow& row : unsentRows(central, settings_.maxTries)) {
        const RowKey key{row.key, row.address};
        if (waiting(key)) {
            ++round.waiting;
            continue;
        }
        db::Transaction claim(central, claimOptions());
        try {
            if (claim.execute(kClaim, {row.key, row.address, row.tries}) != 1) {
                ++round.skipped;
                continue;
            }
        } catch (const db::DatabaseError& e) {
            if (!e.isLockConflict())
                throw;
            ++round.skipped;
            continue;
        }
        const db::Row content = claim.query(kContent, {row.key, row.address}).first();
        const OutgoingMail mail{row.address, content[0].asString(), content[1].asString()};
        std::optional<SmtpError> failure;
        try {
            if (!smtp)
                smtp = std::make_unique<SmtpConnection>(server_, send);
            smtp->send(mail);
        } catch (const SmtpError& e) {
            failure = e;
            smtp.reset();
        }
        if (!failure) {
            claim.execute(kMarkSent, {row.tries, row.key, row.address});
            claim.commit();
            retryAt_.erase(key);
            ++round.sent;
            continue;
        }
        claim.commit(); // the raised ITRIES counts the failed attempt
        const int tries = row.tries + 1;
        const bool givenUp = tries >= settings_.maxTries;
        ++round.failed;
        round.givenUp += givenUp ? 1 : 0;
        logError(kErrorKey, fmt::format("Outbox mail {} to {} not sent (try {} of {}{}): {}", row.key, row.address,
                                        tries, settings_.maxTries, givenUp ? ", given up" : "", failure->what()));
        if (givenUp)
            retryAt_.erase(key);
        else
            scheduleRetry(key, tries);
        if (failure->stage() != SmtpError::Stage::Send) {
            round.serverDown = true;
            break;
        }
    }
    return round;
}

} // namespace zorv::mail
