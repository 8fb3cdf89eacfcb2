#pragma once

#include "mail/MailSettings.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace zorv::db {
class Connection;
}

namespace zorv::mail {

/// What one round of the outbox sender did.
struct OutboxRound {
    int sent = 0;
    int failed = 0;   ///< attempts that failed (the row's ITRIES went up)
    int givenUp = 0;  ///< of those, rows that reached MaxTries
    int skipped = 0;  ///< rows another sender held or had just delivered
    int waiting = 0;  ///< rows whose retry delay has not passed yet
    bool serverDown = false; ///< the round stopped: no connection or login
};

/// Delivers the unsent rows of the outbox table EmailDetails over SMTP.
///
/// A row is unsent while ASENT is not "TRUE" (any case) and ITRIES is below
/// MaxTries. Each row is claimed before it is sent, in a transaction of its
/// own, by a conditional update that raises ITRIES only if the row is still
/// as it was read; a row another sender holds (a lock conflict) or has
/// changed is left to it, so concurrent senders never deliver a row twice.
/// The transaction stays open while the mail goes out: on success ASENT
/// becomes "True" (ITRIES keeps its old value), on failure the raised ITRIES
/// is committed and the failure written to ZorvError.ini; a crash rolls the
/// claim back. After a failure the row waits retryDelay, doubled with each
/// further failure up to maxRetryDelay, before this sender tries it again.
/// A failure to connect or to log in ends the round (the other rows are not
/// charged a try). One SMTP session carries all mails of a round.
class OutboxSender {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// server: the [smtp] host and login; the sender's address and the login
    /// switch are read from zorvweb.ini at every round.
    OutboxSender(SmtpSettings server, OutboxSettings settings, Clock clock = std::chrono::steady_clock::now);

    /// One pass over the unsent rows, oldest first, on a connection to the
    /// central database. Database errors other than a lock conflict throw.
    OutboxRound runRound(db::Connection& central);

private:
    struct RowKey {
        int key;
        std::string address;
        friend auto operator<=>(const RowKey&, const RowKey&) = default;
    };

    bool waiting(const RowKey& row) const;
    void scheduleRetry(const RowKey& row, int tries);

    SmtpSettings server_;
    OutboxSettings settings_;
    Clock clock_;
    std::map<RowKey, std::chrono::steady_clock::time_point> retryAt_;
};

} // namespace zorv::mail
