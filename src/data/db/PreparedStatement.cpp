/*
 * Wraps a Firebird statement prepared once on an attachment and run with parameter messages built
 * by InputMessage, and keeps a process-wide count of execute calls. The constructor prepares the
 * statement, then reads its input and output metadata, its type and parameter count, and builds
 * the RowDecoder for its output. execute runs statements that are not selects, openCursor runs
 * selects; both reject a transaction of another attachment.
 */
#include "data/db/PreparedStatement.h"

#include "data/db/InputMessage.h"

#include "data/db/Statement.h"

#include <ibase.h>

#include <atomic>

namespace zorv::db {

namespace {

// Bumped by every execute call before the statement runs; readers compare two readings to tell
// whether a change may have happened in between.
std::atomic<std::uint64_t> changingStatements{0};

} // namespace

// Acquire ordering pairs with the acq_rel increment in execute.
std::uint64_t changingStatementsRun() { return changingStatements.load(std::memory_order_acquire); }

} // namespace zorv::db

namespace zorv::db::detail {

namespace {

// Asks the server to send the statement's metadata with the prepare, which the constructor reads
// right after.
Firebird::IStatement* prepareStatement(Attachment& attachment, TransactionHandle& transaction, std::string_view sql)
{
    return attachment.handle()->prepare(attachment.status(), transaction.handle(), static_cast<unsigned>(sql.size()),
                                        sql.data(), attachment.dialect(),
                                        Firebird::IStatement::PREPARE_PREFETCH_METADATA);
}

} // namespace

// The initializers depend on the declaration order: handle_ must exist before input_, output_ and
// type_ are read from it, and output_ before decoder_.
PreparedStatement::PreparedStatement(std::shared_ptr<Attachment> attachment, TransactionHandle& transaction,
                                     std::string_view sql)
    : attachment_(std::move(attachment)), handle_(prepareStatement(*attachment_, transaction, sql)),
      input_(handle_->getInputMetadata(attachment_->status())),
      output_(handle_->getOutputMetadata(attachment_->status())), type_(handle_->getType(attachment_->status())),
      parameterCount_(input_->getCount(attachment_->status())), decoder_(output_.get(), attachment_->status())
{
}

PreparedStatement::~PreparedStatement()
{
    if (!attachment_->isOpen())
        return; // detaching freed it; releasing our reference is all that is left
    // A quiet status keeps the destructor from throwing; when free() fails, Owned still releases
    // the reference.
    QuietStatus quiet;
    handle_->free(quiet.get());
    if (!quiet.failed())
        (void)handle_.release(); // free() released the interface
}

bool PreparedStatement::isSelect() const
{
    // Both kinds of select return rows through a cursor.
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

bool PreparedStatement::changesMetadata() const
{
    return type_ == isc_info_sql_stmt_ddl;
}

void PreparedStatement::requireSameAttachment(TransactionHandle& transaction) const
{
    // Compares attachment objects by identity.
    if (&transaction.attachment() != attachment_.get())
        throw DatabaseError("the statement and the transaction belong to different connections");
}

std::uint64_t PreparedStatement::execute(TransactionHandle& transaction, const Params& params,
                                         std::vector<unsigned char>& output)
{
    requireSameAttachment(transaction);
    // Counted before it runs: a reader comparing the count never misses a change under way.
    changingStatements.fetch_add(1, std::memory_order_acq_rel);
    // Building the input may write blob parameters, in the transaction the statement runs in.
    InputMessage input(input_.get(), params, *attachment_, transaction.handle());
    // Statements without output columns get an empty buffer and null output format and message.
    const bool hasOutput = decoder_.columns()->size() > 0;
    output.assign(hasOutput ? decoder_.messageLength() : 0, 0);
    handle_->execute(attachment_->status(), transaction.handle(), input.metadata(), input.data(),
                     hasOutput ? output_.get() : nullptr, hasOutput ? output.data() : nullptr);
    if (changesMetadata())
        noteMetadataChange(); // again: statements prepared while this one ran saw the old metadata
    return handle_->getAffectedRecords(attachment_->status());
}

Owned<Firebird::IResultSet> PreparedStatement::openCursor(TransactionHandle& transaction, const Params& params)
{
    requireSameAttachment(transaction);
    InputMessage input(input_.get(), params, *attachment_, transaction.handle());
    // The output metadata fixes the row format the cursor fetches, which is the one decoder_
    // reads.
    return Owned<Firebird::IResultSet>(handle_->openCursor(attachment_->status(), transaction.handle(),
                                                           input.metadata(), input.data(), output_.get(), 0));
}

} // namespace zorv::db::detail
