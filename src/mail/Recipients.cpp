/*
 * Collects the email addresses to notify about an employee's request, read from the employee
 * database. FindNotifyRecipients adds the employee's own address, then manager addresses chosen by
 * the configured manager type, and finally, when asked, removes the acting user's address. Every
 * address goes through addAddress, which trims it, skips blanks and ignores an address already
 * listed in any letter case. The overload without settings reads them from the ini file and
 * delegates.
 */
#include "mail/Recipients.h"

#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "mail/MailSettings.h"
#include "log/ErrorLog.h"

#include <algorithm>

namespace zorv::mail {

namespace {

constexpr const char* kMasterTable = "MASTER";

std::string ownAddress(db::Connection& employees, const std::string& staffNo)
{
    // No master row gives "", which addAddress then skips.
    const db::ResultSet rows = employees.query("select EMAIL from master where staffno = ?", {staffNo});
    return rows.empty() ? std::string() : trim(rows[0]["EMAIL"].asString());
}

void addAddress(std::vector<std::string>& list, const std::string& value)
{
    const std::string address = trim(value);
    if (address.empty())
        return;
    const bool listed =
        std::any_of(list.begin(), list.end(), [&](const std::string& other) { return iequals(other, address); });
    if (!listed)
        list.push_back(address);
}

/// The value of the configured manager column of the employee; nothing when
/// the column is not one of master (then logged).
std::optional<std::string> managerColumnValue(db::Connection& employees, const std::string& staffNo,
                                              const std::string& column)
{
    if (!db::columnExists(employees, kMasterTable, column)) {
        // The name is spliced into SQL below, so a name the catalogue does not know yields
        // nothing, and the caller then adds no manager.
        logError("Error", "[Email] ManagerTypeField is not a column of MASTER: " + column);
        return std::nullopt;
    }
    // The column name was checked against the catalogue above.
    const db::ResultSet rows = employees.query("select " + column + " from master where staffno = ?", {staffNo});
    // A staff number with no master row gives "", which addManagers treats like a blank field.
    return rows.empty() ? std::string() : rows[0][0].asString();
}

void addAddressesOfField(std::vector<std::string>& list, const std::string& value)
{
    // Commas become semicolons so one split handles both, e.g. "a@x, b@y;c@z" gives three parts,
    // each trimmed by addAddress.
    for (const std::string& part : split(replaceAll(value, ",", ";"), ';'))
        addAddress(list, part);
}

void addManagerByName(db::Connection& employees, std::vector<std::string>& list, const std::string& name)
{
    const std::string wanted = toUpper(name);
    for (const db::Row& row : employees.query("select forenames,surname,email from master")) {
        // Reads every master row and compares upper-cased "forenames surname" with the upper-cased
        // value; only the first match is added.
        if (toUpper(row[0].asString() + " " + row[1].asString()) == wanted) {
            addAddress(list, row[2].asString());
            return;
        }
    }
}

void addByStaffNo(db::Connection& employees, std::vector<std::string>& list, const std::string& staffNo)
{
    for (const db::Row& row : employees.query("select EMAIL from master where staffno = ?", {staffNo}))
        addAddress(list, row[0].asString());
}

void addSupervisors(db::Connection& employees, std::vector<std::string>& list, const std::string& staffNo)
{
    const char* sql =
        "select staffno,EMAIL from master where staffno in (select staffno from tempsub where ASUBSTAFFNO = ?)";
    for (const db::Row& row : employees.query(sql, {staffNo}))
        addAddress(list, row[1].asString());
}

void addManagers(db::Connection& employees, const std::string& staffNo, const RecipientSettings& settings,
                 std::vector<std::string>& list)
{
    const std::string type = toUpper(trim(settings.managerType));
    // Any other type, including an empty one, falls through to the substitute-table supervisors.
    const bool usesField = type == "EMAILFIELD" || type == "MANAGERNAME" || type == "STAFFNO";
    if (!usesField) {
        addSupervisors(employees, list, staffNo);
        return;
    }
    const std::optional<std::string> value = managerColumnValue(employees, staffNo, settings.managerTypeField);
    // A missing column or a blank value adds no manager.
    if (!value || trim(*value).empty())
        return;
    if (type == "EMAILFIELD")
        addAddressesOfField(list, *value);
    else if (type == "MANAGERNAME")
        addManagerByName(employees, list, *value);
    else
        addByStaffNo(employees, list, *value);
}

} // namespace

void FindNotifyRecipients(db::Connection& employeeDatabase, const std::string& staffNo,
                          const std::string& actingStaffNo, const RecipientSettings& settings,
                          std::vector<std::string>& list)
{
    addAddress(list, ownAddress(employeeDatabase, staffNo));
    addManagers(employeeDatabase, staffNo, settings, list);
    // Without DoNotEmailSelf the list keeps every address found, the acting user's included.
    if (!settings.doNotEmailSelf)
        return;
    const std::string self = ownAddress(employeeDatabase, actingStaffNo);
    if (self.empty())
        return;
    // Removes every case-insensitive match, so the employee's own address also goes when the
    // employee is the acting user.
    std::erase_if(list, [&](const std::string& address) { return iequals(address, self); });
}

void FindNotifyRecipients(db::Connection& employeeDatabase, const std::string& staffNo,
                          const std::string& actingStaffNo, std::vector<std::string>& list)
{
    // Settings are read from the ini file on each call.
    FindNotifyRecipients(employeeDatabase, staffNo, actingStaffNo, RecipientSettings::read(zorvwebIniPath()), list);
}

} // namespace zorv::mail
