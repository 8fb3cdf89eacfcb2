#pragma once

#include <set>
#include <string>

namespace zorv::db {
class Connection;
}

namespace zorv::data {

/// Who may open, correct and approve doctors' hours claims, read from the
/// screen rights (tuserSec) and logins (tLogin) of the web database.

/// The user named by the "Supervised" right of the login of the doctor's
/// staff number (the authorising consultant); empty when there is none.
std::string authorisingConsultant(db::Connection& web, const std::string& doctorStaffNo);

/// Whether the "Supervised" right of the doctor's login names user.
bool supervisesDoctor(db::Connection& web, const std::string& user, const std::string& doctorStaffNo);

/// The doctors supervisesDoctor is true for, all at once: upper-cased,
/// trimmed staff numbers, read in one statement each for rights and logins.
std::set<std::string> doctorsSupervisedBy(db::Connection& web, const std::string& user);

/// Whether user's "Supervisor" right is "TRUE" (the approvals page).
bool hasSupervisorRight(db::Connection& web, const std::string& user);

/// Whether user's "Time Keeper" right is set and not "FALSE".
bool hasTimeKeeperRight(db::Connection& web, const std::string& user);

} // namespace zorv::data
