/*
 * Wraps one Firebird attachment with its own status object. It caches the SQL dialect and tracks
 * its transactions through weak pointers. It keeps up to kKeptStatements prepared statements for
 * reuse by SQL text, and drops them after any metadata change in the process. close rolls back
 * every tracked transaction, frees the statements and detaches, and may run more than once.
 */
#include "data/db/Attachment.h"

#include "data/db/FbClient.h"
#include "data/db/PreparedStatement.h"
#include "data/db/TransactionHandle.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <ibase.h>

namespace zorv::db::detail {

namespace {

// Room for the dialect reply: one item byte, a two-byte length and the value.
constexpr std::size_t kInfoBufferSize = 16;

// Shared by every attachment of the process; reusableStatement compares it with the generation its
// kept statements were prepared under.
std::atomic<std::uint64_t> metadataChanges{0};

} // namespace

std::uint64_t metadataGeneration() { return metadataChanges.load(std::memory_order_acquire); }

void noteMetadataChange() { metadataChanges.fetch_add(1, std::memory_order_acq_rel); }

Attachment::Attachment(Firebird::IAttachment* handle)
    : handle_(handle), statusObject_(master()->getStatus()), status_(statusObject_)
{
}

Attachment::~Attachment()
{
    close();
    statusObject_->dispose();
}

Firebird::IAttachment* Attachment::handle()
{
    if (!handle_)
        throw DatabaseError("the database connection is closed");
    return handle_;
}

unsigned Attachment::dialect()
{
    // 0 means the database was not asked yet, since a dialect is 1 or 3.
    if (dialect_ != 0)
        return dialect_;
    const std::array<unsigned char, 2> items = {isc_info_db_sql_dialect, isc_info_end};
    std::array<unsigned char, kInfoBufferSize> answer{};
    handle()->getInfo(&status_, items.size(), items.data(), answer.size(), answer.data());
    if (answer[0] != isc_info_db_sql_dialect)
        throw DatabaseError("the database did not tell its SQL dialect");
    // The reply is the item byte, a little-endian length, then the value: for bytes
    // isc_info_db_sql_dialect, 1, 0, 3 the length is 1 and the dialect 3.
    const auto length = static_cast<short>(isc_portable_integer(answer.data() + 1, 2));
    dialect_ = static_cast<unsigned>(isc_portable_integer(answer.data() + 3, length));
    return dialect_;
}

void Attachment::adopt(const std::shared_ptr<TransactionHandle>& transaction)
{
    // Finished transactions are pruned first, so the list does not grow with every transaction the
    // attachment ever ran.
    std::erase_if(transactions_, [](const std::weak_ptr<TransactionHandle>& t) { return t.expired(); });
    transactions_.push_back(transaction);
}

void Attachment::rollbackOpenTransactions(bool keepReading)
{
    // Locking the read transaction keeps it alive through the loop and lets it be told apart by
    // pointer.
    const std::shared_ptr<TransactionHandle> reading = keepReading ? reading_.lock() : nullptr;
    for (const std::weak_ptr<TransactionHandle>& weak : transactions_) {
        const std::shared_ptr<TransactionHandle> transaction = weak.lock();
        if (transaction && transaction->isActive() && transaction != reading)
            transaction->rollback();
    }
}

std::shared_ptr<PreparedStatement> Attachment::reusableStatement(std::string_view sql)
{
    if (keptGeneration_ != metadataGeneration()) {
        // A table may have new columns: "select *" must be prepared again.
        kept_.clear();
        keptGeneration_ = metadataGeneration();
        return nullptr;
    }
    for (KeptStatement& kept : kept_) {
        // A use count of 1 means only kept_ holds it, so a statement a caller or cursor still has
        // is never handed out twice.
        if (kept.sql == sql && kept.statement.use_count() == 1) {
            kept.lastUse = ++uses_;
            return kept.statement;
        }
    }
    return nullptr;
}

void Attachment::dropKeptStatements()
{
    std::erase_if(kept_, [](const KeptStatement& kept) { return kept.statement.use_count() == 1; });
}

void Attachment::prepareForMetadataChange()
{
    dropKeptStatements();
    if (const std::shared_ptr<TransactionHandle> reading = reading_.lock(); reading && reading->isActive())
        reading->rollbackQuietly();
}

void Attachment::keepStatement(std::string_view sql, std::shared_ptr<PreparedStatement> statement)
{
    // When full, the entry with the smallest lastUse goes; a caller still holding that statement
    // keeps it alive through its own pointer.
    if (kept_.size() >= kKeptStatements) {
        const auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
            return a.lastUse < b.lastUse;
        });
        kept_.erase(oldest);
    }
    kept_.push_back({std::string(sql), std::move(statement), ++uses_});
}

void Attachment::close() noexcept
{
    if (!handle_)
        return;
    // The statements hold this attachment: freeing them here also ends that cycle.
    kept_.clear();
    for (const std::weak_ptr<TransactionHandle>& weak : transactions_) {
        if (const std::shared_ptr<TransactionHandle> transaction = weak.lock())
            transaction->rollbackQuietly();
    }
    transactions_.clear();
    QuietStatus quiet;
    handle_->detach(quiet.get());
    // A failed detach leaves the interface to be released here; handle_ is cleared either way, so
    // a second close returns at once.
    if (quiet.failed())
        handle_->release();
    handle_ = nullptr;
}

} // namespace zorv::db::detail
