#pragma once

#include <string>
#include <vector>

namespace zorv::db {
class Connection;
}

namespace zorv::mail {

struct RecipientSettings;

/// Appends to list the addresses to notify about a request of staffNo, read
/// from the employee database: first the employee's own EMAIL, then the
/// managers as [Email] ManagerType says (compared in upper case):
///   EMAILFIELD   the master column ManagerTypeField holds the addresses
///                (several may be separated by ';' or ',');
///   MANAGERNAME  it holds the manager's "forenames surname": the EMAIL of
///                the first master row of that name (case ignored);
///   STAFFNO      it holds the manager's staff number;
///   otherwise    the supervisors of the substitute table TEMPSUB
///                (ASUBSTAFFNO = staffNo).
/// A ManagerTypeField that is no column of MASTER adds no manager and is
/// logged. With DoNotEmailSelf the acting user's own address is removed.
/// Empty values are skipped; an address already in the list (case ignored)
/// is not added again.
void FindNotifyRecipients(db::Connection& employeeDatabase, const std::string& staffNo,
                          const std::string& actingStaffNo, const RecipientSettings& settings,
                          std::vector<std::string>& list);

/// The same with the settings of zorvweb.ini.
void FindNotifyRecipients(db::Connection& employeeDatabase, const std::string& staffNo,
                          const std::string& actingStaffNo, std::vector<std::string>& list);

} // namespace zorv::mail
