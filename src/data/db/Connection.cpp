/*
 * Opens Firebird attachments with a UTF-8 login and runs statements on them. Reads go through one
 * long-lived read-only transaction, and writes go through a transaction per call. Each Connection
 * holds its attachment by shared pointer. When a read, or the start of a write, reports a lost
 * connection, the attachment is replaced once by a fresh one to the same target, and
 * reattachments_ counts it for takeReattached.
 */
#include "data/db/Connection.h"

#include <optional>

#include "data/db/Attachment.h"
#include "data/db/FbClient.h"
#include "data/db/FirebirdRoot.h"
#include "data/db/Owned.h"
#include "data/db/Transaction.h"
#include "data/db/Xpb.h"

#include <ibase.h>
#include <stdexcept>

namespace zorv::db {

namespace {

constexpr std::string_view kConnectionCharset = "UTF8";

void requirePreparedRoot()
{
    if (!FirebirdRoot::isPrepared())
        throw std::logic_error("FirebirdRoot::prepare must run before the first database connection");
}

void describeLogin(detail::Xpb& dpb, const ConnectionTarget& target)
{
    dpb.text(isc_dpb_user_name, target.user);
    // An empty password is left out of the parameter block rather than sent empty.
    if (!target.password.empty())
        dpb.text(isc_dpb_password, target.password);
    dpb.text(isc_dpb_lc_ctype, kConnectionCharset);
}

} // namespace

Connection::Connection(ConnectionTarget target, std::shared_ptr<detail::Attachment> attachment)
    : target_(std::move(target)), attachment_(std::move(attachment))
{
}

Connection Connection::attach(const ConnectionTarget& target)
{
    requirePreparedRoot();
    detail::Xpb dpb(Firebird::IXpbBuilder::DPB);
    describeLogin(dpb, target);
    detail::OwnStatus status;
    detail::Owned<Firebird::IProvider> dispatcher(detail::master()->getDispatcher());
    Firebird::IAttachment* handle =
        dispatcher->attachDatabase(status.get(), target.path.c_str(), dpb.length(), dpb.data());
    return Connection(target, std::make_shared<detail::Attachment>(handle));
}

Connection createDatabase(const ConnectionTarget& target, const DatabaseOptions& options)
{
    requirePreparedRoot();
    // Checked before anything is sent to the server, so a bad dialect creates no database.
    if (options.dialect != 1 && options.dialect != 3)
        throw DatabaseError("a database has SQL dialect 1 or 3, not " + std::to_string(options.dialect));
    detail::Xpb dpb(Firebird::IXpbBuilder::DPB);
    describeLogin(dpb, target);
    dpb.text(isc_dpb_set_db_charset, kDatabaseCharset)
        .integer(isc_dpb_page_size, options.pageSize)
        .integer(isc_dpb_sql_dialect, options.dialect);
    detail::OwnStatus status;
    detail::Owned<Firebird::IProvider> dispatcher(detail::master()->getDispatcher());
    Firebird::IAttachment* handle =
        dispatcher->createDatabase(status.get(), target.path.c_str(), dpb.length(), dpb.data());
    return Connection(target, std::make_shared<detail::Attachment>(handle));
}

Connection::~Connection()
{
    close();
}

Connection::Connection(Connection&&) noexcept = default;

Connection& Connection::operator=(Connection&& other) noexcept
{
    // The connection this one held is closed before it takes over other's; other is left without
    // an attachment or read transaction, so its destructor closes nothing.
    close();
    target_ = std::move(other.target_);
    attachment_ = std::move(other.attachment_);
    reading_ = std::move(other.reading_);
    reattachments_ = other.reattachments_;
    return *this;
}

int Connection::dialect()
{
    return static_cast<int>(attachment()->dialect());
}

bool Connection::isOpen() const
{
    return attachment_ && attachment_->isOpen();
}

ResultSet Connection::readOnce(std::string_view sql, const Params& params)
{
    // The read transaction starts lazily and again once it is no longer active, for example after
    // rollbackOpenTransactions; setReading lets the attachment end it before a metadata change.
    if (!reading_ || !reading_->isActive()) {
        TransactionOptions options;
        options.readOnly = true;
        reading_ = std::make_unique<Transaction>(*this, options);
        attachment()->setReading(reading_->sharedHandle());
    }
    return reading_->query(sql, params);
}

ResultSet Connection::query(std::string_view sql, const Params& params)
{
    try {
        return readOnce(sql, params);
    } catch (const DatabaseError& e) {
        // A read changes nothing: after a lost connection it runs once more on a new one.
        if (!e.isConnectionLost())
            throw;
        // Only one retry: a second lost connection reaches the caller.
        reattach();
        return readOnce(sql, params);
    }
}

std::uint64_t Connection::execute(std::string_view sql, const Params& params)
{
    std::optional<Transaction> transaction;
    try {
        transaction.emplace(*this);
    } catch (const DatabaseError& e) {
        // Nothing was written yet: a lost connection is replaced once.
        if (!e.isConnectionLost())
            throw;
        reattach();
        transaction.emplace(*this);
    }
    // Failures from here on, a lost connection included, go to the caller.
    const std::uint64_t count = transaction->execute(sql, params);
    transaction->commit();
    return count;
}

void Connection::reattach()
{
    // The read transaction belongs to the old attachment, so it goes before that attachment
    // closes.
    reading_.reset();
    if (attachment_)
        attachment_->close();
    // The temporary Connection gives up its attachment here and is left with none, so its
    // destructor closes nothing.
    attachment_ = attach(target_).attachment_;
    ++reattachments_;
}

void Connection::rollbackOpenTransactions()
{
    if (attachment_)
        attachment_->rollbackOpenTransactions();
}

void Connection::endWork()
{
    if (attachment_)
        attachment_->rollbackOpenTransactions(true);
}

void Connection::close() noexcept
{
    reading_.reset();
    // Closing an already closed attachment returns at once, so close may run again, as the
    // destructor does after an explicit close.
    if (attachment_)
        attachment_->close();
}

const std::shared_ptr<detail::Attachment>& Connection::attachment() const
{
    if (!isOpen())
        throw DatabaseError("the database connection is closed");
    return attachment_;
}

} // namespace zorv::db
