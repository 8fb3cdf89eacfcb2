/*
 * Fills the Hospital site's holiday request and absence tables for the demo and writes the web
 * holiday settings. addDemoHolidays takes the current nurses, leaving out the supervisor and the
 * employee login, with part-timers first. It gives the first thirteen a new request each, the last
 * three a request under review, denied or cancelled, and each nurse after the thirteenth one short
 * absence this month. newRequest derives each request's dates, length, submission time and comment
 * from its row number, and addRequest turns them into the status and history texts.
 */
#include "tools/DemoHolidays.h"

#include "common/Ini.h"
#include "tools/DemoStaff.h"
#include "tools/RowValues.h"

#include <algorithm>
#include <array>

namespace zorv::admin {

namespace {

constexpr std::string_view kNursing = "Nursing";
constexpr std::string_view kSupervisor = "1002";
constexpr std::string_view kEmployeeLogin = "1005";
constexpr int kNewRequests = 13;
constexpr int kHalfDayRow = 0;
constexpr int kOverAllowanceRow = 1;
constexpr int kPartTimerRow = 2;
constexpr int kMarkupCommentRow = 3;
constexpr int kOverAllowanceDays = 30;
// Separator placed between the lines of the history and comment texts.
constexpr const char* kBreak = "\n\r";

struct Spell {
    Date start;
    Date end;
};

std::string stamp(const DateTime& t)
{
    // Hours and minutes are padded to two digits, so 9:05 gives "09:05" after the formatted date.
    return t.date.format() + " " + (t.hour < 10 ? "0" : "") + std::to_string(t.hour) + ":" +
           (t.minute < 10 ? "0" : "") + std::to_string(t.minute);
}

Spell workingDays(const DemoCalendar& calendar, Date start, int days)
{
    // Moves start forward to a working day, then extends end until days working days are counted,
    // both ends included. With a weekend off, two days from a Friday give Friday to Monday, and
    // days of 1 or less gives a one-day spell.
    while (!calendar.isWorkingDay(start))
        start = start.addDays(1);
    Date end = start;
    for (int counted = 1; counted < days;) {
        end = end.addDays(1);
        counted += calendar.isWorkingDay(end) ? 1 : 0;
    }
    return {start, end};
}

/// The current nurses the supervisor decides for, part-timers first so that
/// one of them is among the showcase rows.
std::vector<const Employee*> nurses(const Site& site)
{
    std::vector<const Employee*> found;
    for (const Employee& e : site.staff)
        if (e.department == kNursing && e.isCurrent() && e.staffNo != kSupervisor && e.staffNo != kEmployeeLogin)
            found.push_back(&e);
    // stable_partition keeps the site order within the part-timers and within the full-timers.
    std::stable_partition(found.begin(), found.end(), [](const Employee* e) { return e->wte != 1.0; });
    if (found.size() > kPartTimerRow)
        std::rotate(found.begin(), found.begin() + 1, found.begin() + kPartTimerRow + 1);
    return found;
}

struct RequestRow {
    const Employee* employee;
    DateTime start;
    DateTime end;
    std::string status;
    DateTime submitted;
    std::string reason;
    std::string extraHistory;
    bool halfDay = false;
};

void addRequest(RecordContext& c, const RequestRow& r)
{
    // Any status other than New Request counts as decided, with the decision dated the day after
    // submission at 11:15.
    const bool decided = r.status != "New Request";
    const DateTime decidedAt{r.submitted.date.addDays(1), 11, 15};
    std::string history = "New Request submitted on " + stamp(r.submitted) + ". ";
    if (!r.reason.empty())
        history += std::string(kBreak) + "employee commented. " + kBreak + r.reason;
    history += r.extraHistory;
    std::string statusReason;
    if (decided) {
        const std::string comment = r.status == "Denied" ? "Too many staff away that week" : "Checking cover";
        history += std::string(kBreak) + r.status + " on " + stamp(decidedAt) + ". " + kBreak + "supervisor commented" +
                   kBreak + comment;
        statusReason = std::string(kBreak) + "supervisor commented on " + stamp(decidedAt) + kBreak + comment;
    }
    // substr(11) drops the date and the space from the stamp, leaving HH:MM only while the
    // formatted date is ten characters long.
    const std::string reason = r.reason.empty() ? ""
                                                : "Comment made at " + stamp(r.submitted).substr(11) + " " +
                                                      r.submitted.date.format() + kBreak + r.reason;
    // ILENGTH is 1 and the decide-by date is a week before the start. LCANCEL is True for
    // Cancelled, False for other decided requests and empty for new ones.
    c.db.table("HOLREQ", {"STAFFNO", "IKEY", "DSTART", "DEND", "ILENGTH", "MNEWREASON", "DDECISIONBY", "ASTATUS",
                          "DSTATUS", "ACHANGEDBY", "MSTATUSREASON", "IHOLIKEY", "DREQUEST", "MSTATUSHISTORY",
                          "DSUBMITTED", "LCANCEL", "AABSTYPE", "LANNUAL", "LHALFDAY"})
        .add({r.employee->staffNo, c.keys.next(), r.start, r.end, money(1), reason, dateValue(r.start.date.addDays(-7)),
              r.status, decided ? decidedAt : r.submitted, "", statusReason, db::Value(), db::Value(), history,
              r.submitted, r.status == "Cancelled" ? "True" : (decided ? "False" : ""), "", "True",
              r.halfDay ? "True" : "False"});
}

std::string reasonOf(int row)
{
    switch (row) {
    case kOverAllowanceRow: return "Travelling to Australia for a month";
    case kMarkupCommentRow: return "<b>x</b> marks the week I need." + std::string(kBreak) + "Childcare is closed.";
    // Even rows get Family holiday and odd rows no comment, so row 5 gives none.
    default: return row % 2 == 0 ? "Family holiday" : "";
    }
}

RequestRow newRequest(RecordContext& c, const Employee& e, int row)
{
    const DemoCalendar& cal = c.calendar;
    // Row 4 starts 7 × (2 + 4) + 1 = 43 days after this week's Monday and asks for 1 + 4 = 5
    // working days. Row 1 asks for 30 days.
    const Date from = mondayOf(cal.today()).addDays(7 * (2 + row % 9) + row % 3);
    const int days = row == kOverAllowanceRow ? kOverAllowanceDays : 1 + row % 5;
    const Spell spell = workingDays(cal, from, days);
    // Submitted 1 to 9 days before today, at 09:00 plus the row number in minutes.
    RequestRow r{&e,
                 DateTime{spell.start},
                 DateTime{spell.end},
                 "New Request",
                 DateTime{cal.today().addDays(-(1 + row % 9)), 9, row},
                 reasonOf(row),
                 ""};
    // Row 0 asks for one day, so its half day keeps the spell's start date.
    if (row == kHalfDayRow) {
        r.start = DateTime{spell.start, 14, 0};
        r.end = DateTime{spell.start, 17, 30};
        r.halfDay = true;
        r.extraHistory = std::string(kBreak) + "Half day from 14:00 to 17:30";
    }
    return r;
}

void addAbsence(RecordContext& c, const Employee& e, const Spell& spell, std::string_view category)
{
    const bool annual = category == "Annual Leave";
    // Every absence is two days long; hours are days × weekly hours / 5, so 37.5 weekly hours give
    // 15.
    const double days = 2;
    db::Params row = {e.staffNo,
                      c.keys.next(),
                      dateValue(spell.start),
                      dateValue(spell.end),
                      annual ? "Holiday" : "Absence",
                      std::string(category),
                      annual ? "" : "Other",
                      money(days),
                      "TRUE",
                      annual ? "True" : "False",
                      db::Value(),
                      money(days * e.weeklyHours / 5),
                      money(days),
                      money(days * e.weeklyHours / 5),
                      money(0),
                      money(0),
                      money(0),
                      money(0),
                      money(0)};
    // dateParts must supply the last four columns, SDAY to SYEAR, to match the 23 names after the
    // 19 values above.
    const db::Params parts = dateParts(spell.start);
    row.insert(row.end(), parts.begin(), parts.end());
    c.db.table("ABSENCE", {"STAFFNO",   "IKEY",      "STARTDATE", "ENDDATE",        "AABSTYPE", "ACATEGORY",
                           "AREASON",   "DAYSLOST",  "LACTIVE",   "ISANNUALLEAVE",  "MNOTES",   "NHOURS",
                           "NDAYS",     "NABSHOURS", "NCOST",     "ADDITIONALCOST", "XONCOST",  "NPAYDED",
                           "TOTALCOST", "SDAY",      "DAYNAME",   "SMONTH",         "SYEAR"})
        .add(std::move(row));
}

void addMonthAbsences(RecordContext& c, const std::vector<const Employee*>& staff)
{
    constexpr std::array kCategories = {"Annual Leave", "Certified Sick Leave", "Training", "Compassionate Leave",
                                        "Uncertified Sick Leave"};
    const Date first{c.calendar.year(), c.calendar.today().month, 1};
    // Only nurses after the thirteen with new requests get an absence, one category each, until
    // the categories or the nurses run out. Spells start 4 days apart from the 1st of today's
    // month.
    for (size_t i = 0; i < kCategories.size() && kNewRequests + i < staff.size(); ++i)
        addAbsence(c, *staff[kNewRequests + i], workingDays(c.calendar, first.addDays(static_cast<int>(4 * i)), 2),
                   kCategories[i]);
}

} // namespace

void addDemoHolidays(RecordContext& c, const Site& site)
{
    // Only the site named Hospital gets requests or absences.
    if (site.name != "Hospital")
        return;
    const std::vector<const Employee*> staff = nurses(site);
    const int requests = std::min<int>(kNewRequests, static_cast<int>(staff.size()));
    for (int row = 0; row < requests; ++row)
        addRequest(c, newRequest(c, *staff[static_cast<size_t>(row)], row));
    const std::array kDecided = {"Under Review", "Denied", "Cancelled"};
    // The decided requests go to nurses counted from the end and reuse rows 4 to 6 for their
    // dates. With few nurses, these are the same people who got new requests.
    for (size_t i = 0; i < kDecided.size() && i < staff.size(); ++i) {
        RequestRow r = newRequest(c, *staff[staff.size() - 1 - i], static_cast<int>(i) + 4);
        r.status = kDecided[i];
        addRequest(c, r);
    }
    addMonthAbsences(c, staff);
}

void applyDemoHolidaySettings(const std::filesystem::path& home)
{
    // Writes the holiday e-mail and half-hour switches and three message texts to zorvweb.ini in
    // home.
    Ini ini((home / "zorvweb.ini").string());
    ini.writeBool("Holiday", "Email", true);
    ini.writeBool("Holqeq", "HalfHours", true);
    ini.writeString("HolMessage", "emp", "This Request will exceed your Holiday allowance. It will be Submitted.");
    ini.writeString("HolMessage", "empComment", "This Request will exceed the employees Holiday allowance");
    ini.writeString("HolMessage", "ManComment", "This request will exceed the holiday allowance");
}

} // namespace zorv::admin
