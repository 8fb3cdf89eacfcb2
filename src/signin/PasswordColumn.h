#pragma once

#include <cstddef>
#include <string>

namespace zorv::db {
class Connection;
} // namespace zorv::db

namespace zorv::signin {

/// The width TLOGIN.APASSWORD should have for password hashes.
inline constexpr int kPasswordColumnWidth = 128;

/// The characters a password hash of hashPassword() takes (worked out once
/// per process).
std::size_t hashedPasswordLength();

/// Why TLOGIN.APASSWORD of the web database cannot hold password hashes, as
/// the operator is told: "TLOGIN.APASSWORD is VARCHAR(20); widen it to 128 to
/// store password hashes". Empty when it can (or when the table or column
/// is not there to judge).
std::string passwordColumnProblem(db::Connection& web);

/// Whether hashes may be stored in TLOGIN.APASSWORD of web. The first time
/// it finds they cannot, the process writes the problem to the error log;
/// later calls stay silent.
bool passwordColumnHoldsHashes(db::Connection& web);

} // namespace zorv::signin
