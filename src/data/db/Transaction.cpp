/*
 * Starts a Firebird transaction from TransactionOptions by building a transaction parameter block,
 * and wraps the returned handle in a shared TransactionHandle that the attachment is also given. A
 * Transaction owns that shared handle: destroying it or move-assigning over it rolls back quietly
 * whatever it held, and every operation reaches the handle through handle(), which throws once the
 * object has been moved from. prepare reuses a statement the attachment kept for the same SQL
 * unless the text starts with a DDL verb. New statements are kept for reuse unless their prepared
 * type changes metadata. query and execute prepare and run once.
 */
#include "data/db/Transaction.h"

#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"
#include "data/db/PreparedStatement.h"
#include "data/db/TransactionHandle.h"
#include "data/db/Xpb.h"

#include <cctype>
#include <ibase.h>
#include <string>

namespace zorv::db {

namespace {

void describeIsolation(detail::Xpb& tpb, TransactionOptions::Isolation isolation)
{
    // Only Snapshot maps to concurrency; every other isolation, ReadCommitted included, becomes
    // read committed with record versions.
    if (isolation == TransactionOptions::Isolation::Snapshot) {
        tpb.tag(isc_tpb_concurrency);
        return;
    }
    tpb.tag(isc_tpb_read_committed).tag(isc_tpb_rec_version);
}

void describeLockWait(detail::Xpb& tpb, int lockTimeoutSeconds)
{
    // Zero or a negative value means nowait, so a conflict fails at once; otherwise the server
    // waits, e.g. 5 adds wait plus a lock timeout of 5 seconds.
    if (lockTimeoutSeconds <= 0) {
        tpb.tag(isc_tpb_nowait);
        return;
    }
    tpb.tag(isc_tpb_wait).integer(isc_tpb_lock_timeout, lockTimeoutSeconds);
}

std::shared_ptr<detail::TransactionHandle> start(const std::shared_ptr<detail::Attachment>& attachment,
                                                 const TransactionOptions& options)
{
    detail::Xpb tpb(Firebird::IXpbBuilder::TPB);
    // The block is built in order: access mode, then isolation, then lock wait.
    tpb.tag(options.readOnly ? isc_tpb_read : isc_tpb_write);
    describeIsolation(tpb, options.isolation);
    describeLockWait(tpb, options.lockTimeoutSeconds);
    Firebird::ITransaction* handle = attachment->handle()->startTransaction(attachment->status(), tpb.length(),
                                                                            tpb.data());
    auto transaction = std::make_shared<detail::TransactionHandle>(attachment, handle);
    // The attachment receives its own share of the handle, alongside the one returned here.
    attachment->adopt(transaction);
    return transaction;
}

/// True when sql starts with a DDL verb (the statement type is known only once prepared).
bool changesMetadata(std::string_view sql)
{
    // Leading blanks and opening parentheses are skipped, then the run of letters is upper-cased,
    // so " (create table" gives CREATE and "CREATE OR ALTER" also gives CREATE. Blank SQL is never
    // taken for DDL.
    const std::size_t start = sql.find_first_not_of(" \t\r\n(");
    if (start == std::string_view::npos)
        return false;
    std::string verb;
    for (std::size_t i = start; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
        verb += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
    return verb == "CREATE" || verb == "ALTER" || verb == "DROP" || verb == "RECREATE";
}

} // namespace

Transaction::Transaction(Connection& connection, const TransactionOptions& options)
    : handle_(start(connection.attachment(), options))
{
}

Transaction::~Transaction()
{
    // A moved-from transaction holds no handle and has nothing to roll back.
    if (handle_)
        handle_->rollbackQuietly();
}

Transaction::Transaction(Transaction&&) noexcept = default;

Transaction& Transaction::operator=(Transaction&& other) noexcept
{
    // The transaction held until now is rolled back before this object takes over the other's
    // handle; the moved-from object is left without one.
    if (handle_)
        handle_->rollbackQuietly();
    handle_ = std::move(other.handle_);
    return *this;
}

void Transaction::commit()
{
    handle().commit();
}

void Transaction::rollback()
{
    handle().rollback();
}

bool Transaction::isActive() const
{
    return handle_ && handle_->isActive();
}

Statement Transaction::prepare(std::string_view sql)
{
    // Throws here, before any preparing, when this transaction was moved from.
    detail::TransactionHandle& transaction = handle();
    detail::Attachment& attachment = transaction.attachment();
    // Kept statements and the connection's read transaction hold their tables in use: one that is dropped or
    // altered here must not be held by this connection.
    if (changesMetadata(sql))
        attachment.prepareForMetadataChange();
    else if (auto kept = attachment.reusableStatement(sql))
        return Statement(std::move(kept));
    // The statement is prepared in this transaction against the attachment it shares.
    auto prepared = std::make_shared<detail::PreparedStatement>(transaction.sharedAttachment(), transaction, sql);
    // The prepared statement's own type decides here, catching DDL that the verb check missed;
    // such a statement is reported through noteMetadataChange rather than kept.
    if (prepared->changesMetadata())
        detail::noteMetadataChange();
    else
        attachment.keepStatement(sql, prepared);
    return Statement(std::move(prepared));
}

ResultSet Transaction::query(std::string_view sql, const Params& params)
{
    return prepare(sql).query(*this, params);
}

std::uint64_t Transaction::execute(std::string_view sql, const Params& params)
{
    return prepare(sql).execute(*this, params);
}

detail::TransactionHandle& Transaction::handle() const
{
    // handle_ is null only after this object was moved from.
    if (!handle_)
        throw DatabaseError("the transaction is no longer active");
    return *handle_;
}

std::shared_ptr<detail::TransactionHandle> Transaction::sharedHandle() const
{
    // Called only for its check, so a null handle is never handed out.
    handle();
    return handle_;
}

} // namespace zorv::db
