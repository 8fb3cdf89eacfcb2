/*
 * Builds what the approval panel proposes for one holiday request. proposeApproval reads the
 * employee's master row, asks the leave module for the scheme's unit and the leave length, and
 * shapes that length into the days text with proposeDuration. It then fills the type and reason
 * lists and picks a category with chooseCategory. Last, it parses the proposed days back into a
 * number to decide whether the decider is warned about remaining leave. The look-up lists come
 * from the global database through ApprovalLookups::read, either per call or once by the caller.
 */
#include "holidays/ApprovalProposal.h"

#include "common/Text.h"
#include "data/StaffMatch.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "holidays/HolidaySettings.h"
#include "leave/LeaveDuration.h"
#include "leave/LeaveSettings.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

namespace zorv::holidays {

namespace {

constexpr const char* kDaysUnit = "DAYS";
constexpr double kHalfDay = 0.5;

bool contains(const std::vector<std::string>& list, const std::string& text)
{
    // Case is ignored, so "Annual" and "ANNUAL" count as one entry when lists are merged.
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return iequals(item, text); });
}

void addEntries(db::Connection& global, const std::string& listName, std::vector<std::string>& entries)
{
    // The list name is upper-cased to match upper(ATYPE), so the list's stored casing does not
    // matter. New entries are appended to entries, and one already present (case ignored) is
    // skipped, so the first spelling wins.
    for (const db::Row& row : global.query("select AENTRY from LOOKUP where upper(ATYPE) = ?", {toUpper(listName)})) {
        std::string entry = row[0].asString();
        if (!contains(entries, entry))
            entries.push_back(std::move(entry));
    }
}

// Returns the first case-insensitive match, or -1, the value CategoryChoice uses for "none
// selected".
int indexOf(const std::vector<std::string>& list, const std::string& text)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (iequals(list[i], text))
            return static_cast<int>(i);
    return -1;
}

// Gives the shortest form of the number, e.g. 2.5 becomes "2.5".
std::string formatDays(double days) { return fmt::format("{}", days); }

// Any unit other than "DAYS" (trimmed, case ignored) is treated as hours, including an empty unit.
bool isDaysUnit(const std::string& unit) { return iequals(trim(unit), kDaysUnit); }

/// A timed half day shorter than two days proposes its hours (or half a day).
DurationProposal timedHalfDay(const HolidayRequest& request, const std::string& unit)
{
    DurationProposal p;
    p.showTimes = true;
    p.startTime = hourMinute(request.start);
    p.endTime = hourMinute(request.end);
    // The difference of the two serials over 3600 gives hours, e.g. 09:00 to 13:30 gives 4.5,
    // shown as "4.50".
    const double hours = static_cast<double>(request.end.serial() - request.start.serial()) / 3600.0;
    // In days the proposal is always "0.5", whatever the times.
    p.days = isDaysUnit(unit) ? formatDays(kHalfDay) : fmt::format("{:.2f}", hours);
    return p;
}

/// What the proposal needs of the employee's master row.
struct MasterFacts {
    // Each fact is empty when the master row is missing, lacks the column or holds null.
    std::optional<int> schemeId;
    std::optional<double> wte;
    std::optional<double> remaining;
};

std::optional<double> numberOf(const db::ResultSet& rows, std::string_view column)
{
    // The first row alone is read, so with several matching rows the others are ignored.
    if (rows.empty() || !rows.columns().find(column) || rows[0][column].isNull())
        return std::nullopt;
    return rows[0][column].asDouble();
}

MasterFacts readMaster(data::TdmMain& dmMain, const std::string& staffNo)
{
    const db::ResultSet rows =
        leave::employeeConnection(dmMain).query(data::withStaffMatch("select * from MASTER where {staff}"), {staffNo});
    MasterFacts facts;
    // The numeric scheme id is truncated to int.
    if (const std::optional<double> scheme = numberOf(rows, "ISCHEMEID"))
        facts.schemeId = static_cast<int>(*scheme);
    facts.wte = numberOf(rows, "NWTE");
    facts.remaining = numberOf(rows, "LEAVEREMAINING");
    return facts;
}

} // namespace

ApprovalLookups ApprovalLookups::read(data::TdmMain& dmMain)
{
    // The global database is the one named by the leave settings' database alias.
    db::Connection& global = dmMain.connection(leave::LeaveSettings::read().databaseAlias);
    ApprovalLookups lookups;
    // Both category lists go into one vector, "Absence Category" entries first, with duplicates
    // across the two dropped.
    addEntries(global, "Absence Category", lookups.categories);
    addEntries(global, "popCategory_Absence", lookups.categories);
    addEntries(global, "Absence Type", lookups.types);
    addEntries(global, "Absence Reason", lookups.reasons);
    return lookups;
}

CategoryChoice chooseCategory(const HolidaySettings& settings, const ApprovalLookups& lookups,
                              const std::string& proposed)
{
    CategoryChoice choice;
    // Simple mode offers the look-up categories for every type and selects the first type when any
    // exist.
    if (settings.simple) {
        choice.categories = lookups.categories;
        choice.typeIndex = lookups.types.empty() ? -1 : 0;
        choice.categoryIndex = indexOf(choice.categories, proposed);
        return choice;
    }
    // Each link's text is a type, and its categories come from the settings. The first link whose
    // categories contain the proposed one wins.
    for (size_t i = 0; i < settings.links.size(); ++i) {
        std::vector<std::string> categories = settings.categoriesOfType(settings.links[i].text);
        if (indexOf(categories, proposed) >= 0)
            return {static_cast<int>(i), categories, indexOf(categories, proposed)};
        // When no link matches, the first link's type stays selected with no category. With no
        // links at all the choice stays empty with both indexes -1.
        if (i == 0)
            choice = {0, std::move(categories), -1};
    }
    return choice;
}

DurationProposal proposeDuration(const HolidaySettings& settings, const HolidayRequest& request,
                                 const std::string& unit, double duration, std::optional<double> wte)
{
    DurationProposal p;
    const bool half = request.isHalfDay();
    // A half day with halfHours lasting under two units, e.g. duration 1 gives 0.5 < 1, proposes
    // the times instead of a halved count.
    if (settings.halfHours && half && duration / 2 < 1) {
        p = timedHalfDay(request, unit);
    } else if (settings.halfHours && half) {
        p.days = formatDays(settings.halfDays ? duration / 2 : duration);
    } else if (half && settings.halfDays) {
        p.days = formatDays(duration / 2);
    } else {
        // A full day deducts nothing. A half day without these settings deducts 0.5 in days or
        // hoursPerHalfDay otherwise, e.g. 15 hours with 3.75 per half day gives "11.25".
        const double deduction = !half ? 0 : isDaysUnit(unit) ? kHalfDay : settings.hoursPerHalfDay;
        p.days = formatDays(duration - deduction);
    }
    p.wteNote = wteNote(wte);
    return p;
}

std::string wteNote(std::optional<double> wte)
{
    // No WTE, 0 and 1 give no note.
    if (!wte || *wte == 0 || *wte == 1)
        return {};
    return "Employees WTE is " + fmt::format("{}", *wte) + ", the automatically generated duration may be incorrect";
}

bool deciderWarned(const HolidaySettings& settings, bool annual, std::optional<double> remaining, double days,
                   const Date& end, const Date& leaveYearEnd)
{
    // Every condition must hold, and an unknown remaining balance never warns. end < leaveYearEnd
    // + 1 day means the request ends on or before the leave year's last day.
    return settings.checkDuration && annual && remaining && *remaining < days && end < leaveYearEnd.addDays(1);
}

std::optional<double> parseDays(const std::string& text)
{
    const std::string t = trim(text);
    double value = 0;
    // from_chars reads independently of locale. Trailing text such as "1,5" leaves end short of
    // the string's end and is rejected.
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

ApprovalProposal proposeApproval(data::TdmMain& dmMain, const HolidaySettings& settings, const HolidayRequest& request)
{
    // Reads the look-up lists again on every call.
    return proposeApproval(dmMain, settings, request, ApprovalLookups::read(dmMain));
}

ApprovalProposal proposeApproval(data::TdmMain& dmMain, const HolidaySettings& settings, const HolidayRequest& request,
                                 const ApprovalLookups& lookups)
{
    ApprovalProposal p;
    const MasterFacts master = readMaster(dmMain, request.staffNo);
    // Without a scheme the unit stays empty, so proposeDuration treats the length as hours.
    if (master.schemeId)
        p.unit = leave::GetSchemeLeaveType(dmMain, *master.schemeId);
    const double duration = leave::LeaveDuration(dmMain, request.staffNo, p.unit, request.start.date, request.end.date);
    p.duration = proposeDuration(settings, request, p.unit, duration, master.wte);
    // In non-simple mode the types are the link texts in link order, matching the typeIndex
    // chooseCategory returns.
    p.types = settings.simple ? lookups.types : std::vector<std::string>{};
    if (!settings.simple)
        for (const NumberedEntry& link : settings.links)
            p.types.push_back(link.text);
    p.reasons = lookups.reasons;
    // Simple mode proposes the configured default category; otherwise the request's own leave
    // type.
    p.category = chooseCategory(settings, lookups, settings.simple ? settings.defaultCategory : request.leaveType);
    p.annual = request.isAnnual();
    // The days text is parsed back, and text that fails to parse counts as 0, which never warns.
    // In an hours unit the timed text such as "4.50" is compared with the remaining balance.
    const double days = parseDays(p.duration.days).value_or(0);
    if (deciderWarned(settings, p.annual, master.remaining, days, request.end.date, dmMain.LeaveYearEnd()))
        p.warning = settings.deciderWarning;
    return p;
}

} // namespace zorv::holidays
