#include "holidays/HolidaySettings.h"

#include "common/Ini.h"
#include "common/Text.h"

namespace zorv::holidays {

namespace {

constexpr const char* kFalse = "False";

/// The values of keys 0, 1, 2, … of section up to the first missing one,
/// with their AL‹n› values.
std::vector<NumberedEntry> numbered(const Ini& ini, const std::string& section)
{
    std::vector<NumberedEntry> entries;
    for (int n = 0;; ++n) {
        const std::string key = std::to_string(n);
        if (!ini.valueExists(section, key))
            return entries;
        entries.push_back({ini.readString(section, key, ""), ini.readString(section, "AL" + key, kFalse)});
    }
}

bool isTimeSystem(const Ini& ini) { return iequals(trim(ini.readString("web", "System", "ZorvWork")), "ZORVWORK"); }

void readHoliday(const Ini& ini, HolidaySettings& s)
{
    s.simple = ini.readBool("Holiday", "Simple", s.simple);
    s.showCancel = ini.readBool("Holiday", "ShowCancel", s.showCancel);
    s.categoryCaption = ini.readString("Holiday", "fIELD1", s.categoryCaption);
    s.typeCaption = ini.readString("Holiday", "Field2", s.typeCaption);
    s.warning = ini.readString("Holiday", "warning", s.warning);
    s.note = ini.readString("Holiday", "Note", s.note);
    s.emailSec = ini.readBool("Holiday", "EmailSec", s.emailSec);
    s.emailSecNotice = ini.readString("Holiday", "EmailSecNotice", s.emailSecNotice);
}

void readQueue(const Ini& ini, HolidaySettings& s)
{
    s.noHoliday = ini.readBool("Holqeq", "noHoliday", s.noHoliday);
    s.halfHours = ini.readBool("Holqeq", "HalfHours", s.halfHours);
    s.showApprovalDate = ini.readBool("Holqeq", "Hide", s.showApprovalDate);
    s.halfDays = ini.readBool("Holqeq", "halfdays", s.halfDays);
    s.checkDuration = ini.readBool("Holqeq", "CheckDur", s.checkDuration);
    s.pastRequests = ini.readBool("Holqeq", "PastRequests", s.pastRequests);
    s.checkDuplicates = ini.readBool("Holqeq", "CheckDup", s.checkDuplicates);
    s.writeToTimeSystem = ini.readBool("Holqeq", "writetoDC", isTimeSystem(ini));
    s.defaultCategory = ini.readString("Holqeq", "DefHol", s.defaultCategory);
}

void readRequests(const Ini& ini, HolidaySettings& s)
{
    s.checkWeekend = ini.readBool("Holreq", "CheckWeekend", s.checkWeekend);
    s.simpleDuration = ini.readBool("Holreq", "simpleDuration", s.simpleDuration);
    s.allowApproveAll = ini.readBool("HolReq", "AllowAppAll", s.allowApproveAll);
    const double perHalfDay = ini.readFloat("setttings", "hoursperhalfday", s.hoursPerHalfDay);
    if (perHalfDay >= 0)
        s.hoursPerHalfDay = perHalfDay;
    s.employeeWarning = ini.readString("HolMessage", "emp", s.employeeWarning);
    s.employeeComment = ini.readString("HolMessage", "empComment", s.employeeComment);
    s.deciderWarning = ini.readString("HolMessage", "ManComment", s.deciderWarning);
}

} // namespace

HolidaySettings HolidaySettings::read(const Ini& zorvweb)
{
    HolidaySettings s;
    readHoliday(zorvweb, s);
    readQueue(zorvweb, s);
    readRequests(zorvweb, s);
    s.leaveTypes = numbered(zorvweb, "Holidaytype");
    s.links = numbered(zorvweb, "HolidayLinks");
    return s;
}

bool HolidaySettings::mailOn(const Ini& zorvweb) { return zorvweb.readBool("Holiday", "Email", false); }

std::string HolidaySettings::annualOfLeaveType(const std::string& type) const
{
    for (const NumberedEntry& entry : leaveTypes)
        if (iequals(entry.text, type))
            return entry.al;
    return {};
}

std::vector<std::string> HolidaySettings::categoriesOfType(const std::string& type) const
{
    std::vector<std::string> categories;
    for (const NumberedEntry& entry : links)
        if (iequals(entry.text, type))
            categories.push_back(entry.al);
    return categories;
}

std::string confirmationOf(const Ini& zorvweb, const std::string& name, const std::string& key)
{
    if (trim(name).empty())
        return {};
    return zorvweb.readString(name, key, "");
}

} // namespace zorv::holidays
