#pragma once

#include "common/DateTime.h"
#include "mail/MailSettings.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zorv::db {
class Connection;
}

namespace zorv::mail {

class SmtpConnection;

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
/// claim back.
///
/// Delivery is at least once: when the server has taken a mail but marking
/// the row fails (the database went away), the claim rolls back, the mail
/// is sent again by a later round, and ZorvError.ini says so.
///
/// Retries: after its n-th failure a row pauses retryDelay × 2^(n−1), at most
/// maxRetryDelay. The table has no column for the time of the last attempt,
/// so the pauses are counted from DCREATED: a row that failed n times is not
/// tried before DCREATED plus the first n pauses. This holds across restarts
/// and for one-round runs from cron. A sender that keeps running also
/// remembers when it last failed each row and waits the pause from then, so
/// a row first tried long after it was queued does not use up its tries in
/// consecutive rounds.
///
/// The SMTP connection and login come before any row is claimed: when the
/// server cannot be reached or refuses the login, the round ends and no row
/// is charged a try. One SMTP session carries all mails of a round.
class OutboxSender {
public:
    /// The local time now (the time DCREATED is written in).
    using Clock = std::function<DateTime()>;

    /// server: the [smtp] host and login; the sender's address and the login
    /// switch are read from zorvweb.ini at every round.
    OutboxSender(SmtpSettings server, OutboxSettings settings, Clock clock = DateTime::now);

    /// One pass over the unsent rows, oldest first, on a connection to the
    /// central database. Database errors other than a lock conflict throw.
    OutboxRound runRound(db::Connection& central);

    /// The pause after the n-th failure of a row (n ≥ 1).
    std::chrono::seconds pauseAfter(int failures) const;

private:
    struct RowKey {
        int key;
        std::string address;
        friend auto operator<=>(const RowKey&, const RowKey&) = default;
    };
    struct UnsentRow {
        RowKey id;
        int tries;
        std::optional<DateTime> created;
    };
    enum class Delivery { Sent, Failed, Skipped };

    bool waiting(const UnsentRow& row, long long now) const;
    /// A connection for the round, or null (logged once until it works again).
    std::unique_ptr<SmtpConnection> connect(const SendSettings& send);
    Delivery deliver(db::Connection& central, std::unique_ptr<SmtpConnection>& smtp, const UnsentRow& row,
                     OutboxRound& round);

    SmtpSettings server_;
    OutboxSettings settings_;
    Clock clock_;
    /// When this sender may try a row again, as DateTime serial seconds.
    std::map<RowKey, long long> retryAt_;
    bool serverDown_ = false;
};

} // namespace zorv::mail
