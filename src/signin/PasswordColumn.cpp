/*
 * Checks whether TLOGIN.APASSWORD is wide enough for a password hash, comparing the column's width
 * with the length of one real hash.
 */
#include "signin/PasswordColumn.h"

#include "data/db/Catalogue.h"
#include "log/ErrorLog.h"
#include "signin/Passwords.h"

#include <atomic>

namespace zorv::signin {

std::size_t hashedPasswordLength()
{
    // Computes one real hash on the first call; later calls reuse its length.
    static const std::size_t length = hashPassword(generatePassword()).size();
    return length;
}

std::string passwordColumnProblem(db::Connection& web)
{
    const std::optional<int> width = db::textColumnLength(web, "TLOGIN", "APASSWORD");
    // An unknown width counts as no problem.
    if (!width || static_cast<std::size_t>(*width) >= hashedPasswordLength())
        return {};
    return "TLOGIN.APASSWORD is VARCHAR(" + std::to_string(*width) + "); widen it to " +
           std::to_string(kPasswordColumnWidth) + " to store password hashes";
}

bool passwordColumnHoldsHashes(db::Connection& web)
{
    const std::string problem = passwordColumnProblem(web);
    if (problem.empty())
        return true;
    static std::atomic<bool> told{false};
    // exchange() lets only the first caller, across all threads, write the log entry.
    if (!told.exchange(true))
        logError("Warning-PasswordColumn", problem);
    return false;
}

} // namespace zorv::signin
