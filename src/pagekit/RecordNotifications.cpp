/*
 * Decides which template mails a committed save or delete sends and sends them, turning each
 * failure into a logged error and a warning for the caller. notifySaved sends the dataset's
 * .Insert or .Edit mail first. Only when editing on the employee screen does it then send the
 * Master1 and master2 mails that employeeMailsDue picks by comparing the saved record with the
 * snapshot taken before the edit. notifyDeleted sends one .delete mail. A failing mail does not
 * stop the ones after it.
 */
#include "pagekit/RecordNotifications.h"

#include "common/Text.h"
#include "data/Dataset.h"
#include "log/ErrorLog.h"
#include "mail/Notifications.h"

#include <algorithm>
#include <array>

namespace zorv::pagekit {

namespace {

constexpr std::array kNameFields = {"Surname", "Forenames", "Knownas", "MARITALSTATUS"};
constexpr std::array kAddressFields = {"ATITLE",   "address1", "address2", "address3",
                                       "address4", "address5", "address6", "HOMETEL"};

// Case-insensitive lookup in the snapshot; a field the snapshot lacks reads as empty, so a
// non-empty saved value of that field counts as changed.
std::string valueIn(const mail::RowSnapshot& row, std::string_view field)
{
    for (const auto& [name, value] : row)
        if (iequals(name, field))
            return value;
    return {};
}

template <std::size_t N>
bool anyChanged(const std::array<const char*, N>& fields, const mail::RowSnapshot& before,
                const data::Dataset& employee)
{
    // A field the dataset does not have is skipped rather than compared against an empty value;
    // the first differing field ends the scan.
    return std::any_of(fields.begin(), fields.end(), [&](const char* field) {
        return employee.hasField(field) && employee.fieldText(field) != valueIn(before, field);
    });
}

void send(data::TdmMain& dmMain, const mail::TemplateMail& mail, std::vector<std::string>& warnings)
{
    try {
        mail::NotifyByTemplate(dmMain, mail);
    } catch (const std::exception& e) {
        // The log reference goes into the warning so the user's report can be matched to the
        // logged error.
        const std::string reference = logErrorForUser("Error-Notification", mail.name + ": " + e.what());
        warnings.push_back("The notification " + mail.name + " was not sent (error " + reference + ").");
    }
}

} // namespace

std::vector<std::string> employeeMailsDue(const mail::RowSnapshot& before, const data::Dataset& employee)
{
    std::vector<std::string> due;
    if (anyChanged(kNameFields, before, employee))
        due.emplace_back(kNamesChangedMail);
    if (anyChanged(kAddressFields, before, employee))
        due.emplace_back(kAddressChangedMail);
    return due;
}

std::vector<std::string> notifySaved(data::TdmMain& dmMain, const data::Dataset& record, const data::Dataset* employee,
                                     const mail::RowSnapshot& before, bool inserting, bool employeeScreen)
{
    std::vector<std::string> warnings;
    // Positional: no submitter, the employee row, the saved record as the request and the pre-edit
    // snapshot as old values.
    const mail::PlaceholderSources sources{std::nullopt, employee, &record, &before};
    send(dmMain, {record.name() + (inserting ? ".Insert" : ".Edit"), sources, std::nullopt}, warnings);
    if (employeeScreen && !inserting)
        for (const std::string& name : employeeMailsDue(before, record))
            send(dmMain, {name, sources, std::nullopt}, warnings);
    return warnings;
}

std::vector<std::string> notifyDeleted(data::TdmMain& dmMain, const std::string& dataset, const data::Dataset* employee,
                                       const mail::RowSnapshot& deleted)
{
    std::vector<std::string> warnings;
    const mail::PlaceholderSources sources{.submittedBy = std::nullopt,
                                           .employee = employee,
                                           .request = nullptr,
                                           .oldValues = &deleted,
                                           .requestRow = &deleted};
    send(dmMain, {dataset + ".delete", sources, std::nullopt}, warnings);
    return warnings;
}

} // namespace zorv::pagekit
