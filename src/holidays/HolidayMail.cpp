/*
 * Sends the notification mails of holiday requests. requestSnapshot captures a request row before
 * a change so the mail can show old values. mailRequest checks the [Holiday] mail setting, finds
 * recipients, opens the employee's master row and the request row as placeholder sources, and
 * sends by template. Any exception becomes a logged error and a user warning instead of escaping.
 */
#include "holidays/HolidayMail.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "holidays/HolidaySettings.h"
#include "leave/LeaveSettings.h"
#include "log/ErrorLog.h"
#include "mail/Notifications.h"
#include "mail/Recipients.h"

namespace zorv::holidays {

namespace {

void openRow(data::Dataset& dataset, db::Connection& employee, const char* sql, db::Value key)
{
    dataset.setSql(sql, {std::move(key)});
    dataset.open(employee);
}

void notify(data::TdmMain& dmMain, const RequestMail& about)
{
    db::Connection& employee = leave::employeeConnection(dmMain);
    std::vector<std::string> recipients;
    // Recipients are found from both the employee and the acting staff number.
    mail::FindNotifyRecipients(employee, about.staffNo, about.actingStaffNo, recipients);
    data::Dataset master("master");
    openRow(master, employee, "select * from MASTER where STAFFNO = ?", about.staffNo);
    data::Dataset request("HolReq");
    openRow(request, employee, "select * from HOLREQ where IKEY = ?", about.key);
    mail::PlaceholderSources sources;
    sources.submittedBy = about.submittedBy;
    sources.employee = &master;
    sources.request = &request;
    // The snapshot from before the decision supplies the old values.
    sources.oldValues = about.oldValues;
    mail::NotifyByTemplate(dmMain, {about.templateName, sources, recipients});
}

} // namespace

mail::RowSnapshot requestSnapshot(db::Connection& employee, int key)
{
    data::Dataset request("HolReq");
    openRow(request, employee, "select * from HOLREQ where IKEY = ?", key);
    return mail::snapshotRow(request);
}

void mailRequest(data::TdmMain& dmMain, const RequestMail& about, std::vector<std::string>& warnings) noexcept
{
    try {
        if (!HolidaySettings::mailOn(Ini(zorvwebIniPath())))
            return;
        notify(dmMain, about);
    } catch (const std::exception& e) {
        const std::string reference = logErrorForUser("Error-Notification", about.templateName + ": " + e.what());
        warnings.push_back("The notification " + about.templateName + " was not sent (error " + reference + ").");
    }
}

} // namespace zorv::holidays
