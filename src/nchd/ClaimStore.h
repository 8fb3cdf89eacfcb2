#pragma once

#include "common/DateTime.h"
#include "data/ClaimPeriod.h"
#include "nchd/ClaimDay.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv::db {
class Connection;
}

namespace zorv::nchd {

/// Number of weekly explanation memos and of confirmation boxes of a claim.
inline constexpr int kWeekMemos = 5;
inline constexpr int kConfirmations = 6;

/// The header of a claim month (NCHDSub) and its rotas (NCHDRota).
struct ClaimSide {
    std::array<std::string, kWeekMemos> weekMemos;
    std::string approveReason;
    /// (a) … (d), then the uncertified and certified sick leave boxes.
    std::array<bool, kConfirmations> confirmations{};
    std::optional<Date> uncertifiedFrom;
    std::optional<Date> uncertifiedTo;
    std::optional<Date> certifiedFrom;
    std::optional<Date> certifiedTo;
    std::vector<std::string> rotas;
    std::optional<DateTime> submitted;
    bool approved = false;
    std::string approvedBy;
    std::optional<DateTime> approvedOn;
};

/// One doctor's claim month as stored, with default days where none is.
struct ClaimMonth {
    std::string staffNo;
    int month = 1;
    int year = 1970;
    data::ClaimPeriod period;
    std::vector<ClaimDay> days;
    ClaimSide side;

    std::string monthYear() const { return data::monthYearKey(month, year); }
};

/// The databases a claim lives in: QuennelMain and the global database of
/// company holidays and rota names.
struct ClaimDatabases {
    db::Connection& web;
    db::Connection& global;
    /// A new row key (NextUnique).
    std::function<int()> nextKey;
    /// The first of count new consecutive row keys, taken in one step;
    /// without it, nextKey is asked count times.
    std::function<int(int count)> reserveKeys = {};
};

/// Reads the claim month of staffNo: stored days (matched by date), default
/// days for the others (company holidays from tcmpHExp), header and rotas.
ClaimMonth loadClaimMonth(ClaimDatabases& dbs, const std::string& staffNo, int month, int year,
                          const data::ClaimPeriod& period);

/// The header alone, re-read (Quick Approve, the checks of a save).
struct ClaimStatus {
    bool exists = false;
    std::optional<DateTime> submitted;
    bool approved = false;
};
ClaimStatus readClaimStatus(db::Connection& web, const std::string& staffNo, const std::string& monthYear);

/// What a save does beyond storing the days and the header.
struct SaveOptions {
    bool submit = false;
    bool approve = false;
    /// A submitted claim may still be changed (an approver, mode 1).
    bool changeSubmitted = false;
    /// [WorkServ] Enabled: approval writes the pay row NCHDWork.
    bool workServ = false;
    std::string user = {};
    DateTime now = DateTime::now();
};

/// A day whose leave an approval books after the commit.
struct LeaveDay {
    Date date;
    std::string category;
    double hours = 0;
    double days = 1;
    bool annual = false;
};

struct SaveOutcome {
    bool saved = false;
    std::string refusal;     ///< why nothing was stored
    bool reApproval = false; ///< the month was approved already: hours only
    bool workRowWritten = false;
    std::vector<LeaveDay> leave; ///< to book after the commit (first approval only)
};

/// Stores the month in one transaction under the doctor's claim lock: every
/// day (updated in place, inserted when missing, so one row per day), the
/// header with submission and approval, the pay row (never a second one for
/// the period), memos, boxes and dates, and the rotas. A submitted claim is
/// refused unless changeSubmitted. Throws on database errors (nothing
/// stored).
SaveOutcome saveClaim(ClaimDatabases& dbs, const ClaimMonth& claim, const std::vector<DayTotals>& totals,
                      const SaveOptions& options);

/// Approves the header only (Quick Approve), re-reading it under the lock:
/// false when the claim is no longer submitted and awaiting approval.
bool quickApproveClaim(ClaimDatabases& dbs, const std::string& staffNo, int month, int year,
                       const SaveOptions& options);

/// One claim month of a Quick Approve.
struct QuickClaim {
    std::string staffNo;
    int month = 1;
    int year = 1970;
};

struct QuickResult {
    enum class Outcome { Approved, Skipped, Failed };
    Outcome outcome = Outcome::Skipped;
    std::string error = {}; ///< why a Failed claim failed
};

/// Quick Approve of many claims: takes the claim lock of every doctor (in
/// one order, so that two approvers never wait for each other), re-reads the
/// headers under them and approves, in one transaction, each claim that is
/// still submitted and awaiting approval, with its pay row unless the period
/// has one; the others are Skipped. When that transaction fails, each claim
/// is approved in a transaction of its own, so that one claim that cannot be
/// stored (Failed) leaves the others approved. One result per claim, in
/// order.
std::vector<QuickResult> quickApproveClaims(ClaimDatabases& dbs, const std::vector<QuickClaim>& claims,
                                            const SaveOptions& options);

/// The leave an approved day books: annual leave, else the day's other leave
/// by its codes; nothing without leave.
std::optional<LeaveDay> leaveOfDay(const ClaimDay& day, const DayTotals& totals);

/// The alias of the global database that holds rota names and company
/// holidays for this server.
const char* claimGlobalAlias();

} // namespace zorv::nchd
