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

bool hasLockConflictCode(const std::vector<long>& gdsCodes)
{
    return std::any_of(kLockConflictCodes.begin(), kLockConflictCodes.end(), [&](long code) {
        return std::find(gdsCodes.begin(), gdsCodes.end(), code) != gdsCodes.end();
    });
}

} // namespace

DatabaseError::DatabaseError(const std::string& message) : Error(ErrorCategory::Database, message) {}

DatabaseError::DatabaseError(const std::string& message, int sqlCode, std::vector<long> gdsCodes)
    : Error(hasLockConflictCode(gdsCodes) ? ErrorCategory::Conflict : ErrorCategory::Database, message),
      sqlCode_(sqlCode), gdsCodes_(std::move(gdsCodes))
{
}

bool DatabaseError::hasGdsCode(long code) const
{
    return std::find(gdsCodes_.begin(), gdsCodes_.end(), code) != gdsCodes_.end();
}

bool DatabaseError::isLockConflict() const { return hasLockConflictCode(gdsCodes_); }

} // namespace zorv::db
