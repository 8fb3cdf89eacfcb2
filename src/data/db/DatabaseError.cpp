/*
 * Sorts Firebird errors by the GDS codes of their status vector into lock conflict, lost
 * connection or anything else. That choice sets the Error category and answers isLockConflict and
 * isConnectionLost.
 */
#include "data/db/DatabaseError.h"

#include <algorithm>
#include <array>
#include <ibase.h>
#include <iberror.h>
#include <utility>

namespace zorv::db {

namespace {

// Any of these anywhere in the status vector: Firebird often reports an update
// conflict as "deadlock" followed by "update conflicts with concurrent update".
constexpr std::array<long, 4> kLockConflictCodes = {isc_deadlock, isc_lock_conflict, isc_update_conflict,
                                                    isc_lock_timeout};

// Network failures and shutdowns of the database or attachment; Connection reattaches once when a
// read or the start of a write reports one.
constexpr std::array<long, 11> kConnectionLostCodes = {
    isc_network_error, isc_net_connect_err, isc_net_connect_listen_err,
    isc_net_read_err,  isc_net_write_err,   isc_lost_db_connection,
    isc_conn_lost,     isc_shutdown,        isc_shutinprog,
    isc_att_shutdown,  isc_unavailable};

template <std::size_t N>
bool hasAnyOf(const std::array<long, N>& codes, const std::vector<long>& gdsCodes)
{
    // Checks each wanted code against the whole vector with linear searches.
    return std::any_of(codes.begin(), codes.end(),
                       [&](long code) { return std::find(gdsCodes.begin(), gdsCodes.end(), code) != gdsCodes.end(); });
}

bool hasLockConflictCode(const std::vector<long>& gdsCodes) { return hasAnyOf(kLockConflictCodes, gdsCodes); }

ErrorCategory categoryOfCodes(const std::vector<long>& gdsCodes)
{
    // Conflict wins: a status holding both a conflict code and a connection-lost code is a
    // Conflict.
    if (hasLockConflictCode(gdsCodes))
        return ErrorCategory::Conflict;
    return hasAnyOf(kConnectionLostCodes, gdsCodes) ? ErrorCategory::Unavailable : ErrorCategory::Database;
}

} // namespace

// With no codes, isLockConflict and isConnectionLost are false and the category is Database.
DatabaseError::DatabaseError(const std::string& message) : Error(ErrorCategory::Database, message) {}

DatabaseError::DatabaseError(const std::string& message, int sqlCode, std::vector<long> gdsCodes)
    : Error(categoryOfCodes(gdsCodes), message), sqlCode_(sqlCode), gdsCodes_(std::move(gdsCodes))
{
}

bool DatabaseError::hasGdsCode(long code) const
{
    return std::find(gdsCodes_.begin(), gdsCodes_.end(), code) != gdsCodes_.end();
}

bool DatabaseError::isLockConflict() const { return hasLockConflictCode(gdsCodes_); }

bool DatabaseError::isConnectionLost() const { return hasAnyOf(kConnectionLostCodes, gdsCodes_); }

} // namespace zorv::db
