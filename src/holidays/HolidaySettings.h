#pragma once

#include <string>
#include <vector>

namespace zorv {
class Ini;
}

namespace zorv::holidays {

/// A leave type the employee may choose ([Holidaytype] n) or a decision
/// type the decider may choose ([HolidayLinks] n), with its AL‹n› value.
struct NumberedEntry {
    std::string text;
    std::string al; ///< AL‹n>; "False" when absent
};

/// The zorvweb.ini keys of the holiday request page, read when the page is
/// created ([Holiday] Email is read when a mail is due, see mailOn()).
struct HolidaySettings {
    // [Holiday]
    bool simple = true;
    bool showCancel = true;
    std::string categoryCaption = "Category"; ///< fIELD1
    std::string typeCaption = "Type";         ///< Field2
    std::string warning;
    std::string note;
    bool emailSec = false;
    std::string emailSecNotice = "Not Available Yet. You will be notified when you will access to this screen";
    // [Holqeq]
    bool noHoliday = false;
    bool halfHours = false;
    bool showApprovalDate = true; ///< Hide: true shows the approval-by date and reason
    bool halfDays = false;
    bool checkDuration = false;
    bool pastRequests = false;
    bool checkDuplicates = false;
    bool writeToTimeSystem = true;                ///< writetoDC
    std::string defaultCategory = "Annual Leave"; ///< DefHol
    // [Holreq] / [HolReq]
    bool checkWeekend = false;
    bool simpleDuration = false;
    bool allowApproveAll = true;
    // [setttings]
    double hoursPerHalfDay = 4;
    // [HolMessage]
    std::string employeeWarning = "This Request will exceed your Holiday allowance. It will be Submitted.";
    std::string employeeComment = "This Request will exceed the employees Holiday allowance";
    std::string deciderWarning = "This request will exceed the holiday allowance";

    std::vector<NumberedEntry> leaveTypes; ///< [Holidaytype]
    std::vector<NumberedEntry> links;      ///< [HolidayLinks]

    static HolidaySettings read(const Ini& zorvweb);

    /// [Holiday] Email of the file as it is now.
    static bool mailOn(const Ini& zorvweb);

    /// The AL value of the leave type text (case ignored): "False" when the
    /// key is absent, nothing (empty) when the type is not listed.
    std::string annualOfLeaveType(const std::string& type) const;
    /// The categories [HolidayLinks] AL‹n› of every n whose value is type (case ignored).
    std::vector<std::string> categoriesOfType(const std::string& type) const;
};

/// A section [‹name›] key read as text: the Submit or SubmitSuper question
/// of a leave type or category; empty when absent.
std::string confirmationOf(const Ini& zorvweb, const std::string& name, const std::string& key);

} // namespace zorv::holidays
