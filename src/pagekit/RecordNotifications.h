#pragma once

#include "mail/Placeholders.h"

#include <string>
#include <vector>

namespace zorv::data {
class Dataset;
class TdmMain;
} // namespace zorv::data

namespace zorv::pagekit {

/// The templates sent when an employee's names (Master1) or address
/// (master2) changed.
inline constexpr const char* kNamesChangedMail = "Master1";
inline constexpr const char* kAddressChangedMail = "master2";

/// Master1 when one of Surname, Forenames, Knownas or MARITALSTATUS of the
/// employee record differs from before, master2 when one of ATITLE,
/// address1 to address6 or HOMETEL does (fields the record lacks do not
/// count); in that order.
std::vector<std::string> employeeMailsDue(const mail::RowSnapshot& before, const data::Dataset& employee);

/// The mails of a committed save, sent (or queued) from the values as
/// saved: record's name + ".Insert" or ".Edit" with the employee row and
/// the record as sources (and before as the old values); on the employee
/// screen, while editing, employeeMailsDue. A template without its files
/// sends nothing. Returns a warning per mail that failed (also logged).
std::vector<std::string> notifySaved(data::TdmMain& dmMain, const data::Dataset& record, const data::Dataset* employee,
                                     const mail::RowSnapshot& before, bool inserting, bool employeeScreen);

/// The mail of a committed delete: dataset + ".delete" with the employee row
/// as source and the deleted row, as it was before the delete, for both its
/// %field% and %field.oldvalue% placeholders.
std::vector<std::string> notifyDeleted(data::TdmMain& dmMain, const std::string& dataset, const data::Dataset* employee,
                                       const mail::RowSnapshot& deleted);

} // namespace zorv::pagekit
