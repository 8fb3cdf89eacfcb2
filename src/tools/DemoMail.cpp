/*
 * Writes the demo's mail set-up into an installation folder. writeTemplates turns each entry of
 * kTemplates into two files in the central system directory's Emails folder. The first is
 * name.ini, holding the subject in [email] plus the HR address under key 0 for templates marked
 * toHr. The second is name.txt, holding the body with its %...% placeholders. writeSettings then
 * opens zorvweb.ini and sets the [smtp] keys with sending and the queue sender off, and the
 * holiday and training notification switches on. addDemoMail runs the two in that order.
 */
#include "tools/DemoMail.h"

#include "common/Ini.h"
#include "tools/IniText.h"
#include "tools/InstallLayout.h"

#include <string_view>

namespace zorv::admin {

namespace {

// The fixed recipient written into the .ini of every template whose toHr is set.
constexpr std::string_view kHrAddress = "hr@hospital.example";

// One notification template; name is used unchanged as the base of both of its file names, so its
// letter case carries into them.
struct DemoTemplate {
    std::string_view name;
    std::string_view subject;
    std::string_view body;
    bool toHr; ///< the template's fixed recipient is HR (the page passes no list)
};

// The demo runs in queue mode, where only the bodies are filled and the
// subjects are stored as written: the subjects carry no placeholders.
constexpr DemoTemplate kTemplates[] = {
    {"HOLIDAYREQUEST", "New leave request",
     "A leave request has been made.\n\n"
     "Employee: %master.forenames% %master.surname% (%master.staffno%)\n"
     "From: %DSTART%\nTo: %DEND%\nType: %AABSTYPE%\nReason: %MNEWREASON%\n\n"
     "Please review it on the Holiday Requests page.\n",
     false},
    {"HOLIDAYApprove", "Your leave request has been approved",
     "Dear %master.forenames%,\n\n"
     "Your leave from %DSTART% to %DEND% has been approved by %Submittedby%.\n"
     "Status: %ASTATUS% (was %ASTATUS.oldvalue%)\nComment: %MSTATUSREASON%\n",
     false},
    {"HOLIDAYDeny", "Your leave request has not been approved",
     "Dear %master.forenames%,\n\n"
     "Your leave request from %DSTART% to %DEND% has not been approved by %Submittedby%.\n"
     "Status: %ASTATUS% (was %ASTATUS.oldvalue%)\nReason given: %MSTATUSREASON%\n",
     false},
    {"HOLIDAYChange", "A leave request has changed",
     "The leave request of %master.forenames% %master.surname% from %DSTART% to %DEND% has changed.\n"
     "Status: %ASTATUS% (was %ASTATUS.oldvalue%), by %Submittedby%\n"
     "Dates before the change: %DSTART.oldvalue% to %DEND.oldvalue%\nComment: %MSTATUSREASON%\n",
     false},
    {"EmployeeComment", "Comment on a leave request",
     "%master.forenames% %master.surname% has commented on the leave request from %DSTART% to %DEND%:\n\n"
     "%MNEWREASON%\n",
     false},
    {"TRAININGREQUEST", "New training request",
     "%master.forenames% %master.surname% (%master.staffno%, %master.department%) has asked for training.\n"
     "Please review the request on the Learning & Development Requests page.\n",
     true},
    {"TRAININGREQUESTMANAGER", "Training request reviewed",
     "%Submittedby% has reviewed the training request of %master.forenames% %master.surname%.\n\n"
     "Course: %ATITLE%\nProvider: %APROVIDER%\nFrom: %DFROM%\nTo: %DTO%\nDays: %IDAYS%\n"
     "Manager's recommendation: %LMANAGERREVIEW%\nReason: %MREASON%\n",
     true},
    // The record screens: a new or removed absence, a new pay record, and
    // changes to an employee's name or address.
    {"qryEmpAbs.Insert", "Absence recorded",
     "An absence has been recorded for %master.forenames% %master.surname% (%master.staffno%, "
     "%master.department%).\n\n"
     "Category: %ACATEGORY%\nFrom: %STARTDATE%\nTo: %ENDDATE%\nDays lost: %DAYSLOST%\n",
     true},
    {"qryEmpAbs.delete", "Absence record removed",
     "The absence of %master.forenames% %master.surname% (%master.staffno%) from %STARTDATE% to %ENDDATE% "
     "(%ACATEGORY%) has been removed from the record.\n",
     true},
    {"qryEmpPay.Insert", "New pay record",
     "A pay record has been added for %master.forenames% %master.surname% (%master.staffno%).\n\n"
     "From: %FROMDATE%\nGrade: %AGRADE%, %APOINT%\nPay: %NPAY% %ACURRENCY% (%PAYBASIS%)\n"
     "Pay per period (%PAYPERIOD%): %MONTHLYPAY%\n",
     true},
    {"Master1", "Personal details changed",
     "The personal details of staff number %master.staffno% have changed.\n\n"
     "Name: %FORENAMES% %SURNAME% (was %FORENAMES.oldvalue% %SURNAME.oldvalue%)\n"
     "Known as: %KNOWNAS% (was %KNOWNAS.oldvalue%)\n"
     "Marital status: %MARITALSTATUS% (was %MARITALSTATUS.oldvalue%)\n",
     true},
    {"master2", "Address changed",
     "The contact details of %master.forenames% %master.surname% (%master.staffno%) have changed.\n\n"
     "Title: %ATITLE%\nAddress: %ADDRESS1%, %ADDRESS2%, %ADDRESS3%, %ADDRESS4%\n"
     "Was: %ADDRESS1.oldvalue%, %ADDRESS2.oldvalue%, %ADDRESS3.oldvalue%, %ADDRESS4.oldvalue%\n"
     "Home telephone: %HOMETEL% (was %HOMETEL.oldvalue%)\n",
     true},
};

void writeTemplates(const std::filesystem::path& home)
{
    // All templates share one folder, so a name that appears twice in kTemplates would overwrite
    // the earlier files.
    const std::filesystem::path folder = home / kCentralSystemDirectory / "Emails";
    for (const DemoTemplate& mail : kTemplates) {
        IniText ini;
        ini.section("email").set("subject", std::string(mail.subject));
        if (mail.toHr)
            ini.set("0", std::string(kHrAddress));
        const std::string name(mail.name);
        // The body goes to a .txt file beside the .ini of the same name, e.g. HOLIDAYREQUEST.ini
        // and HOLIDAYREQUEST.txt.
        ini.write(folder / (name + ".ini"));
        writeFile(folder / (name + ".txt"), std::string(mail.body));
    }
}

void writeSettings(const std::filesystem::path& home)
{
    // Opens the zorvweb.ini in home, which the demo writes before this runs.
    Ini zorvweb((home / "zorvweb.ini").string());
    // use false with an empty host means no server is configured, and SendQueue and QueueOnFailure
    // are turned off as well.
    zorvweb.writeBool("smtp", "use", false);
    zorvweb.writeString("smtp", "host", "");
    zorvweb.writeBool("smtp", "SendQueue", false);
    zorvweb.writeBool("smtp", "QueueOnFailure", false);
    // MaxTries is written as 10 whatever the other settings are.
    zorvweb.writeInteger("smtp", "MaxTries", 10);
    // Turns on the notification mails of the holiday page and both training mails.
    zorvweb.writeBool("Holiday", "Email", true);
    zorvweb.writeBool("Training", "Email", true);
    zorvweb.writeBool("Training", "EmailMan", true);
}

} // namespace

void addDemoMail(const std::filesystem::path& home)
{
    // Templates first, settings second; neither step reads what the other writes.
    writeTemplates(home);
    writeSettings(home);
}

} // namespace zorv::admin
