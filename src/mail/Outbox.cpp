/*
 * Writes mail rows into EmailDetails on the central database for the outbox sender to deliver
 * later. Both write paths first pass through storable, which cleans the address and subject and
 * drops a row whose address fails the check. Both then make sure the table exists. QueueMail goes
 * through the session's QryEmail dataset, so the row gets its key from the dataset's new-row rule
 * and is applied with an audit entry. QueueUnauditedMail takes a key from NextUnique and inserts
 * directly, leaving no audit line.
 */
#include "mail/Outbox.h"

#include "common/DateTime.h"
#include "data/Aliases.h"
#include "data/ApplyWithAudit.h"
#include "data/TdmMain.h"
#include "data/UniqueKeys.h"
#include "data/db/Connection.h"
#include "mail/MailText.h"
#include "log/ErrorLog.h"

#include <optional>
#include <utility>

namespace zorv::mail {

namespace {

constexpr const char* kOutboxDataset = "QryEmail";
constexpr const char* kNotSent = "False";
constexpr const char* kErrorKey = "Error";
// Appended to the dataset's SQL so the query matches no rows.
constexpr const char* kNoRows = " and 1 = 0";

constexpr const char* kTableCount =
    "SELECT count(RDB$RELATION_NAME) FROM RDB$RELATIONS where UPPER(rdb$relation_name) = upper('EmailDetails')";
constexpr const char* kCreateTable =
    "CREATE TABLE EmailDetails(                           aEmail\t VARCHAR(250),  iTries\t integer,  ikey\t "
    "integer,  DCreated\t TIMESTAMP,  aSent\t VARCHAR(5),  asubject\t VARCHAR(100),  aBody\t BLOB SUB_TYPE TEXT "
    "SEGMENT SIZE 80)";

/// The address and subject as they may be stored; nothing (logged) when the
/// address fails the check.
std::optional<std::pair<std::string, std::string>> storable(const std::string& to, const std::string& subject)
{
    std::string address = headerSafe(to);
    if (!isPlausibleAddress(address)) {
        logError(kErrorKey, "Email not queued: not a valid address: " + address);
        return std::nullopt;
    }
    // The subject is cut after cleaning, so removed CR, LF and NUL characters do not count toward
    // the length.
    return std::pair{std::move(address), firstCharacters(headerSafe(subject), kOutboxSubjectLength)};
}

} // namespace

void EnsureEmailTable(db::Connection& central)
{
    // A non-zero count means the table is already there; upper on both sides makes the name match
    // case-insensitive.
    if (central.query(kTableCount).first()[0].asInt() != 0)
        return;
    try {
        central.execute(kCreateTable);
    } catch (const std::exception&) {
        // Ignored: the table may have been created by another process.
    }
}

bool QueueMail(data::TdmMain& dmMain, const std::string& to, const std::string& subject, const std::string& body)
{
    const auto row = storable(to, subject);
    if (!row)
        return false;
    db::Connection& central = dmMain.connection(data::alias::kCentral);
    EnsureEmailTable(central);
    data::Dataset& outbox = dmMain.dataset(kOutboxDataset);
    // The dataset is closed first so that reopening runs the altered SQL.
    outbox.close();
    // A row is only added: the dataset opens empty instead of reading every
    // earlier mail to the address, bodies included.
    const std::string rowsToAddress = outbox.sql();
    // The original text is kept in rowsToAddress and restored on both exit paths, so later users
    // of QryEmail get their usual query.
    outbox.setSql(rowsToAddress + kNoRows);
    // The address parameter is still set because the altered SQL keeps the original condition that
    // uses it.
    outbox.setParam("email", row->first);
    try {
        dmMain.open(outbox);
        outbox.append(); // the new-row rule gives IKEY
        outbox.setField("AEMAIL", row->first);
        outbox.setField("ASUBJECT", row->second);
        outbox.setField("ABODY", body);
        outbox.setField("DCREATED", DateTime::now());
        outbox.setField("ASENT", kNotSent);
        outbox.setField("ITRIES", 0);
        outbox.post();
        data::ApplyWithAudit(central, {&outbox}, dmMain.wcLogFile);
    } catch (...) {
        // The SQL is restored before the error is rethrown, so a failed write leaves the dataset's
        // query unchanged.
        outbox.setSql(rowsToAddress);
        throw;
    }
    outbox.setSql(rowsToAddress);
    return true;
}

bool QueueUnauditedMail(data::TdmMain& dmMain, const std::string& to, const std::string& subject,
                        const std::string& body)
{
    const auto row = storable(to, subject);
    if (!row)
        return false;
    db::Connection& central = dmMain.connection(data::alias::kCentral);
    EnsureEmailTable(central);
    // With no dataset rule to supply IKEY, the key is taken from the shared unique counter.
    const int key = dmMain.NextUnique(data::kUniqueCounter);
    // The values are bound as parameters, and ITRIES starts at the literal 0 as in QueueMail.
    central.execute("insert into EmailDetails (AEMAIL, ITRIES, IKEY, DCREATED, ASENT, ASUBJECT, ABODY) "
                    "values (?, 0, ?, ?, ?, ?, ?)",
                    {row->first, key, DateTime::now(), kNotSent, row->second, body});
    return true;
}

} // namespace zorv::mail
