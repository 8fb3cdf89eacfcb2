/*
 * Reads the holiday page's zorvweb.ini keys into a HolidaySettings. Defaults come from the
 * struct's initialisers, and writetoDC first gets a default from [web] System. The kKeys table is
 * then applied, and the numbered [Holidaytype] and [HolidayLinks] lists are gathered by counting
 * keys 0, 1, 2 and on. The two lookups match those lists with case ignored: annualOfLeaveType
 * returns the AL value of the first match, and categoriesOfType collects the AL value of every
 * match.
 */
#include "holidays/HolidaySettings.h"

#include "common/IniSettings.h"
#include "common/Text.h"

namespace zorv::holidays {

namespace {

// Default of an absent AL‹n› key, which keeps a listed entry without one apart from an unlisted
// type, for which annualOfLeaveType returns empty.
constexpr const char* kFalse = "False";

/// The values of keys 0, 1, 2, … of section up to the first missing one,
/// with their AL‹n› values.
std::vector<NumberedEntry> numbered(const Ini& ini, const std::string& section)
{
    std::vector<NumberedEntry> entries;
    // Stops at the first gap: with keys 0, 1 and 3 present, only entries 0 and 1 are read and key
    // 3 is never seen.
    for (int n = 0;; ++n) {
        const std::string key = std::to_string(n);
        if (!ini.valueExists(section, key))
            return entries;
        entries.push_back({ini.readString(section, key, ""), ini.readString(section, "AL" + key, kFalse)});
    }
}

// True when [web] System, trimmed and with case ignored, is ZorvWork; an absent key also reads as
// ZorvWork, so writetoDC then defaults to true.
bool isTimeSystem(const Ini& ini) { return iequals(trim(ini.readString("web", "System", "ZorvWork")), "ZORVWORK"); }

using Key = IniKey<HolidaySettings>;

// Section, key and member triples that HolidaySettings::read passes to readIniKeys; section names
// are used exactly as listed here.
constexpr Key kKeys[] = {
    {"Holiday", "Simple", &HolidaySettings::simple},
    {"Holiday", "ShowCancel", &HolidaySettings::showCancel},
    {"Holiday", "fIELD1", &HolidaySettings::categoryCaption},
    {"Holiday", "Field2", &HolidaySettings::typeCaption},
    {"Holiday", "warning", &HolidaySettings::warning},
    {"Holiday", "Note", &HolidaySettings::note},
    {"Holiday", "EmailSec", &HolidaySettings::emailSec},
    {"Holiday", "EmailSecNotice", &HolidaySettings::emailSecNotice},
    {"Holqeq", "noHoliday", &HolidaySettings::noHoliday},
    {"Holqeq", "HalfHours", &HolidaySettings::halfHours},
    {"Holqeq", "Hide", &HolidaySettings::showApprovalDate},
    {"Holqeq", "halfdays", &HolidaySettings::halfDays},
    {"Holqeq", "CheckDur", &HolidaySettings::checkDuration},
    {"Holqeq", "PastRequests", &HolidaySettings::pastRequests},
    {"Holqeq", "CheckDup", &HolidaySettings::checkDuplicates},
    {"Holqeq", "writetoDC", &HolidaySettings::writeToTimeSystem},
    {"Holqeq", "DefHol", &HolidaySettings::defaultCategory},
    {"Holreq", "CheckWeekend", &HolidaySettings::checkWeekend},
    {"Holreq", "simpleDuration", &HolidaySettings::simpleDuration},
    {"HolReq", "AllowAppAll", &HolidaySettings::allowApproveAll},
    {"HolMessage", "emp", &HolidaySettings::employeeWarning},
    {"HolMessage", "empComment", &HolidaySettings::employeeComment},
    {"HolMessage", "ManComment", &HolidaySettings::deciderWarning},
};

} // namespace

HolidaySettings HolidaySettings::read(const Ini& zorvweb)
{
    HolidaySettings s;
    // Leave goes on to the time system by default when the web side runs on it.
    s.writeToTimeSystem = isTimeSystem(zorvweb);
    // Comes after the System-based default so that a writetoDC key, when present, is the value
    // that remains.
    readIniKeys<HolidaySettings>(zorvweb, kKeys, s);
    // A negative figure keeps the default.
    const double perHalfDay = zorvweb.readFloat("setttings", "hoursperhalfday", s.hoursPerHalfDay);
    // Zero is accepted; only a value below zero leaves the default of 4 in place.
    if (perHalfDay >= 0)
        s.hoursPerHalfDay = perHalfDay;
    s.leaveTypes = numbered(zorvweb, "Holidaytype");
    s.links = numbered(zorvweb, "HolidayLinks");
    return s;
}

// Not kept in HolidaySettings, so the file is read at each call; an absent key means no mail.
bool HolidaySettings::mailOn(const Ini& zorvweb) { return zorvweb.readBool("Holiday", "Email", false); }

// When a type is listed twice, the first entry in key order wins.
std::string HolidaySettings::annualOfLeaveType(const std::string& type) const
{
    for (const NumberedEntry& entry : leaveTypes)
        if (iequals(entry.text, type))
            return entry.al;
    return {};
}

// AL values in key order with duplicates kept; an empty vector when no link's text matches type.
std::vector<std::string> HolidaySettings::categoriesOfType(const std::string& type) const
{
    std::vector<std::string> categories;
    for (const NumberedEntry& entry : links)
        if (iequals(entry.text, type))
            categories.push_back(entry.al);
    return categories;
}

// A blank or all-space name returns empty without reading, so a section named only by whitespace
// is never looked up.
std::string confirmationOf(const Ini& zorvweb, const std::string& name, const std::string& key)
{
    if (trim(name).empty())
        return {};
    return zorvweb.readString(name, key, "");
}

} // namespace zorv::holidays
