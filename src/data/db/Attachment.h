#pragma once

// Internal to the database layer.

#include "data/db/StatusWrapper.h"

#include <firebird/Interface.h>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::db::detail {

class PreparedStatement;
class TransactionHandle;

/// Counts the statements that changed metadata in this process: prepared
/// statements made before the last change are prepared again.
std::uint64_t metadataGeneration();
void noteMetadataChange();

/// One Firebird attachment, shared by the Connection and everything made
/// from it (transactions, statements, cursors), so those can tell whether it
/// is still open. Used by one thread at a time.
class Attachment {
public:
    /// Takes over handle.
    explicit Attachment(Firebird::IAttachment* handle);
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    /// Throws DatabaseError once the attachment is closed.
    Firebird::IAttachment* handle();
    StatusWrapper* status() { return &status_; }
    /// The SQL dialect of the database (1 or 3), asked once. Statements are
    /// prepared and run in it, so dialect-1 databases keep working.
    unsigned dialect();
    bool isOpen() const { return handle_ != nullptr; }

    /// Remembers a transaction so that rollbackOpenTransactions and close
    /// can end it.
    void adopt(const std::shared_ptr<TransactionHandle>& transaction);
    /// Rolls back every transaction still active (but the read transaction
    /// when keepReading); throws DatabaseError when one fails (the attachment
    /// is then not fit to be reused).
    void rollbackOpenTransactions(bool keepReading = false);
    /// A statement prepared earlier on this attachment for exactly sql and not
    /// in use now (no cursor or caller holds it); null when there is none.
    std::shared_ptr<PreparedStatement> reusableStatement(std::string_view sql);
    /// Keeps statement for the next reusableStatement(sql), forgetting the
    /// least recently used one beyond kKeptStatements.
    void keepStatement(std::string_view sql, std::shared_ptr<PreparedStatement> statement);
    /// Frees the kept statements not in use.
    void dropKeptStatements();
    /// The read-only transaction that serves the connection's queries; ended
    /// (with the kept statements) before metadata changes, which it would
    /// otherwise find in use.
    void setReading(const std::shared_ptr<TransactionHandle>& reading) { reading_ = reading; }
    void prepareForMetadataChange();

    /// Rolls back what is open, frees the kept statements and detaches; never throws.
    void close() noexcept;

    static constexpr std::size_t kKeptStatements = 64;

private:
    struct KeptStatement {
        std::string sql;
        std::shared_ptr<PreparedStatement> statement;
        std::uint64_t lastUse;
    };

    Firebird::IAttachment* handle_;
    Firebird::IStatus* statusObject_;
    StatusWrapper status_;
    unsigned dialect_ = 0;
    std::vector<std::weak_ptr<TransactionHandle>> transactions_;
    std::vector<KeptStatement> kept_;
    std::weak_ptr<TransactionHandle> reading_;
    std::uint64_t uses_ = 0;
    std::uint64_t keptGeneration_ = 0;
};

} // namespace zorv::db::detail
